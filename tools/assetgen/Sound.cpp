/*
 * Synthesises the game's sound effects, unit voices and music from oscillators and noise, and
 * encodes them with the external lame program. soundJobs() returns one deferred job per output
 * file. When run, a job allocates a Track, mixes sound into it through Track::add, and hands it to
 * finish(), which cleans up and levels the samples, writes a temporary WAV and encodes it. Effects
 * and voices are mono one-shots, while songs are stereo loops whose tails wrap to the start.
 * Randomness comes from fixed seeds, so a job draws the same notes and noise on each run.
 */
#include "Sound.h"

#include "shared/AssetNames.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>

// Passed to posix_spawnp so that lame inherits this process's environment.
extern char** environ;

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2 * M_PI;

// Equal temperament with note 69 at 440 Hz; 12 more doubles it, so 81 gives 880 Hz. Fractional
// notes work too.
double midiHz(double m) {
    return 440.0 * std::pow(2.0, (m - 69) / 12.0);
}

// Xorshift generator giving values from -1 to 1. The state must not be 0: xorshift maps 0 to
// itself, and next() would return -1 forever.
struct Noise {
    uint32_t s;
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s / 4294967295.0) * 2 - 1;
    }
};

enum class Wave { Sine, Triangle, Square, Saw, Bell, Pluck };

// One sample of a waveform. phase counts cycles and just its fraction matters; t is the time since
// the note began and drives the fading brightness of Bell and Pluck. Square and Saw are blended
// with a sine of the same pitch, in shares adding up to 1, so they stay within -1 to 1.
double osc(Wave w, double phase, double t) {
    const double p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine:
        return std::sin(kTau * p);
    case Wave::Triangle:
        return 4 * std::abs(p - 0.5) - 1;
    case Wave::Square:
        return (p < 0.5 ? 1 : -1) * 0.6 + std::sin(kTau * p) * 0.4;
    case Wave::Saw:
        return (2 * p - 1) * 0.7 + std::sin(kTau * p) * 0.3;
    case Wave::Bell: // two-operator FM, brightness decays with time
        // The modulator uses the wrapped phase, so it restarts with each carrier cycle. At p = 1
        // it is sin(7π) = 0, so the value does not jump at the wrap.
        return std::sin(kTau * p + 2.2 * std::exp(-t * 6) * std::sin(kTau * p * 3.5));
    case Wave::Pluck:
        return std::sin(kTau * p + 1.2 * std::exp(-t * 12) * std::sin(kTau * p * 2));
    }
    return 0;
}

// A mono or stereo buffer; `loop` wraps writes past the end to the start so
// music tails ring into the next pass instead of being cut.
struct Track {
    // r stays empty for a mono track, and other functions test that to tell mono from stereo.
    std::vector<float> l, r;
    bool loop = false;
    explicit Track(double seconds, bool stereo = false, bool looped = false)
        : l(size_t(seconds * kRate)), r(stereo ? size_t(seconds * kRate) : 0), loop(looped) {}
    void add(long i, double v, double pan = 0) {
        const long n = long(l.size());
        // The double modulo also handles negative positions: with n = 100, i = -3 becomes 97. A
        // looped track needs at least one frame. One-shots drop whatever falls outside, so a note
        // may run past the end.
        if (loop)
            i = ((i % n) + n) % n;
        else if (i < 0 || i >= n)
            return;
        if (r.empty())
            l[i] += float(v);
        else {
            // Constant-power panning: pan 0 sends about 0.707 to both sides, -1 sends everything
            // left and 1 everything right. Values beyond that range would take the root of a
            // negative number.
            l[i] += float(v * std::sqrt(0.5 * (1 - pan)));
            r[i] += float(v * std::sqrt(0.5 * (1 + pan)));
        }
    }
};

// One note, with times in seconds. Callers fill it by position, so reordering the fields would
// silently change the sounds. release is added after dur, so the note lasts dur + release.
struct Note {
    double start, dur, hz;
    Wave wave = Wave::Sine;
    double amp = 0.3, attack = 0.005, release = 0.08;
    double glideTo = 0; // end frequency; 0 keeps the pitch
    double vibrato = 0;
    double pan = 0;
};

void play(Track& t, const Note& n) {
    const long start = long(n.start * kRate);
    const long len = long((n.dur + n.release) * kRate);
    double phase = 0;
    for (long i = 0; i < len; ++i) {
        const double time = double(i) / kRate;
        // Linear attack up to full level, then a linear fade once dur has passed.
        double env = time < n.attack ? time / n.attack : 1.0;
        if (time > n.dur)
            env *= std::max(0.0, 1 - (time - n.dur) / n.release);
        const double k = std::min(1.0, time / std::max(1e-6, n.dur));
        // The glide is exponential, so it covers equal musical intervals in equal times: 140 to 40
        // Hz is near 75 Hz halfway. k stops at 1, which holds the end pitch during the release.
        double hz = n.glideTo > 0 ? n.hz * std::pow(n.glideTo / n.hz, k) : n.hz;
        if (n.vibrato > 0)
            hz *= 1 + n.vibrato * std::sin(kTau * 5.5 * time);
        // Accumulating the phase, instead of computing hz * time, keeps the wave continuous while
        // glide and vibrato change the pitch.
        phase += hz / kRate;
        t.add(start + i, osc(n.wave, phase, time) * env * n.amp, n.pan);
    }
}

// Filtered noise burst: `tone` 0 is dark, 1 is bright.
void noise(Track& t, double start, double dur, double amp, double tone, uint32_t seed, double decay = 0) {
    // Setting the lowest bit rules out the zero state that would stop the generator. It also makes
    // seeds 2 and 3 give the same noise.
    Noise rng{seed | 1u};
    const long s = long(start * kRate), len = long(dur * kRate);
    double lp = 0, prev = 0;
    const double a = 0.05 + 0.9 * tone;
    for (long i = 0; i < len; ++i) {
        const double time = double(i) / kRate;
        // With a decay the burst falls exponentially; decay 60 over 0.05 s ends at about 5 %.
        // Without one it falls in a straight line to zero.
        const double env = decay > 0 ? std::exp(-time * decay) : std::max(0.0, 1 - time / dur);
        const double x = rng.next();
        lp += a * (x - lp);
        const double v = tone > 0.7 ? (lp - prev) * 2 : lp; // bright noise is high-passed
        prev = lp;
        t.add(s + i, v * env * amp);
    }
}

// A sine dropping from 140 to 40 Hz, which gives the thump.
void kick(Track& t, double start, double amp) {
    play(t, {start, 0.12, 140, Wave::Sine, amp, 0.001, 0.1, 40});
}
// A noise burst for the rattle with a short falling tone at 40 % of its level for the body.
void snare(Track& t, double start, double amp, uint32_t seed) {
    noise(t, start, 0.18, amp, 0.6, seed, 22);
    play(t, {start, 0.05, 220, Wave::Triangle, amp * 0.4, 0.001, 0.05, 160});
}
void hat(Track& t, double start, double amp, uint32_t seed) {
    noise(t, start, 0.05, amp, 0.95, seed, 60);
}

// Scales the loudest sample to peak. Both channels share one gain so the panning survives, and the
// small starting value of m avoids a division by zero on a silent track.
void normalise(Track& t, double peak) {
    double m = 1e-9;
    for (float v : t.l)
        m = std::max(m, double(std::abs(v)));
    for (float v : t.r)
        m = std::max(m, double(std::abs(v)));
    const double g = peak / m;
    for (float& v : t.l)
        v = float(v * g);
    for (float& v : t.r)
        v = float(v * g);
}

// Short fades so a one-shot effect never starts or ends on a click.
void edges(Track& t) {
    // At most 220 samples, about 5 ms, or a quarter of a very short track, so the two fades cannot
    // overlap. Just the left channel is faded, which is enough because one-shots are mono.
    const size_t f = std::min<size_t>(t.l.size() / 4, kRate / 200);
    for (size_t i = 0; i < f; ++i) {
        const float g = float(i) / float(f);
        t.l[i] *= g;
        t.l[t.l.size() - 1 - i] *= g;
    }
}

// Writes 16-bit PCM with a 44-byte header. Numbers go out in the machine's own byte order, so this
// relies on a little-endian host, as WAV requires.
bool writeWav(const std::string& path, const Track& t) {
    const int channels = t.r.empty() ? 1 : 2;
    const uint32_t frames = uint32_t(t.l.size());
    const uint32_t bytes = frames * channels * 2;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size excludes its own first 8 bytes, hence 36 and not 44.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(kRate);
    u32(kRate * channels * 2);
    u16(uint16_t(channels * 2));
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (uint32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const float v = c == 0 ? t.l[i] : t.r[i];
            // Clamping comes before the conversion, since a value beyond ±1 would not fit into 16
            // bits.
            u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
        }
    }
    return bool(f);
}

// lame is run directly, never through a shell; all paths are our own.
bool encode(const std::string& wav, const std::string& mp3, bool stereo) {
    std::vector<std::string> args{"lame", "--quiet", "--noreplaygain", "-q", "2"};
    if (stereo)
        args.insert(args.end(), {"-b", "128", "-m", "j"});
    else
        args.insert(args.end(), {"-b", "80", "-m", "m"});
    args.push_back(wav);
    args.push_back(mp3);
    // argv points into the strings in args, so args must not change until the process has been
    // started. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "assetgen: cannot run lame\n");
        return false;
    }
    int status = 0;
    // Waiting also reaps the child. Death by a signal counts as failure just like a non-zero exit
    // code.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "assetgen: lame failed for %s\n", mp3.c_str());
        return false;
    }
    return true;
}

// Removes the DC offset that formants and short bells leave behind.
void dcBlock(std::vector<float>& v) {
    double x1 = 0, y1 = 0;
    for (float& s : v) {
        // A one-pole high-pass with its corner near 35 Hz: a constant input of 1 comes out as 1,
        // 0.995, 0.990 and so on towards 0. x1 takes the input before s is overwritten.
        const double y = s - x1 + 0.995 * y1;
        x1 = s;
        y1 = y;
        s = float(y);
    }
}

bool finish(Track& t, const std::string& name, const std::string& outDir, const std::string& tmp,
            double peak) {
    // Loops skip both this filter and the fades, because either would treat the start differently
    // from the end and make the seam audible. The filter runs before normalise() since it alters
    // the peak; the fades can follow because they only lower samples.
    if (!t.loop)
        dcBlock(t.l);
    normalise(t, peak);
    if (!t.loop)
        edges(t);
    std::string flat = name;
    // name may contain a directory that does not exist under tmp, so a/b.mp3 becomes the flat file
    // a_b.mp3.wav. Names must not differ merely in '/' versus '_' if their jobs run at the same
    // time.
    std::replace(flat.begin(), flat.end(), '/', '_');
    const std::string wav = tmp + "/" + flat + ".wav";
    if (!writeWav(wav, t))
        return false;
    const bool ok = encode(wav, outDir + "/" + name, !t.r.empty());
    // The temporary WAV is removed whether or not the encoding worked.
    std::remove(wav.c_str());
    return ok;
}

// Starts one note per entry, step seconds apart. Each rings for hold + 0.25 s, so with a short
// step the notes overlap into a chord.
void arpeggio(Track& t, double start, double step, std::initializer_list<double> midi, Wave w, double amp,
              double hold = 0.12) {
    double at = start;
    for (double m : midi) {
        play(t, {at, hold, midiHz(m), w, amp, 0.003, 0.25});
        at += step;
    }
}

using Effect = std::function<void(Track&)>;

// seconds fixes the length of the file. draw may write past it: Track::add drops the excess and
// edges() fades the cut.
struct EffectDef {
    const char* name;
    double seconds;
    Effect draw;
};

std::vector<EffectDef> effects() {
    using namespace assets::sound;
    return {
        {kClick, 0.09,
         [](Track& t) {
             play(t, {0, 0.02, 1800, Wave::Sine, 0.6, 0.001, 0.04, 900});
             noise(t, 0, 0.02, 0.2, 0.9, 3);
         }},
        {kError, 0.4,
         [](Track& t) {
             play(t, {0, 0.12, 160, Wave::Square, 0.4, 0.003, 0.03});
             play(t, {0.17, 0.16, 130, Wave::Square, 0.4, 0.003, 0.05});
         }},
        {kPanelUp, 0.45,
         [](Track& t) {
             // The last note starts at 0.15 s and would ring until 0.52 s, so the 0.45 s track
             // trims its tail.
             arpeggio(t, 0, 0.05, {72, 76, 79, 84}, Wave::Bell, 0.35);
         }},
        {kPanelDamage, 0.35,
         [](Track& t) {
             noise(t, 0, 0.25, 0.7, 0.5, 11, 14);
             play(t, {0, 0.12, 180, Wave::Sine, 0.7, 0.001, 0.1, 50});
         }},
        {kPanelNo, 0.3,
         [](Track& t) {
             play(t, {0, 0.14, 330, Wave::Triangle, 0.5, 0.002, 0.1, 200});
         }},
        {kPanelSkill, 0.6,
         [](Track& t) {
             arpeggio(t, 0, 0.04, {84, 88, 91, 96, 100}, Wave::Bell, 0.25, 0.08);
             noise(t, 0, 0.4, 0.08, 0.95, 5, 8);
         }},
        {kPanelSkillMax, 1.0,
         [](Track& t) {
             arpeggio(t, 0, 0.05, {79, 84, 88, 91, 96, 100, 103}, Wave::Bell, 0.25, 0.1);
             play(t, {0.35, 0.3, midiHz(96), Wave::Bell, 0.3, 0.002, 0.3});
         }},
        {kCamera, 0.35,
         [](Track& t) {
             noise(t, 0, 0.04, 0.8, 0.9, 17, 80);
             noise(t, 0.09, 0.06, 0.6, 0.7, 19, 60);
         }},
        {kDataUp, 0.5,
         [](Track& t) {
             arpeggio(t, 0, 0.07, {67, 71, 74, 79, 83}, Wave::Square, 0.15, 0.05);
         }},
        {kDiamond, 0.7,
         [](Track& t) {
             play(t, {0, 0.1, midiHz(93), Wave::Bell, 0.35, 0.001, 0.4});
             play(t, {0.08, 0.1, midiHz(100), Wave::Bell, 0.35, 0.001, 0.5});
         }},
        {kExpGet, 0.6,
         [](Track& t) {
             play(t, {0, 0.4, 400, Wave::Triangle, 0.35, 0.01, 0.15, 1200, 0.01});
             arpeggio(t, 0.2, 0.05, {84, 88, 91}, Wave::Bell, 0.2);
         }},
        {kGacha, 1.8,
         [](Track& t) {
             // A drum roll that swells from 0.25 to 0.51. Its last hit is at 0.91 s, just ahead of
             // the kick and chord at 1.0 s. Changing seeds keep the hits from sounding identical.
             for (int i = 0; i < 14; ++i)
                 snare(t, i * 0.07, 0.25 + i * 0.02, 100 + i);
             kick(t, 1.0, 0.8);
             for (double m : {72.0, 76.0, 79.0, 84.0})
                 play(t, {1.0, 0.5, midiHz(m), Wave::Saw, 0.13, 0.01, 0.3});
         }},
        {kHighscore, 1.4,
         [](Track& t) {
             arpeggio(t, 0, 0.12, {67, 72, 76}, Wave::Square, 0.2, 0.1);
             // The chord enters at 0.36 s, exactly where a fourth arpeggio note would fall.
             for (double m : {79.0, 84.0, 88.0})
                 play(t, {0.36, 0.6, midiHz(m), Wave::Saw, 0.14, 0.01, 0.4, 0, 0.006});
         }},
        {kMissionComplete, 1.2,
         [](Track& t) {
             arpeggio(t, 0, 0.1, {72, 74, 76, 79}, Wave::Bell, 0.3, 0.08);
             for (double m : {76.0, 79.0, 84.0})
                 play(t, {0.42, 0.45, midiHz(m), Wave::Bell, 0.22, 0.002, 0.35});
         }},
        {kResult, 1.3,
         [](Track& t) {
             for (double m : {60.0, 64.0, 67.0})
                 play(t, {0, 0.25, midiHz(m), Wave::Saw, 0.13, 0.01, 0.1});
             for (double m : {65.0, 69.0, 72.0})
                 play(t, {0.3, 0.25, midiHz(m), Wave::Saw, 0.13, 0.01, 0.1});
             for (double m : {67.0, 72.0, 76.0})
                 play(t, {0.6, 0.5, midiHz(m), Wave::Saw, 0.15, 0.01, 0.2});
         }},
        {kResult2, 1.0,
         [](Track& t) {
             for (double m : {69.0, 72.0, 76.0})
                 play(t, {0, 0.6, midiHz(m), Wave::Triangle, 0.2, 0.05, 0.3});
         }},
        {kSkillGo, 0.8,
         [](Track& t) {
             noise(t, 0, 0.35, 0.5, 0.4, 23);
             play(t, {0.3, 0.2, 120, Wave::Sine, 0.8, 0.001, 0.2, 45});
             noise(t, 0.3, 0.3, 0.5, 0.6, 29, 12);
         }},
        {kSkillUnit, 0.9,
         [](Track& t) {
             // Steps of 5 modulo 12 jump around within one octave, 0, 5, 10, 3, 8 and so on,
             // without repeating in these ten notes.
             for (int i = 0; i < 10; ++i)
                 play(t, {i * 0.05, 0.08, midiHz(84 + (i * 5) % 12), Wave::Bell, 0.18, 0.001, 0.3});
         }},
        {kUnitCutin, 0.6,
         [](Track& t) {
             noise(t, 0, 0.45, 0.6, 0.3, 31);
             play(t, {0, 0.4, 300, Wave::Saw, 0.15, 0.05, 0.1, 900});
         }},
        {kUnitEvolve, 1.6,
         [](Track& t) {
             play(t, {0, 1.0, 200, Wave::Saw, 0.15, 0.1, 0.3, 800, 0.01});
             arpeggio(t, 0.9, 0.06, {84, 88, 91, 96}, Wave::Bell, 0.28);
         }},
        {kUnitLevelUp, 0.8,
         [](Track& t) {
             arpeggio(t, 0, 0.07, {67, 71, 74, 79, 83, 86}, Wave::Pluck, 0.3, 0.1);
         }},
        {kUnitMember, 0.25,
         [](Track& t) {
             play(t, {0, 0.06, 600, Wave::Sine, 0.5, 0.001, 0.1, 1000});
         }},
        {kUnitChange, 0.45,
         [](Track& t) {
             noise(t, 0, 0.25, 0.4, 0.8, 37);
             play(t, {0.05, 0.1, midiHz(79), Wave::Bell, 0.3, 0.001, 0.25});
             play(t, {0.15, 0.1, midiHz(86), Wave::Bell, 0.3, 0.001, 0.25});
         }},
    };
}

// Two-pole resonator: a formant of the voice.
struct Resonator {
    double a1 = 0, a2 = 0, g = 0, y1 = 0, y2 = 0;
    void set(double hz, double bw) {
        // The pole radius r is below 1 for a positive bandwidth, so the ringing dies away; a
        // narrower band brings r closer to 1 and rings longer. set() leaves y1 and y2 alone, which
        // lets voice() move the formant on each sample without a restart.
        const double r = std::exp(-M_PI * bw / kRate);
        a1 = 2 * r * std::cos(kTau * hz / kRate);
        a2 = -r * r;
        g = 1 - r;
    }
    double step(double x) {
        const double y = g * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct VoiceDef {
    double pitch, dur;
    double from[3], to[3]; // formants of the start and end vowels
    double breath;         // the "h" before the vowel
};

// Feeds a pulse train plus noise through three parallel resonators whose frequencies slide from
// one vowel to the next. The seed goes to Noise unchanged, so it must not be 0.
void voice(Track& t, const VoiceDef& v, uint32_t seed) {
    Noise rng{seed};
    Resonator f[3];
    const long len = long(v.dur * kRate);
    double phase = 0;
    for (long i = 0; i < len; ++i) {
        const double time = double(i) / kRate, k = time / v.dur;
        for (int j = 0; j < 3; ++j)
            f[j].set(v.from[j] + (v.to[j] - v.from[j]) * k, 80 + 40 * j);
        // Pitch rises then falls like a shout.
        const double hz = v.pitch * (1 + 0.25 * std::sin(M_PI * std::min(1.0, k * 1.3)));
        phase += hz / kRate;
        const double p = phase - std::floor(phase);
        // Half a sine during the first 40 % of a cycle, then silence. It is never negative, which
        // is the source of the offset that dcBlock() removes.
        const double pulse = p < 0.4 ? std::sin(M_PI * p / 0.4) : 0;
        const double breath = rng.next() * (time < v.breath ? 0.8 : 0.08);
        // During the breath phase the noise dominates and the pulses are held at a tenth;
        // afterwards this is reversed.
        const double src = (time < v.breath ? 0.1 : 1.0) * pulse + breath;
        double y = 0;
        for (int j = 0; j < 3; ++j)
            y += f[j].step(src) * (j == 0 ? 1.0 : 0.6 / j);
        // Fades in over 20 ms and out over the last 120 ms.
        const double env = std::min(1.0, time / 0.02) * std::min(1.0, (v.dur - time) / 0.12);
        t.add(i, y * env);
    }
}

// Indexed by unit number, one row per unit. Too many rows do not compile, while missing ones would
// be filled with zeros and give silence.
const VoiceDef kVoices[assets::kUnitCount] = {
    {150, 0.55, {300, 2300, 3000}, {800, 1200, 2500}, 0.03}, // "ya!"
    {190, 0.6, {500, 1800, 2500}, {500, 900, 2400}, 0.06},   // "ho!"
    {240, 0.5, {800, 1200, 2500}, {800, 1200, 2500}, 0.07},  // "ha!"
    {320, 0.55, {300, 2300, 3000}, {800, 1300, 2700}, 0.02}, // "nya!"
    {115, 0.65, {350, 800, 2300}, {500, 900, 2400}, 0.04},   // "ooh!"
    {280, 0.6, {500, 1800, 2500}, {300, 2300, 3000}, 0.05},  // "ei!"
    {170, 0.35, {300, 2300, 3000}, {300, 2300, 3000}, 0.08}, // "hi!"
};

// Music: chords per bar, a bass, an arpeggio, a melody and drums, rendered as
// an exact loop.
struct Song {
    const char* name;
    double bpm;
    int bars;
    std::vector<std::vector<int>> chords; // midi notes of each bar's chord
    int melodyOctave;
    double drums; // 0 none, 1 full
    Wave lead;
    uint32_t seed;
};

void renderSong(Track& t, const Song& s) {
    const double beat = 60.0 / s.bpm, bar = beat * 4;
    Noise rng{s.seed};
    static const int rhythm[4][8] = {{1, 0, 1, 0, 1, 1, 0, 0},
                                     {1, 0, 0, 1, 0, 1, 1, 0},
                                     {1, 1, 0, 1, 0, 0, 1, 0},
                                     {1, 0, 0, 0, 1, 0, 1, 1}};
    // Starting point of the melody's random walk. The generator has a fixed seed, so an extra or
    // missing rng.next() call changes the notes that follow it.
    int last = s.chords[0][0] + s.melodyOctave;
    for (int b = 0; b < s.bars; ++b) {
        const auto& ch = s.chords[b % s.chords.size()];
        const double t0 = b * bar;
        for (int n : ch) // pad
            play(t, {t0, bar * 0.95, midiHz(n), Wave::Triangle, 0.05, 0.2, 0.4, 0, 0.003, (n % 3 - 1) * 0.4});
        play(t, {t0, beat * 1.8, midiHz(ch[0] - 12), Wave::Sine, 0.22, 0.01, 0.1});
        play(t, {t0 + beat * 2, beat * 1.8, midiHz(ch[0] - 12), Wave::Sine, 0.2, 0.01, 0.1});
        for (int e = 0; e < 8; ++e) { // arpeggio in eighths
            // A triad climbs an octave and comes back: 60, 64, 67 plays as 60 64 67 72 76 79 60
            // 64.
            const int n = ch[e % ch.size()] + 12 * (e / ch.size() % 2);
            play(t, {t0 + e * beat / 2, beat * 0.3, midiHz(n), Wave::Pluck, 0.07, 0.003, 0.2, 0, 0,
                     e % 2 ? 0.5 : -0.5});
        }
        // Melody: a phrase of four bars, the last bar resolving to the root.
        const int* r = rhythm[(b + (b / 4)) % 4];
        for (int e = 0; e < 8; ++e) {
            if (!r[e])
                continue;
            int target;
            // A bar opens on a random chord note, and the second half of each fourth bar stays on
            // the root. The random value reaches 3 at its upper limit, so the modulo keeps the
            // index valid.
            if (e == 0 || b % 4 == 3)
                target = ch[(b % 4 == 3 && e > 3) ? 0 : size_t(rng.next() * 1.5 + 1.5) % ch.size()] +
                         s.melodyOctave;
            else {
                static const int steps[] = {-3, -2, 2, 3, 4, -4, 5, 0};
                target = last + steps[size_t((rng.next() + 1) * 4) % 8];
                // Stay on the major pentatonic of the chord root.
                const int rel = ((target - ch[0]) % 12 + 12) % 12;
                static const int fix[12] = {0, -1, 0, 1, 0, 1, -1, 0, 1, 0, -1, 1};
                target += fix[rel];
            }
            // Bounds the walk, which could otherwise drift ever further from the chord. For root
            // 60 and octave 12 the range is 67 to 84.
            target = std::clamp(target, ch[0] + s.melodyOctave - 5, ch[0] + s.melodyOctave + 12);
            last = target;
            // A note lasts until the next onset or the end of the bar; in the first rhythm the one
            // at eighth 5 lasts three eighths. The factor 0.85 below leaves a small gap between
            // notes.
            int len = 1;
            while (e + len < 8 && !r[e + len])
                ++len;
            play(t, {t0 + e * beat / 2, beat / 2 * len * 0.85, midiHz(target), s.lead, 0.12, 0.01, 0.15, 0,
                     0.004, 0.1});
        }
        if (s.drums > 0) {
            for (int q = 0; q < 4; ++q) {
                // Kick on beats 1 and 3, snare on 2 and 4, with a hat on the off-beat after each.
                if (q % 2 == 0)
                    kick(t, t0 + q * beat, 0.5 * s.drums);
                else
                    snare(t, t0 + q * beat, 0.22 * s.drums, s.seed + b * 8 + q);
                hat(t, t0 + q * beat + beat / 2, 0.12 * s.drums, s.seed + b * 16 + q);
            }
        }
    }
}

// Ping-pong echo taps read around the loop, so the seam hears the same echo.
void echo(Track& t, double seconds, double gain) {
    const long n = long(t.l.size()), d = long(seconds * kRate);
    // The echo reads from copies, so its own output is not fed back within one call. Left and
    // right are swapped, which makes it bounce, and this needs a stereo track.
    const std::vector<float> l = t.l, r = t.r;
    for (long i = 0; i < n; ++i) {
        // At the start of the loop this reaches back into its end: i = 0 reads sample n - d.
        const long j = ((i - d) % n + n) % n;
        t.l[i] += float(gain * r[j]);
        t.r[i] += float(gain * l[j]);
    }
}

// Four chords repeat over 12 or 8 bars. Both are multiples of four, so the loop closes at the end
// of a phrase.
std::vector<Song> songs() {
    using namespace assets::music;
    return {
        // Puzzle: bright and steady, I-V-vi-IV in C.
        {kMain, 120, 12, {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}, 12, 1.0, Wave::Square, 7},
        // Units: calm, vi-IV-I-V in C at a walking pace.
        {kUnit, 96, 8, {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}, 12, 0.45, Wave::Bell, 13},
        // Opening: a marching I-IV-vi-V in D.
        {kOpening, 108, 12, {{62, 66, 69}, {55, 59, 62}, {59, 62, 66}, {57, 61, 64}}, 12, 0.8, Wave::Saw, 21},
    };
}

} // namespace

std::vector<SoundJob> soundJobs() {
    std::vector<SoundJob> jobs;
    for (const EffectDef& e : effects()) {
        // The definition is captured by value, because the vector from effects() is gone by the
        // time the job runs.
        jobs.push_back({e.name, [e](const std::string& out, const std::string& tmp) {
                            Track t(e.seconds);
                            e.draw(t);
                            return finish(t, e.name, out, tmp, 0.8);
                        }});
    }
    for (int u = 0; u < assets::kUnitCount; ++u) {
        const std::string name = assets::sound::voice(u);
        jobs.push_back({name, [u, name](const std::string& out, const std::string& tmp) {
                            // The extra 0.05 s leaves a short silence after the voice has faded
                            // out.
                            Track t(kVoices[u].dur + 0.05);
                            voice(t, kVoices[u], 1234u + u);
                            return finish(t, name, out, tmp, 0.85);
                        }});
    }
    for (const Song& s : songs()) {
        jobs.push_back({s.name, [s](const std::string& out, const std::string& tmp) {
                            // The length is a whole number of bars: 12 bars at 120 bpm make 24 s,
                            // so the beat carries on evenly across the seam.
                            Track t(s.bars * 4 * 60.0 / s.bpm, true, true);
                            renderSong(t, s);
                            const double beat = 60.0 / s.bpm;
                            // The second call reads the result of the first, so its taps repeat
                            // the first echo too. Both come before finish(), which levels the
                            // louder sum.
                            echo(t, beat * 0.75, 0.22);
                            echo(t, beat * 1.5, 0.1);
                            return finish(t, s.name, out, tmp, 0.7);
                        }});
    }
    return jobs;
}
