/*
 * Puts request text into the forms the backend's calls are sent in, and masks tokens in text bound
 * for the log. The functions share no state and return new strings, so they can be called in any
 * order. They work byte by byte, which keeps multi-byte UTF-8 text intact inside JSON and Base64.
 */
#include "net/NetCodec.h"

#include <cstdio>

namespace NetCodec {

std::string PercentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Bytes are read as unsigned so that c >> 4 stays within 0 to 15; a negative char would index
    // before the table. "é" (bytes C3 A9) becomes "%C3%A9", a space "%20".
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string JsonEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

std::string base64Encode(std::string_view bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // The test adds to i because subtracting 2 from the unsigned size would wrap on inputs shorter
    // than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    std::size_t rest = bytes.size() - i;
    // One byte left over yields two characters and two pads: "M" (0x4D) gives the indexes 19 and
    // 16, so "TQ==".
    if (rest == 1) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

namespace {

// Replaces what follows each `marker` up to (not including) one of `stops`.
std::string RedactAfter(std::string text, std::string_view marker, std::string_view stops) {
    std::size_t pos = 0;
    while ((pos = text.find(marker, pos)) != std::string::npos) {
        std::size_t start = pos + marker.size();
        std::size_t end = text.find_first_of(stops, start);
        // A text cut off inside the value has no stop character, so everything to its end is
        // masked.
        if (end == std::string::npos) end = text.size();
        text.replace(start, end - start, "***");
        // The search resumes behind the three stars, so each marker is handled once:
        // "token=a&token=b" becomes "token=***&token=***".
        pos = start + 3;
    }
    return text;
}

}  // namespace

std::string RedactSecrets(std::string_view text) {
    std::string out(text);
    out = RedactAfter(std::move(out), "\"token\":\"", "\"");
    out = RedactAfter(std::move(out), "\"token\": \"", "\"");
    out = RedactAfter(std::move(out), "token=", "&\" ");
    return out;
}

// The length shown counts bytes; an empty token gives empty text, which tells a missing token from
// a hidden one.
std::string RedactToken(std::string_view token) {
    if (token.empty()) return "";
    return "***(" + std::to_string(token.size()) + "位,已隐藏)";
}

}  // namespace NetCodec
