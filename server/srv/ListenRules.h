#pragma once
// What the addresses a node listens on imply: which warnings an operator
// gets, what is refused, and where the metrics path is served. Start-up and
// --check read the same rules.

#include "srv/Server.h"

#include <string>
#include <vector>

namespace srv {

// "HOST:PORT", "[V6]:PORT" or ":PORT" (every interface). False when malformed.
bool ParseListenAddress(const std::string& text, std::string& host, int& port);

// 127.0.0.0/8, ::1 or "localhost".
bool IsLoopbackHost(const std::string& host);
// 0.0.0.0 or ::, which take every interface of the machine.
bool IsEveryInterface(const std::string& host);

// One line each, for the log at start and the --check report.
std::vector<std::string> ListenWarnings(const ServerSettings& s);
// Why these settings must not serve, or empty text.
std::string ListenRefusal(const ServerSettings& s);

// Where GET /metrics is answered. /health is answered on the game listener
// always (a load balancer checks the address it sends players to) and on the
// metrics listener too.
struct MetricsPlacement {
    enum class Where { Off, GameListener, OwnListener } where = Where::Off;
    std::string host;  // OwnListener only
    int port = 0;
};
// Default: on the game listener when that is a loopback address, otherwise
// off; `metricsListen` ("HOST:PORT", or "off") decides when given.
MetricsPlacement PlaceMetrics(const ServerSettings& s);

}  // namespace srv
