#pragma once
// One queued request of the backend or the platform SDK client.

#include "net/NetCallback.h"

#include <string>
#include <utility>
#include <vector>

class HttpPost {
public:
    // The path (the SDK client: the full address).
    std::string protocol;
    // The parameters, in the order they are sent.
    std::vector<std::pair<std::string, std::string>> paramDic;
    // A ready body (SDK client only).
    std::string paramBody;
    // Prefix the login token.
    bool hasToken = true;
    NetCallback completecb;
    NetCallback errorcb;

    HttpPost() = default;
    HttpPost(std::string path, NetCallback complete, NetCallback error)
        : protocol(std::move(path)), completecb(std::move(complete)), errorcb(std::move(error)) {}

    HttpPost& Add(std::string name, std::string value) {
        paramDic.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};
