/*
 * Turns a JSON recipe into a stereo clip, and writes a clip as a WAV file or as a PNG with its
 * waveform and spectrogram. Render parses voices and music parts and adds their notes into float
 * buffers, then applies reverb, an offset filter, and peak scaling with fades, in that order.
 * Samples may go beyond 1 until that last scaling. Parsers return false with a message, and
 * callers put the path of the bad entry in front of it. One random generator in Context serves
 * noise and timing jitter, so reordering voices or parts changes how those sound.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace clipgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- voices ----------------------------------------------------------------

enum class Wave { Sine, Triangle, Square, Saw, Noise, Pulse };
// None makes RenderNote skip the filter altogether.
enum class FilterType { None, Lowpass, Highpass, Bandpass };

// Times are in seconds from the start of the voice, and amp multiplies the voice's own amp.
struct Note {
    double start = 0.0;
    double length = 0.0;
    double freq = 0.0;
    double amp = 1.0;
};

// One sound as parsed from a recipe. The defaults below apply to keys left out, and several use
// zero or a negative value to mean "off".
struct Voice {
    Wave wave = Wave::Sine;
    double start = 0.0, length = 0.2, amp = 1.0;
    // A freqEnd of 0 means no glide. A pitchTime of 0 makes the glide last the whole note.
    double freq = 440.0, freqEnd = 0.0, pitchTime = 0.0;
    // -1 is left, 0 the centre and 1 right.
    double pan = 0.0;
    // Attack, decay and release are seconds; sustain is a level. Release is added after the note's
    // length rather than taken out of it.
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    FilterType filter = FilterType::None;
    // A cutoffEnd of 0 keeps the cutoff fixed.
    double cutoff = 2000.0, cutoffEnd = 0.0, q = 0.707;
    double vibRate = 0.0, vibDepth = 0.0;  // depth in semitones
    double tremRate = 0.0, tremDepth = 0.0;
    // A ratio of 0 turns FM off. A negative fmIndexEnd holds the index at fmIndex, which leaves 0
    // usable as a real end value.
    double fmRatio = 0.0, fmIndex = 0.0, fmIndexEnd = -1.0;
    // Read by the pulse wave only; the square wave uses 0.5.
    double duty = 0.5;
    int unison = 1;
    double detune = 0.0;  // cents between the outer unison voices
    double noise = 0.0;   // noise mixed into a tone, 0-1
    double drive = 0.0;   // soft saturation amount
    // When empty, the voice plays once with its own freq and length.
    std::vector<Note> notes;
};

// What the parsers and renderers share during one Render call. instruments points into the
// caller's recipe, so the recipe must outlive it. The fixed seed makes the same build draw the
// same random numbers on each run.
struct Context {
    int sampleRate = 44100;
    const Json* instruments = nullptr;
    std::mt19937 rng{12345};
};

// A missing key is a success that leaves out untouched, which is how the callers' defaults
// survive. A key of the wrong type fails and names only the key.
bool Num(const Json& j, const char* key, double& out, std::string& error) {
    if (!j.contains(key)) return true;
    // The comma expression sets the message and then yields false. The same form is used for
    // errors throughout.
    if (!j[key].is_number()) return error = std::string(key) + " must be a number", false;
    out = j[key].get<double>();
    return true;
}

// An unknown name returns false and leaves w as it was.
bool ParseWave(const std::string& s, Wave& w) {
    static const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},   {"triangle", Wave::Triangle},
                                                       {"square", Wave::Square}, {"saw", Wave::Saw},
                                                       {"noise", Wave::Noise}, {"pulse", Wave::Pulse}};
    auto it = kWaves.find(s);
    if (it == kWaves.end()) return false;
    w = it->second;
    return true;
}

// A number is taken as hertz and must be above zero; a string goes to NoteFrequency. The positive
// result matters because glides divide by the frequency.
bool ParseFreq(const Json& j, double& out) {
    if (j.is_number()) {
        out = j.get<double>();
        return out > 0.0;
    }
    if (j.is_string()) {
        float hz = 0.0f;
        if (!NoteFrequency(j.get<std::string>(), hz)) return false;
        out = hz;
        return true;
    }
    return false;
}

// A new voice key must be listed here as well as parsed, or ParseVoice rejects it. "comment" is
// accepted and ignored.
const char* const kVoiceKeys[] = {"instrument", "wave",    "start",   "length",   "amp",       "freq",     "freqEnd",
                                  "pitchTime",  "pan",     "attack",  "decay",    "sustain",   "release",  "filter",
                                  "vibrato",    "tremolo", "fm",      "duty",     "unison",    "detune",   "noise",
                                  "drive",      "notes",   "comment"};

// Fills v from a voice object, optionally laid over a named instrument. On failure v may be partly
// filled, so callers drop it.
bool ParseVoice(const Json& in, Context& ctx, Voice& v, std::string& error) {
    if (!in.is_object()) return error = "a voice must be an object", false;
    Json j = in;
    if (in.contains("instrument")) {
        if (!in["instrument"].is_string()) return error = "instrument must be a name", false;
        const std::string name = in["instrument"].get<std::string>();
        if (!ctx.instruments || !ctx.instruments->contains(name)) return error = "instrument " + name + " is not defined", false;
        // The instrument is copied and the voice merged over it. Nested objects merge key by key:
        // a lowpass filter with cutoff 800, overlaid by {"filter":{"cutoff":400}}, stays a lowpass
        // at 400. Lists such as notes are replaced whole, and a null removes the key.
        j = (*ctx.instruments)[name];
        j.merge_patch(in);
    }
    // Checked after the merge, so a misspelt key in the instrument is caught too. Only top-level
    // keys are compared.
    for (const auto& [key, value] : j.items()) {
        (void)value;
        bool known = false;
        for (const char* k : kVoiceKeys) known = known || key == k;
        if (!known) return error = "unknown key " + key, false;
    }
    if (j.contains("wave")) {
        if (!j["wave"].is_string() || !ParseWave(j["wave"].get<std::string>(), v.wave)) {
            return error = "wave must be sine, triangle, square, saw, pulse or noise", false;
        }
    }
    if (j.contains("freq") && !ParseFreq(j["freq"], v.freq)) return error = "freq must be hertz or a note name", false;
    if (j.contains("freqEnd") && !ParseFreq(j["freqEnd"], v.freqEnd)) return error = "freqEnd must be hertz or a note name", false;
    // Evaluation stops at the first bad value, so the message names that key.
    if (!Num(j, "start", v.start, error) || !Num(j, "length", v.length, error) || !Num(j, "amp", v.amp, error) ||
        !Num(j, "pitchTime", v.pitchTime, error) || !Num(j, "pan", v.pan, error) ||
        !Num(j, "attack", v.attack, error) || !Num(j, "decay", v.decay, error) ||
        !Num(j, "sustain", v.sustain, error) || !Num(j, "release", v.release, error) ||
        !Num(j, "duty", v.duty, error) || !Num(j, "detune", v.detune, error) || !Num(j, "noise", v.noise, error) ||
        !Num(j, "drive", v.drive, error)) {
        return false;
    }
    if (j.contains("unison")) {
        // The integer test comes first, so 2.5 is refused rather than cut down to 2.
        if (!j["unison"].is_number_integer() || j["unison"].get<int>() < 1 || j["unison"].get<int>() > 7) {
            return error = "unison must be 1-7", false;
        }
        v.unison = j["unison"].get<int>();
    }
    // RenderNote turns these times into unsigned frame counts, where a negative value has no
    // meaning.
    if (v.length < 0 || v.attack < 0 || v.decay < 0 || v.release < 0 || v.start < 0) {
        return error = "times must be >= 0", false;
    }
    if (j.contains("filter")) {
        const Json& f = j["filter"];
        if (!f.is_object() || !f.contains("type") || !f["type"].is_string()) return error = "filter needs a type", false;
        const std::string t = f["type"].get<std::string>();
        if (t == "lowpass") v.filter = FilterType::Lowpass;
        else if (t == "highpass") v.filter = FilterType::Highpass;
        else if (t == "bandpass") v.filter = FilterType::Bandpass;
        else return error = "filter.type must be lowpass, highpass or bandpass", false;
        if (!Num(f, "cutoff", v.cutoff, error) || !Num(f, "cutoffEnd", v.cutoffEnd, error) || !Num(f, "q", v.q, error)) {
            error = "filter." + error;
            return false;
        }
        // The cutoff is the divisor in a sweep and q the divisor in the filter's coefficients, so
        // neither may be zero.
        if (v.cutoff <= 0 || v.q <= 0) return error = "filter.cutoff and filter.q must be > 0", false;
    }
    if (j.contains("vibrato")) {
        const Json& f = j["vibrato"];
        if (!Num(f, "rate", v.vibRate, error) || !Num(f, "depth", v.vibDepth, error)) return error = "vibrato." + error, false;
    }
    if (j.contains("tremolo")) {
        const Json& f = j["tremolo"];
        if (!Num(f, "rate", v.tremRate, error) || !Num(f, "depth", v.tremDepth, error)) return error = "tremolo." + error, false;
    }
    if (j.contains("fm")) {
        const Json& f = j["fm"];
        if (!Num(f, "ratio", v.fmRatio, error) || !Num(f, "index", v.fmIndex, error) ||
            !Num(f, "indexEnd", v.fmIndexEnd, error)) {
            return error = "fm." + error, false;
        }
    }
    if (j.contains("notes")) {
        const Json& list = j["notes"];
        if (!list.is_array()) return error = "notes must be a list of [note, start, length, amp?]", false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& n = list[i];
            Note note;
            // The size is tested before the entries are read, and the fourth only if present. A
            // note such as ["A4", 0.5, 0.25] keeps the default amp of 1.
            if (!n.is_array() || n.size() < 3 || !ParseFreq(n[0], note.freq) || !n[1].is_number() || !n[2].is_number() ||
                (n.size() > 3 && !n[3].is_number())) {
                return error = "notes[" + std::to_string(i) + "] must be [note, start, length, amp?]", false;
            }
            note.start = n[1].get<double>();
            note.length = n[2].get<double>();
            if (n.size() > 3) note.amp = n[3].get<double>();
            v.notes.push_back(note);
        }
    }
    return true;
}

// Rounds off a jump at phase 0 to reduce aliasing. t is the phase from 0 to 1 and dt the phase
// step per sample; only the samples within one step of the jump get a correction. It rises toward
// 1 just before the jump, is -1 at it, and returns to 0 one step later.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Second-order filter. Set changes only the coefficients and leaves the history alone, so a cutoff
// can move during a note without restarting the filter.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void Set(FilterType type, double fc, double q, double sr) {
        // Stays clear of half the sample rate, where the formulas break down. At 44100 Hz the
        // highest cutoff is 19845 Hz.
        fc = std::clamp(fc, 20.0, sr * 0.45);
        const double w0 = 2.0 * kPi * fc / sr;
        const double cs = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
        // The coefficients are divided by a0 here, so Run needs no division per sample.
        const double a0 = 1.0 + alpha;
        switch (type) {
            case FilterType::Lowpass:
                b0 = (1 - cs) / 2 / a0, b1 = (1 - cs) / a0, b2 = (1 - cs) / 2 / a0;
                break;
            case FilterType::Highpass:
                b0 = (1 + cs) / 2 / a0, b1 = -(1 + cs) / a0, b2 = (1 + cs) / 2 / a0;
                break;
            case FilterType::Bandpass:
                b0 = alpha / a0, b1 = 0, b2 = -alpha / a0;
                break;
            case FilterType::None: b0 = 1, b1 = 0, b2 = 0; break;
        }
        a1 = -2 * cs / a0;
        a2 = (1 - alpha) / a0;
    }
    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The order matters: each older value is saved before the newer one overwrites it.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

double Envelope(const Voice& v, double t, double gate) {
    auto held = [&](double u) {
        if (u < v.attack) return v.attack > 0 ? u / v.attack : 1.0;
        u -= v.attack;
        if (u < v.decay) {
            const double x = u / v.decay;
            // An exponential curve scaled to reach exactly 1 at the end of the decay, so there is
            // no step into the sustain. Halfway through, k is about 0.92, which for sustain 0.7
            // gives a level near 0.72.
            const double k = (1.0 - std::exp(-5.0 * x)) / (1.0 - std::exp(-5.0));
            return 1.0 - (1.0 - v.sustain) * k;
        }
        return v.sustain;
    };
    if (t < gate) return held(t);
    const double level = held(gate);
    if (v.release <= 0) return 0.0;
    const double x = (t - gate) / v.release;
    if (x >= 1.0) return 0.0;
    return level * std::pow(1.0 - x, 2.0);
}

// Length with the release tail, without the start time or the separate notes.
double Duration(const Voice& v) { return v.length + v.release; }

// Adds one note of a voice to the buffer.
void RenderNote(const Voice& v, double start, double length, double freq, double ampScale, Context& ctx, Stereo& out) {
    const double sr = ctx.sampleRate;
    // A negative start is moved to 0. A start of 0.5 s at 44100 Hz gives first = 22050, and a
    // length of 0.2 with release 0.1 gives count = 13230.
    const std::size_t first = static_cast<std::size_t>(std::max(0.0, start) * sr);
    const std::size_t count = static_cast<std::size_t>((length + v.release) * sr);
    // The buffer only grows, and samples are added to what is there, so notes may come in any time
    // order and overlap.
    if (out.left.size() < first + count) {
        out.left.resize(first + count, 0.0f);
        out.right.resize(first + count, 0.0f);
    }
    std::uniform_real_distribution<double> uni(-1.0, 1.0);
    std::vector<double> phase(static_cast<std::size_t>(v.unison), 0.0), modPhase(phase.size(), 0.0);
    // Spreads the starting phases so unison voices do not begin in step with each other.
    for (std::size_t u = 0; u < phase.size(); ++u) phase[u] = (u * 0.37);
    Biquad filt;
    const double freqEnd = v.freqEnd;
    // The floor of one millisecond avoids dividing by zero for a note of no length.
    const double pitchTime = v.pitchTime > 0 ? v.pitchTime : std::max(length, 1e-3);
    const double total = length + v.release;
    // Equal-power panning: the squares of the two gains add up to 1. The centre gives about 0.707
    // on both sides.
    const double gL = std::cos((v.pan + 1.0) * kPi / 4.0), gR = std::sin((v.pan + 1.0) * kPi / 4.0);
    double lowNoise = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sr;
        const double env = Envelope(v, t, length);
        // Ends early once the release has died away. The time test is needed because the envelope
        // is also 0 on the first sample of an attack.
        if (env <= 0.0 && t > length) break;
        double f = freq;
        // Glides by equal ratios, as pitch is heard, then holds. From 880 to 220 Hz over 0.2 s it
        // passes 440 Hz at 0.1 s.
        if (v.freqEnd > 0) f = freq * std::pow(freqEnd / freq, std::min(t / pitchTime, 1.0));
        // A depth of 1 bends the pitch up and down by one semitone, a factor of about 1.059.
        if (v.vibDepth != 0.0) f *= std::pow(2.0, v.vibDepth * std::sin(2.0 * kPi * v.vibRate * t) / 12.0);
        double s = 0.0;
        // Pure noise has no pitch, so it skips the oscillators, unison and noise mix, but still
        // goes through the filter, drive and envelope below.
        if (v.wave == Wave::Noise) {
            s = uni(ctx.rng);
        } else {
            for (std::size_t u = 0; u < phase.size(); ++u) {
                // Runs from -0.5 to 0.5 across the voices. Three voices with detune 20 sit at -10,
                // 0 and 10 cents.
                const double spread = phase.size() > 1 ? (static_cast<double>(u) / (phase.size() - 1) - 0.5) : 0.0;
                const double fu = f * std::pow(2.0, spread * v.detune / 1200.0);
                const double dt = fu / sr;
                double p = phase[u];
                double x = 0.0;
                // FM takes the place of the chosen wave: a sine whose phase is pushed by a second
                // sine running at ratio times its frequency. The index moves in a straight line
                // over length plus release.
                if (v.fmRatio > 0.0) {
                    const double idxEnd = v.fmIndexEnd >= 0 ? v.fmIndexEnd : v.fmIndex;
                    const double idx = v.fmIndex + (idxEnd - v.fmIndex) * std::min(t / std::max(total, 1e-3), 1.0);
                    x = std::sin(2.0 * kPi * p + idx * std::sin(2.0 * kPi * modPhase[u]));
                    modPhase[u] += fu * v.fmRatio / sr;
                    modPhase[u] -= std::floor(modPhase[u]);
                } else {
                    switch (v.wave) {
                        case Wave::Sine: x = std::sin(2.0 * kPi * p); break;
                        // Goes from 1 at phase 0 to -1 at 0.5 and back. It has corners but no
                        // jumps, so PolyBlep is not used.
                        case Wave::Triangle: x = 4.0 * std::abs(p - 0.5) - 1.0; break;
                        // At the wrap the correction brings both ends of the ramp to 0, in place
                        // of a jump from 1 to -1.
                        case Wave::Saw: x = 2.0 * p - 1.0 - PolyBlep(p, dt); break;
                        case Wave::Square:
                        case Wave::Pulse: {
                            const double duty = v.wave == Wave::Square ? 0.5 : std::clamp(v.duty, 0.05, 0.95);
                            x = p < duty ? 1.0 : -1.0;
                            // A pulse jumps twice: up at phase 0 and down at duty. The second call
                            // shifts the phase so that duty maps to 0, and subtracts because that
                            // jump goes the other way.
                            x += PolyBlep(p, dt);
                            x -= PolyBlep(std::fmod(p + 1.0 - duty, 1.0), dt);
                            // With duty 0.25 the mean is 0.25 - 0.75 = -0.5, and taking that away
                            // centres the wave on zero.
                            x -= 2.0 * duty - 1.0;  // a narrow pulse carries an offset
                            break;
                        }
                        case Wave::Noise: break;
                    }
                }
                s += x;
                phase[u] = p + dt - std::floor(p + dt);
            }
            // Detuned voices add up roughly like unrelated signals, so the square root keeps
            // loudness about level as their number grows. Dividing by the count would make wide
            // unison quieter.
            s /= std::sqrt(static_cast<double>(phase.size()));
            if (v.noise > 0.0) {
                // A running average that dulls the noise before it is crossfaded with the tone.
                // The factor 2 below makes up for some of the level the averaging loses.
                lowNoise = 0.7 * lowNoise + 0.3 * uni(ctx.rng);
                s = s * (1.0 - v.noise) + lowNoise * v.noise * 2.0;
            }
        }
        if (v.filter != FilterType::None) {
            // Coefficients are renewed every 32 samples, about 0.7 ms at 44100 Hz, to save the
            // trigonometry. Sample 0 is included, so the filter is set before its first Run.
            if (i % 32 == 0) {
                double fc = v.cutoff;
                if (v.cutoffEnd > 0) fc = v.cutoff * std::pow(v.cutoffEnd / v.cutoff, std::min(t / std::max(total, 1e-3), 1.0));
                filt.Set(v.filter, fc, v.q, sr);
            }
            s = filt.Run(s);
        }
        // The division keeps an input of 1 at 1, so drive thickens quieter samples. With drive 2,
        // 0.5 becomes tanh(1.5) / tanh(3), about 0.91.
        if (v.drive > 0.0) s = std::tanh(s * (1.0 + v.drive)) / std::tanh(1.0 + v.drive);
        double amp = v.amp * ampScale * env;
        // Tremolo only lowers the level: depth 0.4 moves the factor between 0.6 and 1.
        if (v.tremDepth > 0.0) amp *= 1.0 - v.tremDepth * (0.5 + 0.5 * std::sin(2.0 * kPi * v.tremRate * t));
        out.left[first + i] += static_cast<float>(s * amp * gL);
        out.right[first + i] += static_cast<float>(s * amp * gR);
    }
}

// With a notes list, the voice's own length and freq are not used; each entry brings its own and
// shares the remaining settings, such as glide and filter.
void RenderVoice(const Voice& v, double offset, Context& ctx, Stereo& out) {
    if (v.notes.empty()) {
        RenderNote(v, offset + v.start, v.length, v.freq, 1.0, ctx, out);
        return;
    }
    for (const Note& n : v.notes) RenderNote(v, offset + v.start + n.start, n.length, n.freq, n.amp, ctx, out);
}

// ---- music -----------------------------------------------------------------

bool ParseChord(const std::string& sym, int& rootPc, std::vector<int>& intervals) {
    if (sym.empty()) return false;
    // Semitones above C, indexed by letter from A, so A is 9 and C is 0.
    static const int kPc[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char c = sym[0];
    if (c < 'A' || c > 'G') return false;
    rootPc = kPc[c - 'A'];
    std::size_t i = 1;
    if (i < sym.size() && (sym[i] == '#' || sym[i] == 'b')) {
        rootPc += sym[i] == '#' ? 1 : -1;
        ++i;
    }
    // Wraps the accidental back into one octave: Cb gives -1, which becomes 11. Bbm7 gives root 10
    // with intervals 0, 3, 7 and 10.
    rootPc = (rootPc + 12) % 12;
    const std::string q = sym.substr(i);
    // The text after the root must match one of these exactly, and an empty rest means a major
    // triad. The 14 in add9 is a ninth, one octave above the second.
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},          {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},   {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},    {"sus2", {0, 2, 7}},     {"sus4", {0, 5, 7}},    {"add9", {0, 4, 7, 14}},
        {"dim", {0, 3, 6}},       {"madd9", {0, 3, 7, 14}}, {"6", {0, 4, 7, 9}},    {"m6", {0, 3, 7, 9}},
    };
    auto it = kQualities.find(q);
    if (it == kQualities.end()) return false;
    intervals = it->second;
    return true;
}

// Note 69 is the A at 440 Hz, and 12 steps double the frequency.
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Plays the parts over a sequence of chords, one per bar. length returns the bars alone, while out
// may run longer because of release tails. A failure can leave out partly filled.
bool RenderMusic(const Json& m, Context& ctx, Stereo& out, double& length, bool& loop, std::string& error) {
    double bpm = 100, beatsPerBar = 4;
    if (!Num(m, "bpm", bpm, error) || !Num(m, "beatsPerBar", beatsPerBar, error)) return error = "music." + error, false;
    if (bpm <= 0 || beatsPerBar <= 0) return error = "music.bpm and music.beatsPerBar must be > 0", false;
    loop = m.contains("loop") && m["loop"].is_boolean() && m["loop"].get<bool>();
    if (!m.contains("chords") || !m["chords"].is_array() || m["chords"].empty()) {
        return error = "music.chords must list one chord per bar", false;
    }
    struct Chord {
        int root;
        std::vector<int> iv;
    };
    std::vector<Chord> chords;
    for (std::size_t i = 0; i < m["chords"].size(); ++i) {
        Chord c;
        if (!m["chords"][i].is_string() || !ParseChord(m["chords"][i].get<std::string>(), c.root, c.iv)) {
            return error = "music.chords[" + std::to_string(i) + "] is not a chord symbol", false;
        }
        chords.push_back(c);
    }
    // At 120 bpm with 4 beats a bar, beat is 0.5 s and bar 2 s, so eight chords give a length of
    // 16 s.
    const double beat = 60.0 / bpm, bar = beat * beatsPerBar;
    const int bars = static_cast<int>(chords.size());
    length = bars * bar;
    if (!m.contains("parts") || !m["parts"].is_array()) return error = "music.parts must be a list", false;
    // A looping piece is played twice and its second pass kept, so the tails
    // of the last bar ring on into the first when it loops.
    const int passes = loop ? 2 : 1;
    for (std::size_t pi = 0; pi < m["parts"].size(); ++pi) {
        const Json& p = m["parts"][pi];
        const std::string at = "music.parts[" + std::to_string(pi) + "]";
        if (!p.is_object() || !p.contains("type") || !p["type"].is_string() || !p.contains("voice")) {
            return error = at + " needs a type and a voice", false;
        }
        Voice v;
        if (!ParseVoice(p["voice"], ctx, v, error)) return error = at + ".voice: " + error, false;
        const std::string type = p["type"].get<std::string>();
        // Which of these count depends on the type: chord uses octave, every and gate; arp uses
        // octave, steps and gate; melody uses gate. humanize and amp act on all four types. every
        // is in beats, steps is per bar, and gate is the fraction of a step that sounds.
        double octave = 4, every = beatsPerBar, steps = 8, gate = 0.9, humanize = 0.0, amp = 1.0;
        int fromBar = 0, toBar = bars;
        if (!Num(p, "octave", octave, error) || !Num(p, "every", every, error) || !Num(p, "steps", steps, error) ||
            !Num(p, "gate", gate, error) || !Num(p, "humanize", humanize, error) || !Num(p, "amp", amp, error)) {
            return error = at + "." + error, false;
        }
        if (p.contains("bars")) {
            const Json& b = p["bars"];
            if (!b.is_array() || b.size() != 2 || !b[0].is_number_integer() || !b[1].is_number_integer()) {
                return error = at + ".bars must be [from, to)", false;
            }
            // The range leaves out its end and is cut to the piece: [2, 20] in eight bars plays
            // bars 2 to 7. An end before the start plays nothing.
            fromBar = std::clamp(b[0].get<int>(), 0, bars);
            toBar = std::clamp(b[1].get<int>(), fromBar, bars);
        }
        std::uniform_real_distribution<double> jitter(-1.0, 1.0);
        // Common path for all part types. humanize shifts a hit by up to that many seconds either
        // way and varies its level by up to 15 percent. At 0 no random numbers are drawn, so noise
        // voices rendered later are unaffected.
        auto hit = [&](double t, double len, double hz, double a) {
            const double dt = humanize > 0 ? humanize * jitter(ctx.rng) : 0.0;
            const double da = humanize > 0 ? 1.0 + 0.15 * jitter(ctx.rng) : 1.0;
            RenderNote(v, std::max(0.0, t + dt), len, hz, a * amp * da, ctx, out);
        };
        for (int pass = 0; pass < passes; ++pass) {
            const double base = pass * length;
            if (type == "chord") {
                if (every <= 0) return error = at + ".every must be > 0", false;
                for (int b = fromBar; b < toBar; ++b) {
                    // The small margin stops rounding in repeated additions from adding a strike
                    // on the bar line. With every = 1.5 in a 4-beat bar the strikes fall on 0, 1.5
                    // and 3.
                    for (double bt = 0; bt < beatsPerBar - 1e-9; bt += every) {
                        const Chord& c = chords[static_cast<std::size_t>(b)];
                        for (int iv : c.iv) {
                            // Octave 4 with root C gives 12 * 5 + 0 = 60, middle C. The level is
                            // shared out by the square root of the number of tones, so larger
                            // chords are not much louder.
                            hit(base + b * bar + bt * beat, every * beat * gate, MidiToHz(12 * (octave + 1) + c.root + iv),
                                1.0 / std::sqrt(static_cast<double>(c.iv.size())));
                        }
                    }
                }
            } else if (type == "arp") {
                if (!p.contains("pattern") || !p["pattern"].is_array() || p["pattern"].empty() || steps <= 0) {
                    return error = at + ".pattern must list chord-tone indices (-1 rests)", false;
                }
                const Json& pat = p["pattern"];
                const double step = bar / steps;
                for (int b = fromBar; b < toBar; ++b) {
                    const Chord& c = chords[static_cast<std::size_t>(b)];
                    const int n = static_cast<int>(c.iv.size());
                    for (int s = 0; s < static_cast<int>(steps); ++s) {
                        // The pattern repeats within the bar and starts over at the next one.
                        // Three entries over 8 steps play 0 1 2 0 1 2 0 1.
                        const Json& k = pat[static_cast<std::size_t>(s) % pat.size()];
                        if (!k.is_number_integer()) return error = at + ".pattern entries must be integers", false;
                        const int idx = k.get<int>();
                        if (idx < 0) continue;
                        // Indices beyond the chord's tones continue an octave higher. For C major
                        // at octave 4, index 4 takes tone 1 (4 semitones) plus 12, giving 60 + 4 +
                        // 12 = 76.
                        const double midi = 12 * (octave + 1) + c.root + c.iv[static_cast<std::size_t>(idx % n)] + 12 * (idx / n);
                        // Every fourth step is played louder to mark the pulse.
                        const double accent = s % 4 == 0 ? 1.0 : 0.8;
                        hit(base + b * bar + s * step, step * gate, MidiToHz(midi), accent);
                    }
                }
            } else if (type == "drum") {
                if (!p.contains("pattern") || !p["pattern"].is_string() || p["pattern"].get<std::string>().empty()) {
                    return error = at + ".pattern must be a step string like \"x...x...\"", false;
                }
                const std::string pat = p["pattern"].get<std::string>();
                // The string always fills one bar, so its length sets the step: 16 characters in a
                // 2 s bar are 0.125 s apart.
                const double step = bar / static_cast<double>(pat.size());
                for (int b = fromBar; b < toBar; ++b) {
                    for (std::size_t s = 0; s < pat.size(); ++s) {
                        const char ch = pat[s];
                        if (ch != 'x' && ch != 'X' && ch != 'o') continue;
                        // X is an accent, x a normal hit and o a soft one; other characters rest.
                        // Pitch and length come from the voice, not from the chords or gate.
                        hit(base + b * bar + s * step, v.length, v.freq, ch == 'X' ? 1.0 : (ch == 'o' ? 0.45 : 0.75));
                    }
                }
            } else if (type == "melody") {
                if (!p.contains("notes") || !p["notes"].is_string()) {
                    return error = at + ".notes must be text like \"E5:1 G5:0.5 r:0.5\"", false;
                }
                std::istringstream in(p["notes"].get<std::string>());
                std::string tok;
                double t = base + fromBar * bar;
                const double end = base + toBar * bar;
                // Stops at the end of the bar range and leaves further tokens unread. A note that
                // starts before the end may still ring past it.
                while (in >> tok && t < end - 1e-9) {
                    // A token is name:beats with an optional level, as in E5:1:0.8; the name r is
                    // a rest.
                    const auto c1 = tok.find(':');
                    if (c1 == std::string::npos) return error = at + ".notes: token " + tok + " needs :beats", false;
                    const std::string name = tok.substr(0, c1);
                    const std::string rest = tok.substr(c1 + 1);
                    const auto c2 = rest.find(':');
                    double beats = 0.0, a = 1.0;
                    try {
                        // Without a second colon c2 is npos, and substr then takes the whole
                        // remainder. stod throws on text that is not a number, which the catch
                        // turns into an error message.
                        beats = std::stod(rest.substr(0, c2));
                        if (c2 != std::string::npos) a = std::stod(rest.substr(c2 + 1));
                    } catch (...) {
                        return error = at + ".notes: bad duration in " + tok, false;
                    }
                    if (beats <= 0) return error = at + ".notes: bad duration in " + tok, false;
                    if (name != "r") {
                        float hz = 0.0f;
                        if (!NoteFrequency(name, hz)) return error = at + ".notes: unknown note " + name, false;
                        // Octave shifts written on the part move the whole line.
                        double shift = 0.0;
                        if (!Num(p, "transpose", shift, error)) return error = at + "." + error, false;
                        // The gate shortens only what sounds. Time moves on below by the full
                        // number of beats, so the rhythm stays in place.
                        hit(t, beats * beat * gate, hz * std::pow(2.0, shift / 12.0), a);
                    }
                    t += beats * beat;
                }
            } else {
                return error = at + ".type must be chord, arp, drum or melody", false;
            }
        }
    }
    if (loop) {
        // Keep the second pass, with the first pass's tails in it.
        const std::size_t n = static_cast<std::size_t>(length * ctx.sampleRate);
        out.left.resize(2 * n, 0.0f);
        out.right.resize(2 * n, 0.0f);
        // Tails past the second pass wrap to its start.
        // (Already rendered beyond 2n? resize above truncated them; they were
        // the same as the first pass's tails, which the second pass holds.)
        Stereo kept;
        // For a 16 s piece at 44100 Hz, n is 705600, and frames 705600 to 1411199 become the clip.
        kept.left.assign(out.left.begin() + static_cast<std::ptrdiff_t>(n), out.left.end());
        kept.right.assign(out.right.begin() + static_cast<std::ptrdiff_t>(n), out.right.end());
        out.left = std::move(kept.left);
        out.right = std::move(kept.right);
    }
    return true;
}

// ---- reverb ----------------------------------------------------------------

struct Comb {
    // Delay line whose size is the delay in samples. It must not be empty, since Run takes the
    // index modulo its size.
    std::vector<float> buf;
    std::size_t i = 0;
    float store = 0.0f;
    // Returns the sample written one full buffer ago and feeds a smoothed copy of it back in.
    // Higher damp makes the echoes lose treble faster, and feedback must stay below 1 for them to
    // die out.
    float Run(float x, float feedback, float damp) {
        float y = buf[i];
        store = y * (1.0f - damp) + store * damp;
        buf[i] = x + store * feedback;
        i = (i + 1) % buf.size();
        return y;
    }
};
struct Allpass {
    std::vector<float> buf;
    std::size_t i = 0;
    // Spreads the comb echoes out in time, so the tail sounds less like separate repeats.
    float Run(float x) {
        float b = buf[i];
        float y = -x + b;
        buf[i] = x + b * 0.5f;
        i = (i + 1) % buf.size();
        return y;
    }
};

// Replaces the clip with a blend of itself and a reverb of its mono mix. The length stays the
// same, so the caller must have made room for the tail beforehand.
void Reverb(Stereo& s, double mix, double room, double damp, bool loop) {
    // The delays below are in samples at 44100 Hz and are scaled to last as long at other rates:
    // 1116 becomes 558 at 22050 Hz.
    const double scale = s.sampleRate / 44100.0;
    auto make = [&](int spread) {
        std::vector<Comb> combs;
        // Six unequal delays, so their echoes seldom fall together and ring as one pitch.
        for (int d : {1116, 1188, 1277, 1356, 1422, 1491}) combs.push_back({std::vector<float>(static_cast<std::size_t>((d + spread) * scale), 0.0f)});
        std::vector<Allpass> aps;
        for (int d : {556, 441, 341}) aps.push_back({std::vector<float>(static_cast<std::size_t>((d + spread) * scale), 0.0f)});
        return std::make_pair(combs, aps);
    };
    // Feedback runs from 0.7 to 0.98, so the echoes fade even at the largest room. A room of 0.5
    // gives 0.84.
    const float fb = static_cast<float>(0.7 + 0.28 * std::clamp(room, 0.0, 1.0));
    const float dp = static_cast<float>(std::clamp(damp, 0.0, 1.0));
    // Taken before the channel loop, which overwrites the left channel first; the right reverb
    // would otherwise be fed the finished left side. The factor 0.2 makes up for summing six
    // combs.
    std::vector<float> mono(s.frames());
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (s.left[i] + s.right[i]) * 0.2f;
    for (int ch = 0; ch < 2; ++ch) {
        // The right channel's delays are 23 samples longer, so the two tails differ and the reverb
        // sounds wide.
        auto [combs, aps] = make(ch == 0 ? 0 : 23);
        std::vector<float>& x = ch == 0 ? s.left : s.right;
        const std::vector<float> dry = x;
        // A looping clip is run through twice so its reverb tail wraps around.
        const int rounds = loop ? 2 : 1;
        std::vector<float> wet(x.size(), 0.0f);
        for (int r = 0; r < rounds; ++r) {
            for (std::size_t i = 0; i < x.size(); ++i) {
                const float in = mono[i];
                float acc = 0.0f;
                for (auto& c : combs) acc += c.Run(in, fb, dp);
                for (auto& a : aps) acc = a.Run(acc);
                // Only the last round is kept. The delay lines carry over between rounds, so a
                // loop's second round starts with the tail of the first in them.
                if (r == rounds - 1) wet[i] = acc;
            }
        }
        // A mix of 0.25 gives 0.75 of the dry signal plus 0.25 * 3 = 0.75 of the reverb.
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(dry[i] * (1.0 - mix) + wet[i] * mix * 3.0);
    }
}

}  // namespace

// Accepts a note name with an octave, such as F#3, or text starting with a digit, which is read as
// hertz. Recipe frequencies and melody tokens both go through it.
bool NoteFrequency(const std::string& name, float& hz) {
    if (name.empty()) return false;
    if ((name[0] >= '0' && name[0] <= '9')) {
        try {
            hz = std::stof(name);
        } catch (...) {
            return false;
        }
        return hz > 0;
    }
    static const int kPc[] = {9, 11, 0, 2, 4, 5, 7};
    const char c = name[0];
    if (c < 'A' || c > 'G') return false;
    int pc = kPc[c - 'A'];
    std::size_t i = 1;
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        pc += name[i] == '#' ? 1 : -1;
        ++i;
    }
    // The octave is required: "A" alone is refused.
    if (i >= name.size()) return false;
    int octave = 0;
    try {
        std::size_t used = 0;
        octave = std::stoi(name.substr(i), &used);
        // Text left over after the octave, as in "C4x", is an error. A negative octave such as
        // "C-1" is allowed.
        if (used != name.size() - i) return false;
    } catch (...) {
        return false;
    }
    // A4 gives 12 * 5 + 9 = 69, which is 440 Hz. The accidental is not wrapped as in ParseChord,
    // so Cb4 gives 59, correctly just below C4.
    hz = static_cast<float>(MidiToHz(12 * (octave + 1) + pc));
    return true;
}

// Builds the whole clip from a recipe. Errors can arise after out has been cleared and partly
// filled, so it is usable only when the result is true.
bool Render(const Json& recipe, Stereo& out, std::string& error) {
    if (!recipe.is_object()) return error = "a recipe must be a JSON object", false;
    static const char* const kKeys[] = {"comment", "sampleRate", "length", "gain",   "reverb", "voices",
                                        "music",   "instruments", "fadeIn", "fadeOut"};
    // Unknown keys are refused so that a spelling mistake does not silently fall back to a
    // default.
    for (const auto& [key, value] : recipe.items()) {
        (void)value;
        bool known = false;
        for (const char* k : kKeys) known = known || key == k;
        if (!known) return error = "unknown key " + key, false;
    }
    Context ctx;
    // A length of zero or less means the clip is as long as its content.
    double sr = 44100, gain = 0.9, length = -1, fadeIn = 0.002, fadeOut = 0.01;
    if (!Num(recipe, "sampleRate", sr, error) || !Num(recipe, "gain", gain, error) ||
        !Num(recipe, "length", length, error) || !Num(recipe, "fadeIn", fadeIn, error) ||
        !Num(recipe, "fadeOut", fadeOut, error)) {
        return false;
    }
    if (sr < 8000 || sr > 96000) return error = "sampleRate must be 8000-96000", false;
    if (gain <= 0 || gain > 1) return error = "gain must be in (0, 1]", false;
    ctx.sampleRate = static_cast<int>(sr);
    out = Stereo{};
    out.sampleRate = ctx.sampleRate;
    if (recipe.contains("instruments")) {
        if (!recipe["instruments"].is_object()) return error = "instruments must be an object of name to voice", false;
        // Must be set before voices and music are parsed, because both look up instruments by
        // name.
        ctx.instruments = &recipe["instruments"];
    }
    double end = 0.0;
    bool loop = false;
    if (recipe.contains("voices")) {
        const Json& voices = recipe["voices"];
        if (!voices.is_array()) return error = "voices must be a list", false;
        for (std::size_t i = 0; i < voices.size(); ++i) {
            Voice v;
            if (!ParseVoice(voices[i], ctx, v, error)) return error = "voices[" + std::to_string(i) + "]: " + error, false;
            RenderVoice(v, 0.0, ctx, out);
            double last = v.start + Duration(v);
            // Finds the last moment the voice can sound, release included. The notes need not be
            // in time order, so all are checked.
            for (const Note& n : v.notes) last = std::max(last, v.start + n.start + n.length + v.release);
            end = std::max(end, last);
        }
    }
    if (recipe.contains("music")) {
        // Music is rendered into its own buffer because a loop cuts away its first half, which
        // would otherwise take the voices with it.
        Stereo music;
        music.sampleRate = ctx.sampleRate;
        double musicLength = 0.0;
        if (!RenderMusic(recipe["music"], ctx, music, musicLength, loop, error)) return false;
        if (music.left.size() > out.left.size()) {
            out.left.resize(music.left.size(), 0.0f);
            out.right.resize(music.right.size(), 0.0f);
        }
        for (std::size_t i = 0; i < music.left.size(); ++i) {
            out.left[i] += music.left[i];
            out.right[i] += music.right[i];
        }
        // A loop uses the exact length of its bars so that it repeats on the beat; otherwise the
        // release tails count as well.
        end = std::max(end, loop ? musicLength : static_cast<double>(music.left.size()) / sr);
    }
    if (out.left.empty()) return error = "a recipe needs voices or music", false;
    double mix = 0.0, room = 0.5, damp = 0.4;
    if (recipe.contains("reverb")) {
        const Json& r = recipe["reverb"];
        if (!Num(r, "mix", mix, error) || !Num(r, "room", room, error) || !Num(r, "damp", damp, error)) {
            return error = "reverb." + error, false;
        }
        // The default room of 0.5 adds 0.9 s. A loop gets nothing extra, because its tail wraps to
        // the start.
        if (!loop) end += 0.4 + room;  // room for the tail
    }
    // A given length wins over the content, cutting it or padding it with silence. This sizing
    // comes before the reverb, whose tail can only fill frames that exist.
    const std::size_t frames = static_cast<std::size_t>((length > 0 ? length : end) * sr);
    out.left.resize(std::max<std::size_t>(frames, 1), 0.0f);
    out.right.resize(out.left.size(), 0.0f);
    if (mix > 0.0) Reverb(out, mix, room, damp, loop);
    // Block any offset (noise through resonant filters, asymmetric waves).
    for (std::vector<float>* ch : {&out.left, &out.right}) {
        double x1 = 0.0, y1 = 0.0;
        // Sets a high-pass at about 15 Hz, below hearing. At 44100 Hz r is about 0.9979; nearer to
        // 1 it would take longer to settle.
        const double r = 1.0 - 2.0 * kPi * 15.0 / sr;
        for (float& x : *ch) {
            const double y = x - x1 + r * y1;
            x1 = x;
            y1 = y;
            x = static_cast<float>(y);
        }
    }
    // Measured after the offset filter, since that changes the peaks.
    float peak = 0.0f;
    for (std::size_t i = 0; i < out.frames(); ++i) peak = std::max({peak, std::abs(out.left[i]), std::abs(out.right[i])});
    // Also guards the division below against a peak of zero.
    if (peak <= 1e-9f) return error = "the recipe renders silence", false;
    // One factor serves both channels, so panning is kept. With gain 0.9 a peak of 1.8 is halved,
    // and a quiet recipe is raised to the same level.
    const float k = static_cast<float>(gain) / peak;
    const std::size_t n = out.frames();
    // A loop gets no fades, as a dip would be heard at each repeat.
    const std::size_t in = loop ? 0 : static_cast<std::size_t>(fadeIn * sr);
    const std::size_t fo = loop ? 0 : static_cast<std::size_t>(fadeOut * sr);
    for (std::size_t i = 0; i < n; ++i) {
        float g = k;
        if (i < in) g *= static_cast<float>(i) / static_cast<float>(in);
        // Covers the last fo frames. With n = 44100 and fo = 441 the fade starts after frame
        // 43659, and the last frame keeps 1/441 of its level. On a very short clip both fades may
        // overlap and multiply.
        if (fo > 0 && i + fo > n) g *= static_cast<float>(n - i) / static_cast<float>(fo);
        out.left[i] *= g;
        out.right[i] *= g;
    }
    return true;
}

// Writes 16-bit stereo PCM: a 44-byte header, then left and right samples in turn.
bool WriteWav(const std::string& path, const Stereo& clip, std::string& error) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return error = "cannot write " + path, false;
    const std::uint32_t frames = static_cast<std::uint32_t>(clip.frames());
    const std::uint32_t rate = static_cast<std::uint32_t>(clip.sampleRate);
    // Two channels of two bytes each make 4 bytes a frame.
    const std::uint32_t dataBytes = frames * 4;
    auto u32 = [&](std::uint32_t v) {
        // Bytes are laid out low first by hand, as WAV needs, whatever the byte order of the
        // machine.
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        f.write(reinterpret_cast<const char*>(b), 4);
    };
    auto u16 = [&](std::uint16_t v) {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        f.write(reinterpret_cast<const char*>(b), 2);
    };
    f.write("RIFF", 4);
    // The size covers what follows these first 8 bytes: the 36 remaining header bytes plus the
    // samples. One second at 44100 Hz has 176400 data bytes, so 176436 is written.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    // The format block has a fixed order: its size of 16, PCM type 1, 2 channels, sample rate,
    // bytes per second, bytes per frame and bits per sample.
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    std::vector<char> pcm(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            // Without the clamp a sample beyond full scale could wrap to the opposite sign. Full
            // scale maps to 32767 and -32767.
            float x = std::clamp(ch == 0 ? clip.left[i] : clip.right[i], -1.0f, 1.0f);
            const std::int16_t s = static_cast<std::int16_t>(std::lround(x * 32767.0f));
            const std::uint16_t u = static_cast<std::uint16_t>(s);
            pcm[i * 4 + static_cast<std::uint32_t>(ch) * 2] = static_cast<char>(u & 0xff);
            pcm[i * 4 + static_cast<std::uint32_t>(ch) * 2 + 1] = static_cast<char>(u >> 8);
        }
    }
    f.write(pcm.data(), static_cast<std::streamsize>(pcm.size()));
    // A stream stays failed after an error, so this one test also reports failures from the header
    // writes.
    if (!f) return error = "cannot write " + path, false;
    return true;
}

namespace {

// In-place Fourier transform. The size must be a power of two, and the result is not scaled;
// WritePlot does that itself.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the values in bit-reversed order, with j counting in reverse. The i < j test swaps each
    // pair once; for 8 values these are 1 with 4 and 3 with 6.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Joins transforms of half the size into larger ones, doubling until the whole array is done.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * kPi / static_cast<double>(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t j = 0; j < len / 2; ++j) {
                const auto u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

void Heat(double x, unsigned char* rgb) {
    x = std::clamp(x, 0.0, 1.0);
    // black -> blue -> magenta -> orange -> pale yellow
    const double stops[5][3] = {{0, 0, 0}, {20, 30, 140}, {170, 40, 150}, {250, 140, 40}, {255, 250, 190}};
    const double p = x * 4.0;
    // Capped at 3 so that x = 1 still has a next stop to blend with. An x of 0.625 gives p = 2.5,
    // halfway between stops 2 and 3: 210, 90, 95.
    const int i = std::min(3, static_cast<int>(p));
    const double f = p - i;
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<unsigned char>(stops[i][c] + (stops[i + 1][c] - stops[i][c]) * f);
}

}  // namespace

// Draws a 900 by 460 picture with the waveform above the spectrogram, both sharing one time axis.
bool WritePlot(const std::string& path, const Stereo& clip, std::string& error) {
    const int w = 900, waveH = 160, specH = 300, h = waveH + specH;
    std::vector<unsigned char> img(static_cast<std::size_t>(w * h * 3), 16);
    const std::size_t n = clip.frames();
    // Waveform: min/max of the mono mix per column.
    for (int x = 0; x < w; ++x) {
        // The frames that belong to one column, at least one even if the clip has fewer frames
        // than columns. With 44100 frames, column 10 covers 490 up to 539.
        const std::size_t a = n * static_cast<std::size_t>(x) / w, b = std::max(a + 1, n * static_cast<std::size_t>(x + 1) / w);
        // Starting from 0 ties each column to the centre line, so the waveform is filled rather
        // than drawn as an outline.
        float lo = 0, hi = 0;
        for (std::size_t i = a; i < b && i < n; ++i) {
            const float m = 0.5f * (clip.left[i] + clip.right[i]);
            lo = std::min(lo, m), hi = std::max(hi, m);
        }
        // The top row stands for 1 and the bottom row for -1, so the highest sample gives the
        // smaller row number.
        const int y0 = static_cast<int>((0.5f - hi * 0.5f) * (waveH - 1)), y1 = static_cast<int>((0.5f - lo * 0.5f) * (waveH - 1));
        for (int y = 0; y < waveH; ++y) {
            unsigned char* px = &img[static_cast<std::size_t>((y * w + x) * 3)];
            if (y == waveH / 2) px[0] = px[1] = px[2] = 60;
            if (y >= y0 && y <= y1) px[0] = 90, px[1] = 220, px[2] = 140;
        }
    }
    // Spectrogram: 2048-point frames, log frequency 40 Hz .. Nyquist.
    const std::size_t fftN = 2048;
    std::vector<std::complex<double>> buf(fftN);
    const double nyq = clip.sampleRate / 2.0;
    for (int x = 0; x < w; ++x) {
        const std::size_t centre = n * static_cast<std::size_t>(x) / w;
        for (std::size_t i = 0; i < fftN; ++i) {
            // The comparison comes before the subtraction because the indices are unsigned and
            // would wrap below zero. The value n marks a frame outside the clip.
            const std::size_t s = centre + i >= fftN / 2 ? centre + i - fftN / 2 : n;  // before the start reads silence
            // Tapers the frame to zero at both ends, which keeps a tone from smearing across the
            // spectrum.
            const double win = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / (fftN - 1));
            const double v = s < n ? 0.5 * (clip.left[s] + clip.right[s]) : 0.0;
            buf[i] = std::complex<double>(v * win, 0.0);
        }
        Fft(buf);
        for (int y = 0; y < specH; ++y) {
            const double frac = 1.0 - static_cast<double>(y) / (specH - 1);
            const double hz = 40.0 * std::pow(nyq / 40.0, frac);
            // At 44100 Hz, 1000 Hz falls in bin 46 of 1024. The cap holds the top row, exactly at
            // half the sample rate, to the last bin.
            const std::size_t bin = std::min(fftN / 2 - 1, static_cast<std::size_t>(hz / nyq * (fftN / 2)));
            // A full-scale sine reaches about a quarter of the frame size, after half goes to
            // negative frequencies and half to the window, so it reads as 0 dB.
            const double mag = std::abs(buf[bin]) / (fftN / 4.0);
            // The small addition keeps silence finite, at -180 dB.
            const double db = 20.0 * std::log10(mag + 1e-9);
            unsigned char* px = &img[static_cast<std::size_t>(((waveH + y) * w + x) * 3)];
            // Maps -90 to 0 dB onto the colour range: -45 dB gives 0.5, and quieter than -90 stays
            // black.
            Heat((db + 90.0) / 90.0, px);
        }
    }
    // Octave lines at 100 Hz, 1 kHz and 10 kHz.
    for (double hz : {100.0, 1000.0, 10000.0}) {
        // At low sample rates a line can lie above the plotted range, such as 10 kHz in a 16000 Hz
        // clip.
        if (hz >= nyq) continue;
        // The inverse of the row-to-frequency formula above; the two must be changed together.
        const int y = waveH + static_cast<int>((1.0 - std::log(hz / 40.0) / std::log(nyq / 40.0)) * (specH - 1));
        for (int x = 0; x < w; x += 4) {
            unsigned char* px = &img[static_cast<std::size_t>((y * w + x) * 3)];
            px[0] = px[1] = px[2] = 200;
        }
    }
    if (!stbi_write_png(path.c_str(), w, h, 3, img.data(), w * 3)) return error = "cannot write " + path, false;
    return true;
}

}  // namespace clipgen
