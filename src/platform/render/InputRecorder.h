#pragma once
// Writes a run's input as an input script (InputScript.h's form): the seed,
// every touch, key and typed text of every frame as the game received it
// (from the window or a script), each frame's game time when it differs from
// the previous frame's, the frame each network answer was delivered in, and
// the run's last frame as "quit", under a "window WxH" line: played back with
// --input at that window size the run repeats exactly (another is refused).

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace rt {

class Engine;

class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates the file and writes its head; false with the reason in `error`.
    bool Open(const std::string& path, std::uint64_t seed, int windowWidth, int windowHeight, std::string& error);
    // How many network answers the run has delivered so far; each new one is
    // written as "<frame> net".
    void SetDeliveryCounter(std::function<long long()> counter) { deliveries_ = std::move(counter); }
    // Records each frame once all of its input has arrived, and its deliveries at its end.
    void Attach(Engine& engine);
    // Writes the frame's input (Attach does this every frame).
    void Record(long long frame);
    void RecordDeliveries(long long frame);
    // The last frame as "quit"; closes the file. Called by the destructor too.
    void Close();
    const std::string& path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    long long lastFrame_ = 0;
    float lastDt_ = -1.0f;
    std::function<long long()> deliveries_;
    long long delivered_ = 0;
    Engine* engine_ = nullptr;
    int system_ = 0, endSystem_ = 0;
};

}  // namespace rt
