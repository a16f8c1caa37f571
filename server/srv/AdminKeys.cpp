/*
 * Makes, parses and checks salted PBKDF2 forms of admin keys. LoadAdminKeys gathers entries from
 * the settings and then from a file, with Split vetting each stored form before it is accepted.
 * Match first asks Remembered about the digest of a presented key and only then stretches the key
 * against every stored hash, noting a success in accepted_. The mutex guards accepted_ alone;
 * keys_ is not changed after construction.
 */
#include "srv/AdminKeys.h"

#include "srv/Codec.h"
#include "srv/Server.h"

#include <fstream>
#include <sstream>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace srv {

namespace {

constexpr size_t kRememberedKeys = 64;

std::string Hex(const unsigned char* p, size_t n) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += kHex[p[i] >> 4];
        out += kHex[p[i] & 15];
    }
    return out;
}

// The salt goes in as its hex text, not as the raw bytes, so the salt field of a stored form can
// be fed back unchanged. The 32 output bytes become the 64 hex characters Split asks for.
std::string Stretch(const std::string& key, const std::string& salt, int iterations) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("key stretching failed");
    return Hex(out, sizeof out);
}

// The three parts of a stored form; false when it is not one.
bool Split(const std::string& stored, int& iterations, std::string& salt, std::string& hash) {
    static const std::string kPrefix = "pbkdf2-sha256$";
    if (stored.rfind(kPrefix, 0) != 0) return false;
    // For "pbkdf2-sha256$60000$" followed by a 32-character salt, a is 14, b 19 and c 52. When b
    // is npos, c takes it over: searching from b + 1 would wrap to 0 and find the prefix's own
    // '$'.
    size_t a = kPrefix.size(), b = stored.find('$', a), c = b == std::string::npos ? b : stored.find('$', b + 1);
    if (c == std::string::npos) return false;
    auto n = ParseInt(std::string_view(stored).substr(a, b - a));
    // The upper bound caps what one check can cost and keeps the cast to int lossless.
    if (!n || *n < 1000 || *n > 10000000) return false;
    iterations = static_cast<int>(*n);
    salt = stored.substr(b + 1, c - b - 1);
    hash = stored.substr(c + 1);
    return salt.size() >= 16 && hash.size() == 64;
}

}  // namespace

// iterations must lie within the range Split accepts, or the result will never match a key.
std::string HashAdminKey(const std::string& key, int iterations) {
    unsigned char raw[16];
    if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no secure random source");
    std::string salt = Hex(raw, sizeof raw);
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + salt + "$" + Stretch(key, salt, iterations);
}

bool AdminKeyMatches(const std::string& stored, const std::string& key) {
    int iterations = 0;
    std::string salt, hash;
    if (!Split(stored, iterations, salt, hash)) return false;
    return ConstantTimeEquals(Stretch(key, salt, iterations), hash);
}

bool ParseAdminKeys(const std::string& text, std::vector<AdminKey>& out, std::string* error) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(",\n", start);
        if (end == std::string::npos) end = text.size();
        std::string entry = Trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (entry.empty() || entry[0] == '#') continue;
        size_t eq = entry.find('=');
        AdminKey k;
        int iterations = 0;
        std::string salt, hash;
        if (eq != std::string::npos) {
            k.name = Trim(std::string_view(entry).substr(0, eq));
            k.hash = Trim(std::string_view(entry).substr(eq + 1));
        }
        // The name is shown in the console and the audit rows: keep it plain.
        bool plainName = !k.name.empty() && k.name.size() <= 64 &&
                         k.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-@") ==
                             std::string::npos;
        // Split runs only to vet the form; its outputs are dropped. An entry without '=' fails
        // here too, its name being empty.
        if (!plainName || !Split(k.hash, iterations, salt, hash)) {
            // Never repeat the entry: it may be a key pasted by mistake.
            if (error)
                *error = "admin key entry " + std::to_string(out.size() + 1) +
                         " is not NAME=pbkdf2-sha256$... (make one with arena-server --hash-admin-key)";
            return false;
        }
        // out may hold entries of an earlier call, so a name repeated between settings and file is
        // caught as well.
        for (const auto& other : out)
            if (other.name == k.name) {
                if (error) *error = "admin key name " + k.name + " given twice";
                return false;
            }
        out.push_back(std::move(k));
    }
    return true;
}

bool LoadAdminKeys(const ServerSettings& s, std::vector<AdminKey>& out, std::string* error) {
    if (!ParseAdminKeys(s.adminKeys, out, error)) return false;
    if (s.adminKeysFile.empty()) return true;
    std::ifstream in(s.adminKeysFile);
    if (!in) {
        if (error) *error = "cannot read the admin keys file " + s.adminKeysFile;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (ParseAdminKeys(text.str(), out, error)) return true;
    // ParseAdminKeys has set the text on each of its failure paths, so this only adds where.
    if (error) *error += " (in " + s.adminKeysFile + ")";
    return false;
}

std::optional<std::string> AdminKeys::Remembered(const std::string& presented) {
    if (presented.empty() || presented.size() > 256) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = accepted_.find(Sha256Hex(presented));
    if (it == accepted_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> AdminKeys::Match(const std::string& presented) {
    if (presented.empty() || presented.size() > 256) return std::nullopt;
    if (auto name = Remembered(presented)) return name;
    std::string digest = Sha256Hex(presented);
    // AdminKeyMatches stands left of && so that a match already found cannot skip the stretching;
    // !name keeps the first match.
    std::optional<std::string> name;
    // Every hash is checked, whichever matches: the time says nothing of which.
    for (const auto& k : keys_)
        if (AdminKeyMatches(k.hash, presented) && !name) name = k.name;
    if (name) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only matched keys get in, so wrong guesses cannot push entries out. Clearing costs each
        // key one more stretch.
        if (accepted_.size() >= kRememberedKeys) accepted_.clear();
        accepted_[digest] = *name;
    }
    return name;
}

}  // namespace srv
