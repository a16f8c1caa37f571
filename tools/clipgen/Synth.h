#pragma once
// The clip synthesiser: recipes (JSON, see content/sound/README.md) become
// stereo 16-bit sample buffers. Voices are oscillators or noise with pitch
// and filter sweeps, ADSR envelopes, FM, unison, vibrato and tremolo; a music
// section sequences voices over chords, arpeggios, bass lines, drum patterns
// and melodies; a small reverb and peak normalisation finish the clip.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace clipgen {

using Json = nlohmann::ordered_json;

struct Stereo {
    std::vector<float> left, right;
    int sampleRate = 44100;
    std::size_t frames() const { return left.size(); }
};

// Renders a recipe. False with a reason naming the offending key.
bool Render(const Json& recipe, Stereo& out, std::string& error);

// 16-bit stereo PCM WAV.
bool WriteWav(const std::string& path, const Stereo& clip, std::string& error);

// Waveform (top) and spectrogram (bottom, log frequency) as a PNG.
bool WritePlot(const std::string& path, const Stereo& clip, std::string& error);

// Frequency of a note name ("A4", "C#5", "Eb3") or a number of hertz as text.
bool NoteFrequency(const std::string& name, float& hz);

}  // namespace clipgen
