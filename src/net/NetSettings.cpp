/*
 * Keeps one process-wide set of connection settings and checks it before use. LoadFile and
 * ApplyFlag both write into the same object and store text as it comes, the later write winning,
 * so Validate has to run after the last of them and before a request address is built. Validate
 * also changes the addresses it accepts. Every failure is reported as false plus a message in
 * `error`.
 */
#include "net/NetSettings.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace {

// An empty address passes, because an unset SDK address falls back to serverUrl. The scheme test
// is case-sensitive. The text is changed in place: one ending in "/api" becomes "/api/", since
// request paths are appended to it directly.
bool ValidUrl(std::string& url, const char* what, std::string& error) {
    if (url.empty()) return true;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        error = std::string(what) + " must start with http:// or https://";
        return false;
    }
    // The loop reads unsigned bytes; as signed chars, UTF-8 bytes from 0x80 up could be negative
    // and would fail the `<= 0x20` test.
    for (unsigned char c : url) {
        // Addresses are pasted in front of every request: no spaces, controls or fragments.
        if (c <= 0x20 || c == 0x7f || c == '#' || c == '?') {
            error = std::string(what) + " holds a character an address cannot carry";
            return false;
        }
    }
    if (url.back() != '/') url += '/';
    return true;
}

}  // namespace

NetSettings& NetSettings::Current() {
    static NetSettings settings;
    return settings;
}

// This list and the chain in ApplyFlag must name the same flags; one added only here would be
// recognised and then answered with "unknown option".
bool NetSettings::IsFlag(const std::string& flag) {
    return flag == "--server" || flag == "--access-key" || flag == "--alphabet" || flag == "--sdk-login-url" ||
           flag == "--sdk-event-url" || flag == "--ca-file";
}

bool NetSettings::ApplyFlag(const std::string& flag, const std::string& value, std::string& error) {
    if (flag == "--server") serverUrl = value;
    else if (flag == "--access-key") accessKey = value;
    else if (flag == "--alphabet") alphabet = value;
    else if (flag == "--sdk-login-url") sdkLoginUrl = value;
    else if (flag == "--sdk-event-url") sdkEventUrl = value;
    else if (flag == "--ca-file") caFile = value;
    else {
        error = "unknown option " + flag;
        return false;
    }
    return true;
}

// Members are applied as they are read, so a failure halfway leaves the earlier ones in force. The
// type test comes before the name test: an unknown member is only warned about, but a non-string
// value fails even there.
bool NetSettings::LoadFile(const std::string& path, std::string& error) {
    std::string text;
    if (!rt::ReadTextFile(path, text)) return true;
    std::string why;
    auto json = rt::ParseJsonObject(text, &why);
    if (!json) {
        error = path + ": " + why;
        return false;
    }
    for (const auto& [key, value] : json->items()) {
        if (!value.is_string()) {
            error = path + ": \"" + key + "\" must be a string";
            return false;
        }
        std::string v = value.get<std::string>();
        if (key == "server") serverUrl = v;
        else if (key == "access_key") accessKey = v;
        else if (key == "alphabet") alphabet = v;
        else if (key == "sdk_login_url") sdkLoginUrl = v;
        else if (key == "sdk_event_url") sdkEventUrl = v;
        else if (key == "ca_file") caFile = v;
        else rt::LogWarn(rt::Cat(path, ": unknown setting \"", key, "\" ignored"));
    }
    return true;
}

// Stops at the first fault, by which time the addresses checked earlier may already have gained
// their '/'.
bool NetSettings::Validate(std::string& error) {
    if (!ValidUrl(serverUrl, "the server address", error)) return false;
    if (!ValidUrl(sdkLoginUrl, "the SDK login address", error)) return false;
    if (!ValidUrl(sdkEventUrl, "the SDK event address", error)) return false;
    if (accessKey.empty()) {
        error = "the access key is empty";
        return false;
    }
    for (unsigned char c : accessKey) {
        // It travels as a header value: printable ASCII only, so it cannot split the header.
        if (c < 0x21 || c > 0x7e) {
            error = "the access key must be printable ASCII without spaces";
            return false;
        }
    }
    // The set exposes repeats: 36 characters with one used twice leave 35 in `seen`. As only 36
    // characters are allowed at all, an accepted alphabet is some ordering of a-z and 0-9.
    std::set<char> seen;
    for (char c : alphabet) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            error = "the alphabet may hold only lowercase letters and digits";
            return false;
        }
        seen.insert(c);
    }
    if (alphabet.size() != 36 || seen.size() != 36) {
        error = "the alphabet must hold 36 different characters";
        return false;
    }
    if (!caFile.empty()) {
        // Opening alone is not enough, since some platforms let a directory be opened as a stream.
        // The error code keeps the file test from throwing.
        std::error_code ec;
        std::ifstream probe(caFile);
        if (!std::filesystem::is_regular_file(caFile, ec) || !probe) {
            error = "the certificate file " + caFile + " cannot be read";
            return false;
        }
    }
    return true;
}
