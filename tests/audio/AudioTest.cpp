/*
 * Checks sound playback twice over: against a null device, where frames alone decide when a sound
 * ends, and against SDL_mixer on its dummy driver, where the mixer's own counters show channels
 * and the music stream. Clips are written as small WAV files into a temporary folder, loaded, and
 * given to sources directly or through the clip registry. Device mode and registry are shared by
 * the process, so the fixture resets them, and the mixer tests must shut the device down before
 * they choose another mode.
 */
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Template.h"
#include "support/TestEngine.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace {

using testing_support::EngineTest;

// A mono 16-bit WAV of `seconds` of a quiet tone.
std::string WriteWav(const std::string& dir, const std::string& name, float seconds, int rate = 22050) {
    std::string path = dir + "/" + name + ".wav";
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    const std::uint32_t dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size counts everything after this field: 36 bytes for the WAVE tag, the format chunk and
    // the data header, 12 for the LIST chunk, then the samples.
    u32(36 + 8 + 4 + dataBytes);
    out.write("WAVE", 4);
    out.write("LIST", 4);  // a chunk readers must skip
    u32(4);
    out.write("INFO", 4);
    out.write("fmt ", 4);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second: one channel of 2 bytes per sample. The block size on the next line is 2
    // for the same reason.
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // The sign flips every 20 samples, so at 22050 Hz the square wave has about 551 periods per
    // second.
    for (std::uint32_t i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>((i / 20) % 2 ? 800 : -800));
    return path;
}

class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The device is closed before the mode changes, so that one opened by an earlier test does
        // not stay in use.
        rt::AudioDevice::Shutdown();
        rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
        rt::AudioClips::Clear();
        rt::RegisterAudioComponents();
        dir = std::make_unique<testing_support::TempDir>();
    }
    void TearDown() override {
        rt::AudioClips::Clear();
        EngineTest::TearDown();
        // Comes after the engine's teardown, so sources that stop while being destroyed still find
        // the device there.
        rt::AudioDevice::Shutdown();
    }
    std::shared_ptr<rt::AudioClip> Clip(const std::string& name, float seconds) {
        std::string error;
        auto clip = rt::AudioClip::Load(WriteWav(dir->path(), name, seconds), error);
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    std::unique_ptr<testing_support::TempDir> dir;
};

TEST_F(AudioTest, NullDeviceClipsKnowTheirNameAndLengthAndBadFilesAreNamed) {
    auto clip = Clip("tevrinsklii1", 0.5f);
    EXPECT_EQ(clip->name(), "tevrinsklii1");
    EXPECT_NEAR(clip->duration(), 0.5f, 1e-3f);
    EXPECT_FALSE(rt::AudioDevice::IsReal());

    // The opening tag looks right but no usable chunks follow, so the refusal has to come from
    // reading the content.
    std::ofstream(dir->path() + "/broken.wav") << "RIFF....WAVEjunk";
    std::string error;
    EXPECT_FALSE(rt::AudioClip::Load(dir->path() + "/broken.wav", error));
    EXPECT_NE(error.find("broken.wav"), std::string::npos) << error;
    EXPECT_FALSE(rt::AudioClip::Load(dir->path() + "/absent.wav", error));
    EXPECT_NE(error.find("absent.wav"), std::string::npos) << error;
}

TEST_F(AudioTest, OneShotPlaysForItsLengthRestartsOnPlayAndStopsWhenDisabled) {
    rt::AudioClips::Add(Clip("run", 0.25f));
    rt::SceneObject* o = engine->CreateObject("run");
    auto* src = o->AddComponent<rt::AudioSource>();
    src->setClipName("run");
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // The clip lasts 0.25 s, so 0.05 s remain when Play is called again. After another 0.2 s it
    // still sounds only because of the restart, and 0.1 s later it is over.
    Frames(10, 0.02f);  // 0.2 s
    EXPECT_TRUE(src->isPlaying());
    src->Play();  // restarts: plays another full length from now
    Frames(10, 0.02f);
    EXPECT_TRUE(src->isPlaying());
    Frames(5, 0.02f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->playCount(), 2);

    src->setLoop(true);
    src->Play();
    // Two seconds are eight lengths of the clip; only looping keeps it playing.
    Frames(100, 0.02f);
    EXPECT_TRUE(src->isPlaying());
    o->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, TemplatePlayersFindClipsByNameAndCanPlayOnEveryActivation) {
    rt::AudioClips::Add(Clip("blood", 0.3f));
    std::string error;
    auto c = rt::ComponentRegistry::Create(
        *rt::ParseJson(R"({"type":"AudioSource","clip":"blood","volume":0.5,"loop":false,"playOnEnable":true})"), error);
    ASSERT_TRUE(c) << error;
    rt::SceneObject* o = engine->CreateObject("pickup");
    auto* src = static_cast<rt::AudioSource*>(o->AddComponent(std::move(c)));
    EXPECT_FLOAT_EQ(src->volume(), 0.5f);
    // No call to Play was made: adding the component to an active object counts as the first
    // activation.
    EXPECT_TRUE(src->isPlaying());
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(src->playCount(), 2);

    struct Bad {
        const char* json;
        const char* fragment;
    };
    // Each text gives one property a value of the wrong type, and the error must name that
    // property.
    for (const Bad& b : {Bad{R"({"type":"AudioSource","clip":3})", "clip"}, Bad{R"({"type":"AudioSource","volume":"loud"})", "volume"},
                         Bad{R"({"type":"AudioSource","loop":1})", "loop"}}) {
        EXPECT_FALSE(rt::ComponentRegistry::Create(*rt::ParseJson(b.json), error)) << b.json;
        EXPECT_NE(error.find(b.fragment), std::string::npos) << error;
    }
}

TEST_F(AudioTest, PlayingAnUnknownClipLogsAndStaysSilent) {
    rt::SceneObject* o = engine->CreateObject("x");
    auto* src = o->AddComponent<rt::AudioSource>();
    src->setClipName("nothing_here");
    rt::LogCapture cap;
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(cap.Contains("nothing_here"));
}

TEST_F(AudioTest, TheMixerOpensOnceAndEachPlayerHasOneChannel) {
    rt::AudioDevice::Shutdown();
    rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Auto);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Read before the clips are loaded, so that the single opening of the mixer shows as before +
    // 1.
    const int before = rt::AudioDevice::OpenCount();
    auto clipA = Clip("win", 2.0f);
    auto clipB = Clip("loss", 2.0f);
    if (!rt::AudioDevice::IsReal()) GTEST_SKIP() << "no dummy audio driver in this SDL build";
    EXPECT_NEAR(clipA->duration(), 2.0f, 0.01f);  // converted to the mixer's format, same length

    rt::SceneObject* o = engine->CreateObject("sound");
    auto* a = o->AddComponent<rt::AudioSource>();
    auto* b = o->AddComponent<rt::AudioSource>();
    a->setClip(clipA);
    b->setClip(clipB);
    a->Play();
    a->Play();  // restarts on its own channel, no second voice
    // Asking for channel -1 counts all channels that are playing.
    EXPECT_EQ(Mix_Playing(-1), 1);
    b->Play();
    EXPECT_EQ(Mix_Playing(-1), 2);
    a->setVolume(0.2f);
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_EQ(rt::AudioDevice::OpenCount(), before + 1);

    // Many players: channels grow on demand.
    std::vector<rt::AudioSource*> many;
    for (int i = 0; i < 40; ++i) {
        auto* s = o->AddComponent<rt::AudioSource>();
        s->setClip(clipA);
        s->Play();
        many.push_back(s);
    }
    // The 40 new players plus b, which is still sounding; a was stopped. SDL_mixer starts with 8
    // channels, so this needs more to be allocated.
    EXPECT_EQ(Mix_Playing(-1), 41);
    EXPECT_EQ(rt::AudioDevice::OpenCount(), before + 1);
}

TEST_F(AudioTest, LongSoundsStreamOneAtATimeAndShortOnesStayOnTheirChannels) {
    rt::AudioDevice::Shutdown();
    rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Auto);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Lengths are set relative to the streaming limit, so the test holds if the limit changes.
    auto music = Clip("music", rt::AudioClip::kStreamedSeconds + 2.0f);
    auto other = Clip("other_music", rt::AudioClip::kStreamedSeconds + 1.0f);
    auto shot = Clip("shot", 1.0f);
    if (!rt::AudioDevice::IsReal()) GTEST_SKIP() << "no dummy audio driver in this SDL build";
    ASSERT_TRUE(music && other && shot);
    // A clip holds either a music stream or a chunk in memory, and its length decides which.
    EXPECT_TRUE(music->music() && !music->chunk());
    EXPECT_TRUE(shot->chunk() && !shot->music());
    EXPECT_NEAR(music->duration(), rt::AudioClip::kStreamedSeconds + 2.0f, 0.01f);

    rt::SceneObject* o = engine->CreateObject("sound");
    auto* bgm = o->AddComponent<rt::AudioSource>();
    auto* next = o->AddComponent<rt::AudioSource>();
    auto* sfx = o->AddComponent<rt::AudioSource>();
    bgm->setClip(music);
    bgm->setLoop(true);
    next->setClip(other);
    sfx->setClip(shot);
    bgm->Play();
    sfx->Play();
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Playing(-1), 1);  // the effect on its channel beside the stream
    bgm->setVolume(0.5f);
    // Passing -1 asks for the volume without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    rt::AudioDevice::SetPaused(true);
    EXPECT_TRUE(Mix_PausedMusic());
    rt::AudioDevice::SetPaused(false);
    EXPECT_FALSE(Mix_PausedMusic());

    // SDL_mixer plays one piece of music at a time, so starting the second must also leave the
    // first source reporting that it stopped.
    next->Play();  // takes the stream
    EXPECT_FALSE(bgm->isPlaying());
    EXPECT_TRUE(next->isPlaying());
    bgm->Stop();  // not the stream's holder: the other music plays on
    EXPECT_TRUE(Mix_PlayingMusic());
    next->Stop();
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_TRUE(sfx->isPlaying());

    // A player switched to a short clip gives the stream back.
    bgm->Play();
    // The stream has to be released at this moment; once the clip is short, a later Stop would
    // concern only a channel.
    bgm->setClip(shot);
    EXPECT_FALSE(Mix_PlayingMusic());
    bgm->Play();
    // The effect started earlier and the short clip now on bgm, each on a channel of its own.
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_FALSE(Mix_PlayingMusic());
}

}  // namespace
