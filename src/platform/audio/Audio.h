#pragma once
// Audio: clips loaded from files, one player (mixer channel) per AudioSource,
// and the device, opened once. With no audio device, or in headless runs, a
// null device stands in: players keep their state and "play" for the clip's
// length, nothing is heard. Template form: docs/animation-components.md.

#include "platform/core/Component.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class AudioClip {
public:
    // Loads a WAV file (any SDL_mixer format with a real device). The clip's
    // name is the file name without its extension. With a real device a WAV
    // longer than kStreamedSeconds is streamed from its file (the mixer holds
    // a small buffer, not the whole decoded sound: the music is 7 MB decoded);
    // one streamed clip plays at a time, a second one's Play cuts the first.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string& error);
    static constexpr float kStreamedSeconds = 10.0f;
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    float duration() const { return duration_; }  // seconds
    void* chunk() const { return chunk_; }          // the mixer's sample data; null on the null device
    void* music() const { return music_; }          // the mixer's stream of a streamed clip, else null

private:
    AudioClip() = default;
    std::string name_;
    float duration_ = 0.0f;
    void* chunk_ = nullptr;
    void* music_ = nullptr;
};

class AudioDevice {
public:
    enum class Mode { Auto, Null };
    // Chosen before the device opens: Null for headless runs. The environment
    // variable ARENA_AUDIO=null also selects it.
    static void SetMode(Mode mode);
    // Opens the device the first time (later calls do nothing); false when the
    // null device is in use.
    static bool Open();
    static bool IsOpen();
    static bool IsReal();
    // How many times a real device or the null one was opened (once per run).
    static int OpenCount();
    // Halts every channel and closes the device (end of run, tests).
    static void Shutdown();
    // Pauses every playing channel (the app went to the background) or lets
    // them play on from where they were. Players keep their state either way.
    static void SetPaused(bool paused);
    static bool Paused();

    // One mixer channel per player.
    static int AcquireChannel();
    static void ReleaseChannel(int channel);
};

// Clips by name, shared by the game's loader and template players.
class AudioClips {
public:
    static void Add(std::shared_ptr<AudioClip> clip);
    static std::shared_ptr<AudioClip> Find(const std::string& name);
    static std::vector<std::string> Names();
    static void Clear();

private:
    static std::map<std::string, std::shared_ptr<AudioClip>>& All();
};

// An audio player: one clip, looping or not, at a volume.
class AudioSource final : public CloneableComponent<AudioSource> {
public:
    static constexpr const char* kTypeName = "AudioSource";

    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    std::string TypeName() const override { return kTypeName; }
    bool Load(const Json& props, std::string& error) override;

    void setClip(std::shared_ptr<AudioClip> clip);
    // A clip by name, looked up in AudioClips when first played.
    void setClipName(std::string name);
    AudioClip* clip() const;
    const std::string& clipName() const { return clipName_; }

    float volume() const { return volume_; }
    void setVolume(float v);
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    bool playOnEnable() const { return playOnEnable_; }
    void setPlayOnEnable(bool on) { playOnEnable_ = on; }

    // From the start; a clip still playing restarts (it never overlaps itself).
    void Play();
    void Stop();
    bool isPlaying() const;
    // How many times Play() actually started the clip (tests).
    int playCount() const { return playCount_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool Resolve() const;
    // Whether this player holds the mixer's music stream (a streamed clip).
    bool Streaming() const;

    mutable std::shared_ptr<AudioClip> clip_;
    std::string clipName_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnEnable_ = false;
    int channel_ = -1;
    bool nullPlaying_ = false;
    double nullStartedAt_ = 0.0;
    int playCount_ = 0;
};

void RegisterAudioComponents();

}  // namespace rt
