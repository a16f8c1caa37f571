/*
 * Judges a node's addresses and settles where its metrics path goes. The functions keep no state:
 * each works from its arguments, and the warnings call the metrics placement instead of repeating
 * its rules. Hosts are compared as address literals without a name lookup, so apart from
 * "localhost" a host name counts as neither loopback nor every interface.
 */
#include "srv/ListenRules.h"

#include "srv/Codec.h"

#include <boost/asio/ip/address.hpp>

namespace srv {

bool ParseListenAddress(const std::string& text, std::string& host, int& port) {
    // Splitting at the last colon keeps the colons of an IPv6 host: "[::1]:8080" gives "::1" and
    // 8080. The outputs are written only after the port has passed, so a false return leaves them
    // as they were.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    std::string h = text.substr(0, colon);
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    auto p = ParseInt(text.substr(colon + 1));
    if (!p || *p < 0 || *p > 65535) return false;
    host = h.empty() ? "0.0.0.0" : h;
    port = static_cast<int>(*p);
    return true;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost") return true;
    boost::system::error_code ec;
    auto a = boost::asio::ip::make_address(host, ec);
    return !ec && a.is_loopback();
}

bool IsEveryInterface(const std::string& host) {
    boost::system::error_code ec;
    auto a = boost::asio::ip::make_address(host, ec);
    return !ec && a.is_unspecified();
}

std::vector<std::string> ListenWarnings(const ServerSettings& s) {
    std::vector<std::string> out;
    std::string where = s.host + ":" + std::to_string(s.port);
    if (IsEveryInterface(s.host))
        out.push_back("listening on " + where + " binds every interface of this machine; give --listen ADDRESS:PORT for one");
    if (s.tlsCert.empty() && !IsLoopbackHost(s.host))
        out.push_back("serving plain HTTP on " + where +
                      ", off the loopback address: login tokens travel in the clear (use --tls-cert/--tls-key)");
    if (!IsLoopbackHost(s.host) && s.accessKey == kDefaultAccessKey && s.allowDefaultKey)
        out.push_back("the built-in access key is served off the loopback address (--allow-default-key)");
    MetricsPlacement m = PlaceMetrics(s);
    // A malformed metrics address is placed as Off and draws no warning here; ListenRefusal
    // reports it.
    if (m.where == MetricsPlacement::Where::OwnListener && !IsLoopbackHost(m.host))
        out.push_back("the metrics path listens on " + m.host + ":" + std::to_string(m.port) +
                      ", off the loopback address, without a key");
    return out;
}

std::string ListenRefusal(const ServerSettings& s) {
    // Same test as the default-key warning with the flag reversed, so one set of settings is
    // either refused or warned about, not both.
    if (!IsLoopbackHost(s.host) && s.accessKey == kDefaultAccessKey && !s.allowDefaultKey)
        return "the built-in access key is refused off the loopback address (" + s.host +
               "); set --access-key, or --allow-default-key to serve it anyway";
    if (!s.metricsListen.empty() && s.metricsListen != "off") {
        std::string host;
        int port = 0;
        if (!ParseListenAddress(s.metricsListen, host, port)) return "bad --metrics-listen address";
    }
    return "";
}

MetricsPlacement PlaceMetrics(const ServerSettings& s) {
    MetricsPlacement m;
    if (s.metricsListen == "off") return m;
    if (s.metricsListen.empty()) {
        if (IsLoopbackHost(s.host)) m.where = MetricsPlacement::Where::GameListener;
        return m;
    }
    // Returning a fresh value means Off with no host or port.
    if (!ParseListenAddress(s.metricsListen, m.host, m.port)) return MetricsPlacement{};
    // The game's own address (not an ephemeral port): share its listener.
    m.where = m.host == s.host && m.port == s.port && m.port != 0 ? MetricsPlacement::Where::GameListener
                                                                   : MetricsPlacement::Where::OwnListener;
    return m;
}

}  // namespace srv
