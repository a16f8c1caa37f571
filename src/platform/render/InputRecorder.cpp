/*
 * Turns the input a running game receives into lines of a text script. Open writes the head,
 * Attach adds two systems to the engine, and from then on Record writes a frame's input in the
 * update phase while RecordDeliveries adds the answers counted since its last call at the frame's
 * end. Both return at once while no file is open.
 */
#include "platform/render/InputRecorder.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"

namespace rt {

InputRecorder::~InputRecorder() {
    Close();
    // The systems capture this, so they must go before the object does, but only while the engine
    // they were added to is still the current one.
    if (engine_ && Engine::Current() == engine_) {
        engine_->RemoveSystem(system_);
        engine_->RemoveSystem(endSystem_);
    }
}

bool InputRecorder::Open(const std::string& path, std::uint64_t seed, int windowWidth, int windowHeight,
                         std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the recording " + path;
        return false;
    }
    path_ = path;
    std::fprintf(file_, "# arena input recording: replay with --input %s --window %dx%d\n", path.c_str(), windowWidth,
                 windowHeight);
    std::fprintf(file_, "window %dx%d\n", windowWidth, windowHeight);
    std::fprintf(file_, "seed %llu\n", static_cast<unsigned long long>(seed));
    return true;
}

void InputRecorder::Attach(Engine& engine) {
    if (engine_) return;
    engine_ = &engine;
    // The update phase: every input source of the frame has pushed by then.
    system_ = engine.AddSystem(Phase::Update, [this] { Record(Time::frameCount()); });
    endSystem_ = engine.AddSystem(Phase::EndOfFrame, [this] { RecordDeliveries(Time::frameCount()); });
}

void InputRecorder::RecordDeliveries(long long frame) {
    if (!file_ || !deliveries_) return;
    // Catches up one line at a time: with 2 written and a counter at 5, three net lines name the
    // same frame.
    for (const long long now = deliveries_(); delivered_ < now; ++delivered_) std::fprintf(file_, "%lld net\n", frame);
}

void InputRecorder::Record(long long frame) {
    if (!file_) return;
    lastFrame_ = frame;
    // Nine significant digits bring a float back bit for bit.
    if (Time::deltaTime() != lastDt_) {
        lastDt_ = Time::deltaTime();
        std::fprintf(file_, "%lld dt %.9g\n", frame, static_cast<double>(lastDt_));
    }
    for (const TouchEvent& t : Input::Touches()) {
        const char* phase = t.phase == TouchPhase::Down ? "down" : t.phase == TouchPhase::Move ? "move" : "up";
        std::fprintf(file_, "%lld %s %.9g %.9g %d\n", frame, phase, static_cast<double>(t.position.x),
                     static_cast<double>(t.position.y), t.id);
    }
    for (const KeyEvent& k : Input::Keys()) std::fprintf(file_, "%lld key %s %s\n", frame, k.key.c_str(), k.down ? "down" : "up");
    if (!Input::Text().empty()) std::fprintf(file_, "%lld text %s\n", frame, Input::Text().c_str());
}

void InputRecorder::Close() {
    if (!file_) return;
    // lastFrame_ stays 0 until Record has run, so a recording without frames gets no quit line.
    if (lastFrame_ > 0) std::fprintf(file_, "%lld quit\n", lastFrame_);
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace rt
