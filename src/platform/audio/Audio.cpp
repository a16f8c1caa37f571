/*
 * Plays sound clips through SDL_mixer, or only keeps track of their playing time when no device is
 * in use. The device opens on the first clip load or play, and its state sits in one static record
 * that clips and players share. Long WAV clips become a music stream and others are decoded whole.
 * A player finds its clip by name in the clip table, then takes over the single music stream,
 * plays on a mixer channel it keeps for itself, or notes the start time against the game clock.
 */
#include "platform/audio/Audio.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace rt {

namespace {

// `open` means an opening was tried, `real` that the mixer is running, so a silent device has open
// true and real false. Mixer calls depend on `real`.
struct DeviceState {
    AudioDevice::Mode mode = AudioDevice::Mode::Auto;
    bool open = false;
    bool real = false;
    int openCount = 0;
    int channels = 0;            // allocated mixer channels
    std::vector<int> freeChannels;
    bool paused = false;         // every channel paused (app in the background)
    // Compared by address only. It stays set after a stream runs out by itself, until Stop,
    // Shutdown or another player's streamed Play.
    const AudioSource* streaming = nullptr;  // the player whose streamed clip has the mixer's music stream
};

DeviceState& Dev() {
    static DeviceState d;
    return d;
}

std::uint32_t Le32(const unsigned char* p) {
    // Each byte is widened before its shift, so a top byte of 0x80 or more never lands in the sign
    // bit of an int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Reads the length of a RIFF/WAVE file from its chunks, without decoding it.
bool WavDuration(const std::string& path, float& seconds, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    // The comma form stores the message and returns false in one statement; the same form recurs
    // below.
    if (!in) return error = "cannot read " + path, false;
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        return error = path + ": not a WAV file", false;
    }
    // Zero means no fmt chunk was read yet, which is how a data chunk that comes too early is
    // noticed.
    std::uint32_t byteRate = 0;
    while (true) {
        unsigned char ch[8];
        // Also the way out for a file without a data chunk: the read fails at the end of the file.
        if (!in.read(reinterpret_cast<char*>(ch), 8)) return error = path + ": no data chunk", false;
        std::uint32_t size = Le32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            if (size < 16) return error = path + ": bad fmt chunk", false;
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return error = path + ": bad fmt chunk", false;
            std::uint16_t channels = Le16(fmt + 2);
            std::uint32_t rate = Le32(fmt + 4);
            std::uint16_t bits = Le16(fmt + 14);
            // For 44100 Hz, 2 channels and 16 bits this is 44100 * 2 * 2 = 176400 bytes a second,
            // so 1764000 data bytes last 10 seconds. Sample sizes under 8 bits give 0 and are
            // refused.
            byteRate = rate * channels * (bits / 8u);
            if (byteRate == 0) return error = path + ": bad fmt chunk", false;
            // Skips what is left of the chunk after the 16 bytes read. RIFF pads odd chunks to an
            // even length, hence the extra byte: size 18 skips 2, size 19 skips 4.
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1u)), std::ios::cur);
        } else if (std::memcmp(ch, "data", 4) == 0) {
            if (byteRate == 0) return error = path + ": data before fmt", false;
            seconds = static_cast<float>(static_cast<double>(size) / byteRate);
            return true;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1u)), std::ios::cur);
        }
    }
}

}  // namespace

// ---- device ------------------------------------------------------------------

void AudioDevice::SetMode(Mode mode) { Dev().mode = mode; }

// Returns whether sound is audible. The outcome of the first call stands until Shutdown: a failed
// opening is not tried again, and a mode set later has no effect before then.
bool AudioDevice::Open() {
    DeviceState& d = Dev();
    if (d.open) return d.real;
    d.open = true;
    ++d.openCount;
    const char* env = std::getenv("ARENA_AUDIO");
    // The environment value "null" wins over whatever mode was set.
    if (d.mode == Mode::Null || (env && std::strcmp(env, "null") == 0)) {
        LogInfo("audio: null device");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarn(Cat("audio: no audio device (", SDL_GetError(), "); sounds are silent"));
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        LogWarn(Cat("audio: the mixer did not open (", Mix_GetError(), "); sounds are silent"));
        // Undoes the audio start above, since Shutdown only does so for a real device.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    d.real = true;
    d.channels = Mix_AllocateChannels(16);
    d.freeChannels.clear();
    // Pushed from high to low because channels are taken from the back, so channel 0 goes out
    // first.
    for (int c = d.channels - 1; c >= 0; --c) d.freeChannels.push_back(c);
    LogInfo(Cat("audio: mixer open, driver ", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    return true;
}

bool AudioDevice::IsOpen() { return Dev().open; }
bool AudioDevice::IsReal() { return Dev().real; }
int AudioDevice::OpenCount() { return Dev().openCount; }

void AudioDevice::SetPaused(bool paused) {
    DeviceState& d = Dev();
    if (d.paused == paused) return;
    // Recorded without a real device too, so Paused() answers the same either way.
    d.paused = paused;
    if (!d.real) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

bool AudioDevice::Paused() { return Dev().paused; }

void AudioDevice::Shutdown() {
    DeviceState& d = Dev();
    if (d.real) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // The mode and the open count survive; the next Open starts afresh.
    d.open = false;
    d.real = false;
    d.paused = false;
    d.streaming = nullptr;
    d.channels = 0;
    d.freeChannels.clear();
}

// The caller owns the channel until ReleaseChannel. Returns -1 when there is no real device or the
// mixer grants no more channels.
int AudioDevice::AcquireChannel() {
    DeviceState& d = Dev();
    if (!d.real) return -1;
    if (d.freeChannels.empty()) {
        int old = d.channels;
        // Doubles the pool when it is used up: 16 becomes 32, and channels 16 to 31 join the free
        // list with 16 on top.
        d.channels = Mix_AllocateChannels(old * 2);
        for (int c = d.channels - 1; c >= old; --c) d.freeChannels.push_back(c);
        if (d.freeChannels.empty()) return -1;
    }
    int c = d.freeChannels.back();
    d.freeChannels.pop_back();
    return c;
}

void AudioDevice::ReleaseChannel(int channel) {
    DeviceState& d = Dev();
    // Does not check whether the channel is already free, so an owner must give it back once only.
    if (!d.real || channel < 0 || channel >= d.channels) return;
    Mix_HaltChannel(channel);
    d.freeChannels.push_back(channel);
}

// ---- clips -------------------------------------------------------------------

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string& error) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    // The file name without folder and extension is the key in the clip table, so "ui/click.wav"
    // is found as "click".
    clip->name_ = std::filesystem::path(path).stem().string();
    // Must come before the loads below, because Mix_LoadWAV converts samples to the opened
    // device's format.
    const bool real = AudioDevice::Open();
    float seconds = 0.0f;
    std::string wavError;
    // A failure here matters only without a real device; otherwise the mixer may still read the
    // file in another format, which is then decoded whole however long it is.
    const bool wav = WavDuration(path, seconds, wavError);
    if (real && wav && seconds > kStreamedSeconds) {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) return error = path + ": " + Mix_GetError(), nullptr;
        clip->music_ = music;
        clip->duration_ = seconds;
    } else if (real) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            error = path + ": " + Mix_GetError();
            return nullptr;
        }
        clip->chunk_ = chunk;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        // The decoded samples are in the device's format, not the file's, so the length is worked
        // out from what the mixer reports.
        const double bytesPerSecond = static_cast<double>(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
        clip->duration_ = bytesPerSecond > 0 ? static_cast<float>(chunk->alen / bytesPerSecond) : 0.0f;
    } else if (!wav) {
        error = wavError;
        return nullptr;
    } else {
        // Such a clip has neither samples nor stream; its length alone drives the timed playback
        // in Play.
        clip->duration_ = seconds;
    }
    return clip;
}

AudioClip::~AudioClip() {
    if (chunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
    if (music_) {
        if (AudioDevice::IsReal()) Mix_HaltMusic();  // a stream is freed only once it stopped
        Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    }
}

std::map<std::string, std::shared_ptr<AudioClip>>& AudioClips::All() {
    static std::map<std::string, std::shared_ptr<AudioClip>> all;
    return all;
}

// A clip of the same name is replaced in the table, while players already holding the old one keep
// it alive.
void AudioClips::Add(std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    std::string name = clip->name();
    All()[name] = std::move(clip);
}

std::shared_ptr<AudioClip> AudioClips::Find(const std::string& name) {
    auto it = All().find(name);
    return it == All().end() ? nullptr : it->second;
}

std::vector<std::string> AudioClips::Names() {
    std::vector<std::string> names;
    for (const auto& [n, c] : All()) names.push_back(n);
    return names;
}

void AudioClips::Clear() { All().clear(); }

// ---- players -----------------------------------------------------------------

AudioSource::AudioSource(const AudioSource& other)
    : CloneableComponent<AudioSource>(other),
      clip_(other.clip_),
      clipName_(other.clipName_),
      volume_(other.volume_),
      loop_(other.loop_),
      playOnEnable_(other.playOnEnable_) {}

AudioSource::~AudioSource() {
    // Clears the shared pointer to this player before its memory goes.
    if (Streaming()) Stop();
    if (channel_ >= 0) AudioDevice::ReleaseChannel(channel_);
}

// Members left out keep their present values. The clip name is only stored here and looked up when
// first needed.
bool AudioSource::Load(const Json& props, std::string& error) {
    if (props.contains("clip")) {
        if (!props["clip"].is_string()) return error = "clip must be a clip name", false;
        clipName_ = props["clip"].get<std::string>();
    }
    if (props.contains("volume")) {
        if (!props["volume"].is_number()) return error = "volume must be a number 0-1", false;
        setVolume(props["volume"].get<float>());
    }
    if (props.contains("loop")) {
        if (!props["loop"].is_boolean()) return error = "loop must be true or false", false;
        loop_ = props["loop"].get<bool>();
    }
    if (props.contains("playOnEnable")) {
        if (!props["playOnEnable"].is_boolean()) return error = "playOnEnable must be true or false", false;
        playOnEnable_ = props["playOnEnable"].get<bool>();
    }
    return true;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    // Stopped first, as the assignment below may drop the last reference to the clip being played.
    Stop();
    clip_ = std::move(clip);
    clipName_ = clip_ ? clip_->name() : std::string();
}

void AudioSource::setClipName(std::string name) {
    Stop();
    // Without this reset, Resolve would go on returning the old clip and ignore the new name.
    clip_.reset();
    clipName_ = std::move(name);
}

bool AudioSource::Resolve() const {
    // A found clip is kept, a miss is not, so a clip added to the table later is still picked up.
    if (!clip_ && !clipName_.empty()) clip_ = AudioClips::Find(clipName_);
    return clip_ != nullptr;
}

AudioClip* AudioSource::clip() const { return Resolve() ? clip_.get() : nullptr; }

bool AudioSource::Streaming() const { return AudioDevice::IsReal() && Dev().streaming == this; }

void AudioSource::setVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    // Adding 0.5 rounds to the nearest step: with a mixer maximum of 128, volume 0.7 gives 89.6
    // and becomes 90.
    const int level = static_cast<int>(volume_ * MIX_MAX_VOLUME + 0.5f);
    if (Streaming()) Mix_VolumeMusic(level);
    else if (channel_ >= 0 && AudioDevice::IsReal()) Mix_Volume(channel_, level);
}

void AudioSource::Play() {
    if (!Resolve()) {
        LogError(Cat("没有音频: ", clipName_));
        return;
    }
    // Counts plays with a known clip, even if no channel can be had below.
    ++playCount_;
    if (AudioDevice::Open() && clip_->music()) {
        // The mixer has one music stream: this player takes it (from any other).
        if (channel_ >= 0) Mix_HaltChannel(channel_);
        // The former holder now fails Streaming(), so its Stop and volume changes no longer touch
        // the music.
        Dev().streaming = this;
        Mix_VolumeMusic(static_cast<int>(volume_ * MIX_MAX_VOLUME + 0.5f));
        // The music count is the number of times played, so 1 is once; for Mix_PlayChannel below
        // it is the number of repeats, so once is 0.
        Mix_PlayMusic(static_cast<Mix_Music*>(clip_->music()), loop_ ? -1 : 1);
        return;
    }
    if (Streaming()) Stop();
    if (AudioDevice::Open() && clip_->chunk()) {
        // Taken on the first play and kept through Stop, so replays reuse the same channel.
        if (channel_ < 0) channel_ = AudioDevice::AcquireChannel();
        if (channel_ < 0) return;
        Mix_Volume(channel_, static_cast<int>(volume_ * MIX_MAX_VOLUME + 0.5f));
        // Playing on the player's own channel cuts whatever it played before.
        Mix_PlayChannel(channel_, static_cast<Mix_Chunk*>(clip_->chunk()), loop_ ? -1 : 0);
        return;
    }
    // No sound comes out, but isPlaying() still behaves: a 1.5 second clip started at time 10
    // counts as playing until 11.5, a looping one until Stop.
    nullPlaying_ = true;
    nullStartedAt_ = Time::time();
}

void AudioSource::Stop() {
    if (Streaming()) {
        Mix_HaltMusic();
        Dev().streaming = nullptr;
    }
    if (channel_ >= 0 && AudioDevice::IsReal()) Mix_HaltChannel(channel_);
    nullPlaying_ = false;
}

bool AudioSource::isPlaying() const {
    // The mixer is asked because the stream pointer outlasts a stream that has ended.
    if (Streaming()) return Mix_PlayingMusic() != 0;
    if (channel_ >= 0 && AudioDevice::IsReal()) return Mix_Playing(channel_) != 0;
    if (!nullPlaying_ || !clip_) return false;
    return loop_ || Time::time() - nullStartedAt_ < clip_->duration();
}

void AudioSource::OnEnable() {
    if (playOnEnable_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    if (channel_ >= 0) AudioDevice::ReleaseChannel(channel_);
    // Keeps the destructor from releasing the channel a second time, which would put it in the
    // free list twice and hand it to two players.
    channel_ = -1;
}

void RegisterAudioComponents() { ComponentRegistry::Register<AudioSource>(AudioSource::kTypeName); }

}  // namespace rt
