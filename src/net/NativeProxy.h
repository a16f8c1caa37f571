#pragma once
// The host application's native class, reached by method name. On Android a
// JNI binding implements this interface over the host's static methods; on
// every other platform no proxy is bound and Helper takes its fallbacks.

#include <string>
#include <variant>
#include <vector>

using ProxyArg = std::variant<std::string, int>;

class NativeProxy {
public:
    virtual ~NativeProxy() = default;
    // Calls a static method of the host class. Answers come back later as a
    // message to a named object on the main loop (rt::SendMessage).
    virtual void CallStatic(const std::string& method, const std::vector<ProxyArg>& args) = 0;
};
