/*
 * Checks a clip synthesizer from its note names up to finished files. Each recipe test parses a
 * JSON literal, passes it to Render, and gets back either a false result with an error text or a
 * Stereo buffer to measure. The buffer is judged by numbers such as crossings, peaks and sample
 * steps, so no reference recording is needed. The last test carries a rendered buffer on through
 * WriteWav and loads it with the engine's own audio loader.
 */
#include "Synth.h"
#include "platform/audio/Audio.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

clipgen::Json J(const char* text) { return clipgen::Json::parse(text); }

TEST(ClipgenNotes, NamesAndNumbersBecomeHertz) {
    struct Case {
        const char* name;
        float hz;
    };
    // Names follow equal temperament from A4 = 440: C4 lies nine semitones below, so 440 ×
    // 2^(-9/12) = 261.63. A bare number such as "330" is taken as hertz.
    for (const Case& c : {Case{"A4", 440.0f}, Case{"C4", 261.63f}, Case{"C#5", 554.37f}, Case{"Eb3", 155.56f},
                          Case{"B0", 30.87f}, Case{"330", 330.0f}}) {
        float hz = 0.0f;
        ASSERT_TRUE(clipgen::NoteFrequency(c.name, hz)) << c.name;
        EXPECT_NEAR(hz, c.hz, 0.01f) << c.name;
    }
    float hz = 0.0f;
    // Each fails for its own reason: H is no accepted letter, "C" has no octave, "A4x" has
    // trailing text, and "#4" has no letter.
    for (const char* bad : {"H2", "C", "A4x", "", "#4"}) EXPECT_FALSE(clipgen::NoteFrequency(bad, hz)) << bad;
}

TEST(ClipgenRecipes, AFailingRecipeNamesTheKey) {
    struct Case {
        const char* recipe;
        const char* fragment;
    };
    // Indices in the messages count from zero. Where a valid entry comes first, as in voices[1],
    // chords[1] and the notes "C5:1 X9:1", the message must single out the later, faulty one.
    const Case cases[] = {
        {R"({"volume": 1, "voices": [{}]})", "unknown key volume"},
        {R"({"voices": [{"wave": "sine"}, {"frq": 200}]})", "voices[1]: unknown key frq"},
        {R"({"voices": [{"wave": "organ"}]})", "voices[0]: wave"},
        {R"({"voices": [{"filter": {"type": "notch"}}]})", "filter.type"},
        {R"({"voices": [{"instrument": "lute"}]})", "instrument lute"},
        {R"({"voices": [{"notes": [["Q4", 0, 0.1]]}]})", "notes[0]"},
        {R"({"music": {"chords": ["C", "Hm"], "parts": []}})", "music.chords[1]"},
        {R"({"music": {"chords": ["C"], "parts": [{"type": "melody", "voice": {}, "notes": "C5:1 X9:1"}]}})",
         "music.parts[0].notes: unknown note X9"},
        {R"({"music": {"chords": ["C"], "parts": [{"type": "drum", "voice": {}}]}})", "music.parts[0].pattern"},
        {R"({"voices": [{"amp": 0}]})", "silence"},
        {R"({"gain": 2, "voices": [{}]})", "gain"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that text left by an earlier case cannot satisfy this one's
        // search.
        clipgen::Stereo out;
        std::string error;
        EXPECT_FALSE(clipgen::Render(J(c.recipe), out, error)) << c.recipe;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.recipe << " -> " << error;
    }
}

// Crossings of zero upward per second: the pitch of a plain tone.
double Pitch(const std::vector<float>& x, int rate, std::size_t from, std::size_t to) {
    // Counting a negative sample followed by one at or above zero takes each rise once, even when
    // a sample lands exactly on zero. The caller must keep `to` above `from` and within the
    // buffer.
    int ups = 0;
    for (std::size_t i = from + 1; i < to; ++i) ups += (x[i - 1] < 0.0f && x[i] >= 0.0f) ? 1 : 0;
    return ups * static_cast<double>(rate) / static_cast<double>(to - from);
}

TEST(ClipgenRecipes, ATonePlaysAtItsPitchLengthAndLevel) {
    clipgen::Stereo out;
    std::string error;
    ASSERT_TRUE(clipgen::Render(J(R"({"gain": 0.5, "voices": [
        {"freq": "A4", "length": 0.5, "attack": 0.01, "decay": 0, "sustain": 1, "release": 0.1},
        {"freq": "A5", "freqEnd": "A6", "start": 0.6, "length": 0.4, "attack": 0.01, "release": 0.01, "pan": 1}]})"), out, error))
        << error;
    // The second voice ends last: 0.6 start + 0.4 length + 0.01 release = 1.01 s.
    EXPECT_NEAR(static_cast<double>(out.frames()) / out.sampleRate, 1.01, 0.01);
    float peak = 0.0f;
    for (std::size_t i = 0; i < out.frames(); ++i) peak = std::max({peak, std::abs(out.left[i]), std::abs(out.right[i])});
    // The first voice's release ends at 0.6 s, just as the second starts, so the peak is one voice
    // at the gain and not a sum.
    EXPECT_NEAR(peak, 0.5f, 1e-3f);
    // At 44100 Hz this window is 0.1 to 0.5 s, past the attack and before the release. One
    // crossing more or less shifts the result by 2.5 Hz, hence the tolerance of 5.
    EXPECT_NEAR(Pitch(out.left, out.sampleRate, 4410, 22050), 440.0, 5.0);
    // The sweep, panned hard right: rising from 880 towards 1760.
    const double early = Pitch(out.right, out.sampleRate, 26900, 28800), late = Pitch(out.right, out.sampleRate, 41000, 43000);
    // The windows stop short of the sweep's ends, so the full ratio of 2 is not reached.
    EXPECT_GT(late, early * 1.4);
    double leftDuringSweep = 0.0;
    for (std::size_t i = 30000; i < 40000; ++i) leftDuringSweep += std::abs(out.left[i]);
    EXPECT_LT(leftDuringSweep / 10000.0, 1e-3);
}

TEST(ClipgenRecipes, LoopingMusicLastsItsBarsAndHasNoSeam) {
    clipgen::Stereo out;
    std::string error;
    ASSERT_TRUE(clipgen::Render(J(R"({"reverb": {"mix": 0.3, "room": 0.6},
        "music": {"bpm": 120, "loop": true, "chords": ["C", "Am", "F", "G"],
          "parts": [{"type": "chord", "voice": {"wave": "saw", "attack": 0.3, "sustain": 0.8, "release": 1.0,
                     "filter": {"type": "lowpass", "cutoff": 900}}, "octave": 3, "every": 4, "gate": 1.0},
                    {"type": "melody", "voice": {"attack": 0.02, "release": 0.4}, "notes": "E5:1 G5:1 C6:2"}]}})"), out, error))
        << error;
    ASSERT_EQ(out.frames(), static_cast<std::size_t>(8.0 * out.sampleRate));  // 4 bars of 2 s
    // The step from the last sample to the first is no bigger than the steps inside.
    double typical = 0.0;
    // Despite its name, this holds the largest step between neighbouring samples, not an average.
    for (std::size_t i = 1; i < out.frames(); ++i) typical = std::max(typical, static_cast<double>(std::abs(out.left[i] - out.left[i - 1])));
    EXPECT_LE(std::abs(out.left.front() - out.left.back()), typical);
    // Without this, a clip that faded to silence at both ends would also pass the seam check.
    EXPECT_GT(std::abs(out.left.front()), 1e-3);  // the last chord's tail rings into the start
}

TEST(ClipgenRecipes, WrittenClipsLoadInTheGame) {
    testing_support::TempDir dir;
    clipgen::Stereo out;
    std::string error;
    ASSERT_TRUE(clipgen::Render(J(R"({"voices": [{"wave": "noise", "length": 0.3, "filter": {"type": "bandpass", "cutoff": 900}}]})"),
                                out, error));
    ASSERT_TRUE(clipgen::WriteWav(dir.path() + "/garrakskill2.wav", out, error)) << error;
    ASSERT_TRUE(clipgen::WritePlot(dir.path() + "/garrakskill2.png", out, error)) << error;
    rt::AudioDevice::Shutdown();
    rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
    auto clip = rt::AudioClip::Load(dir.path() + "/garrakskill2.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "garrakskill2");
    EXPECT_NEAR(clip->duration(), static_cast<float>(out.frames()) / out.sampleRate, 1e-3f);
    rt::AudioDevice::Shutdown();
}

}  // namespace
