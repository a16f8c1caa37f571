#pragma once
// Where and how the game reaches its backend and the platform SDK service.
// Defaults match the bundled backend; a settings file in the data folder
// ("net.json") and then command-line flags override them. Code paths read
// these values only through NetSettings::Current().
//
// net.json, every member optional:
//   {"server": "https://game.example.com/api/", "access_key": "...",
//    "alphabet": "...", "sdk_login_url": "...", "sdk_event_url": "...",
//    "ca_file": "/etc/arena/ca.pem"}

#include <string>

struct NetSettings {
    // The backend's base address (PROTOCOL_URL), ending in '/'. Empty: the
    // game starts its bundled backend and fills this in.
    std::string serverUrl;
    // The 13-character application key sent as "sKey". It tells the bundled
    // app's calls apart; it is not a secret and not an authorisation.
    std::string accessKey = "ArenaDevKey01";
    // The 36 characters the encoded form's four filler characters come from.
    std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Base addresses of the platform SDK service (login and lobby; event log).
    // Empty: the backend's base address (the bundled backend serves both).
    std::string sdkLoginUrl;
    std::string sdkEventUrl;
    // Extra trusted certificates (PEM) for a self-hosted HTTPS backend.
    std::string caFile;

    static constexpr const char* kFileName = "net.json";

    // The settings in force.
    static NetSettings& Current();

    std::string SdkLoginBase() const { return sdkLoginUrl.empty() ? serverUrl : sdkLoginUrl; }
    std::string SdkEventBase() const { return sdkEventUrl.empty() ? serverUrl : sdkEventUrl; }

    // Reads a settings file; a missing file changes nothing and is no error.
    bool LoadFile(const std::string& path, std::string& error);
    // True when `flag` is one of ours (--server, --access-key, --alphabet,
    // --sdk-login-url, --sdk-event-url, --ca-file).
    static bool IsFlag(const std::string& flag);
    bool ApplyFlag(const std::string& flag, const std::string& value, std::string& error);
    // Checks every value (addresses, key, alphabet) and puts the trailing '/'
    // on addresses that lack it.
    bool Validate(std::string& error);
};
