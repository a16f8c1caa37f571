#pragma once
// The game's connection to its backend: the network settings (the data
// folder's settings file, then flags) and, when no backend address is set,
// the bundled backend started in-process on 127.0.0.1 with an ephemeral port
// and its database in the data folder (the embedded default).

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace srv {
class Server;
}

class Backend {
public:
    Backend();
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // `flags` are the network flags of the command line (name, value), applied
    // over the settings file. A counted run (`--frames N`) lets the frame loop
    // wait for the network while requests are in flight, so its frames follow
    // the network as a real-time run's do. False with `error` on a bad setting
    // or when the bundled backend cannot start.
    bool Start(const std::vector<std::pair<std::string, std::string>>& flags, bool countedRun, std::string& error);
    // Drops requests in flight and stops the bundled backend.
    void Stop();
    bool Embedded() const { return server_ != nullptr; }

private:
    std::unique_ptr<srv::Server> server_;
};
