// tavrin-soundgen: synthesises one of our sounds or music loops and writes it with
// libsndfile (".wav": 16-bit PCM; ".mp3": MPEG layer III), 44.1 kHz.
//
//   tavrin-soundgen --out FILE --kind KIND [--key SEMITONES] [--tempo BPM] [--seed N]
//
// Effects (blip, pop, whoosh, chime, fanfare, yeah, liftoff, fadein, fadeout, thud, kindle, the hero's
// jump, land, punch, hurt, death and hover, a creature's steps and the hit on it, the red Vell's chime,
// the bigger reward's, the tooth's unlock, the crusher's slam and the chime stone's hum and ring), one
// recipe for each thing a player tells apart, are short and clean: an envelope on every voice, no
// clipping, peaks at -1.5 dBFS. Music (kind "music") is a loop of eight bars: a bass line, a lead, light
// drums. Its length is exactly eight bars, so it repeats without a click; --key and
// --tempo give each world its own, --seed its own tune.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
// -1.5 dBFS.
constexpr double kPeak = 0.84;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "tavrin-soundgen: %s\n", message.c_str());
  std::exit(1);
}

struct Random {
  uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

double noteHz(double semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

/// Attack-decay-sustain-release level at time t of a note lasting `length` seconds.
double envelope(double t, double length, double attack, double release, double sustain = 1.0) {
  if (t < 0 || t > length) return 0;
  double level = sustain;
  if (t < attack) level = t / attack;
  if (t > length - release) level *= std::max(0.0, (length - t) / release);
  return level;
}

/// Adds a tone whose frequency glides from f0 to f1; shape 0 sine, 1 soft square, 2 triangle.
void addTone(std::vector<float>& out, double start, double length, double f0, double f1, double gain,
             int shape, double attack = 0.005, double release = 0.05) {
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>(length * kRate);
  double phase = 0;
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = f0 + (f1 - f0) * (t / length);
    phase += 2 * kPi * f / kRate;
    double v = 0;
    if (shape == 0) {
      v = std::sin(phase);
    } else if (shape == 1) {
      v = std::tanh(3 * std::sin(phase)) * 0.8;
    } else {
      v = 2 / kPi * std::asin(std::sin(phase));
    }
    out[first + i] += static_cast<float>(v * gain * envelope(t, length, attack, release));
  }
}

/// Adds filtered noise (a one-pole low-pass of white noise) with an envelope.
void addNoise(std::vector<float>& out, double start, double length, double gain, double smoothing,
              Random& rnd, double attack = 0.002, double release = 0.05) {
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>(length * kRate);
  double y = 0;
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    y += (1 - smoothing) * ((rnd.next() * 2 - 1) - y);
    out[first + i] += static_cast<float>(y * gain * envelope(t, length, attack, release));
  }
}

void normalise(std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  if (peak <= 0) return;
  const float k = static_cast<float>(kPeak) / peak;
  for (float& s : samples) s *= k;
}

/// The menus' and the hero's sounds (blip to death) into s; false for another kind.
bool interfaceEffect(const std::string& kind, Random& rnd, std::vector<float>& s) {
  auto sized = [&](double seconds) { s.assign(static_cast<size_t>(seconds * kRate), 0.0f); };
  if (kind == "blip") {
    sized(0.18);
    addTone(s, 0, 0.08, noteHz(3), noteHz(3), 0.6, 2);
    addTone(s, 0.07, 0.1, noteHz(10), noteHz(10), 0.6, 2);
  } else if (kind == "pop") {
    sized(0.15);
    addTone(s, 0, 0.12, 900, 300, 0.8, 0, 0.002, 0.08);
    addNoise(s, 0, 0.03, 0.2, 0.5, rnd);
  } else if (kind == "whoosh" || kind == "fadein" || kind == "fadeout") {
    sized(0.6);
    const bool rising = kind != "fadeout";
    const size_t n = s.size();
    double y = 0;
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / n;
      const double cutoff = rising ? 0.97 - 0.25 * t : 0.72 + 0.25 * t;
      y += (1 - cutoff) * ((rnd.next() * 2 - 1) - y);
      s[i] = static_cast<float>(y * std::sin(kPi * t));
    }
  } else if (kind == "chime") {
    sized(0.5);
    addTone(s, 0, 0.45, noteHz(15), noteHz(15), 0.5, 0, 0.003, 0.4);
    addTone(s, 0.06, 0.4, noteHz(22), noteHz(22), 0.35, 0, 0.003, 0.35);
  } else if (kind == "fanfare") {
    sized(1.0);
    const int steps[] = {3, 7, 10, 15};
    for (int k = 0; k < 4; ++k)
      addTone(s, k * 0.12, k == 3 ? 0.5 : 0.12, noteHz(steps[k]), noteHz(steps[k]), 0.5, 1);
  } else if (kind == "yeah") {
    // A cheer: a voiced glide up then down, with two formant-like partials.
    sized(0.7);
    addTone(s, 0, 0.65, 220, 330, 0.5, 1, 0.02, 0.25);
    addTone(s, 0, 0.65, 660, 990, 0.25, 0, 0.02, 0.25);
    addTone(s, 0, 0.65, 1320, 1650, 0.12, 0, 0.02, 0.25);
  } else if (kind == "liftoff") {
    sized(1.2);
    addTone(s, 0, 1.1, 120, 900, 0.5, 2, 0.05, 0.3);
    addNoise(s, 0, 1.15, 0.3, 0.85, rnd, 0.1, 0.4);
  } else if (kind == "thud") {
    // A heavy blow on the ground: a low knock falling in pitch, a dull rumble of dark noise
    // and a short grit of stones on top.
    sized(0.7);
    addTone(s, 0, 0.45, 95, 38, 0.9, 0, 0.002, 0.35);
    addTone(s, 0, 0.2, 190, 70, 0.3, 2, 0.002, 0.15);
    addNoise(s, 0, 0.65, 0.9, 0.97, rnd, 0.003, 0.5);
    addNoise(s, 0.01, 0.12, 0.25, 0.6, rnd, 0.002, 0.1);
  } else if (kind == "jump") {
    // A springy chirp rising with him, a breath of air under it.
    sized(0.2);
    addTone(s, 0, 0.14, 280, 760, 0.55, 2, 0.003, 0.06);
    addTone(s, 0, 0.12, 560, 1520, 0.15, 0, 0.003, 0.05);
    addNoise(s, 0, 0.08, 0.15, 0.7, rnd, 0.002, 0.05);
  } else if (kind == "land") {
    // Soft boots on the ground: a short low knock and a puff of dark noise.
    sized(0.22);
    addTone(s, 0, 0.12, 150, 60, 0.8, 0, 0.002, 0.08);
    addNoise(s, 0, 0.14, 0.45, 0.9, rnd, 0.002, 0.1);
  } else if (kind == "punch") {
    // The fist swishes through the air and lands with a knock.
    sized(0.25);
    const size_t swish = static_cast<size_t>(0.07 * kRate);
    double y = 0;
    for (size_t i = 0; i < swish; ++i) {
      const double t = static_cast<double>(i) / swish;
      y += (1 - (0.9 - 0.5 * t)) * ((rnd.next() * 2 - 1) - y);
      s[i] += static_cast<float>(0.5 * y * std::sin(kPi * t));
    }
    addTone(s, 0.06, 0.12, 220, 90, 0.8, 0, 0.002, 0.09);
    addNoise(s, 0.06, 0.05, 0.35, 0.5, rnd, 0.001, 0.04);
  } else if (kind == "hurt") {
    // "Oof": a short voiced glide down with a rough edge.
    sized(0.32);
    addTone(s, 0, 0.26, 460, 230, 0.55, 1, 0.005, 0.12);
    addTone(s, 0, 0.26, 920, 460, 0.2, 0, 0.005, 0.12);
    addNoise(s, 0, 0.05, 0.2, 0.6, rnd, 0.002, 0.04);
  } else if (kind == "death") {
    // A falling three-note sigh, the last note sliding away.
    sized(1.0);
    const int steps[] = {7, 3, -2};
    for (int k = 0; k < 3; ++k) {
      const double f = noteHz(steps[k]);
      addTone(s, k * 0.16, k == 2 ? 0.6 : 0.16, f, k == 2 ? f * 0.6 : f, 0.5, 2, 0.005, k == 2 ? 0.45 : 0.06);
    }
  } else {
    return false;
  }
  return true;
}

/// The sounds of the world (hover to ring) into s; false for another kind.
bool worldEffect(const std::string& kind, Random& rnd, std::vector<float>& s) {
  auto sized = [&](double seconds) { s.assign(static_cast<size_t>(seconds * kRate), 0.0f); };
  if (kind == "hover") {
    // The scarf whirling overhead: airy noise beating like blades, over a soft hum.
    sized(0.5);
    const size_t n = s.size();
    double y = 0;
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kRate;
      y += (1 - 0.8) * ((rnd.next() * 2 - 1) - y);
      const double blades = 0.55 + 0.45 * std::sin(2 * kPi * 22 * t);
      s[i] += static_cast<float>(y * blades * envelope(t, 0.5, 0.04, 0.2));
    }
    addTone(s, 0, 0.5, 330, 300, 0.12, 0, 0.04, 0.2);
  } else if (kind == "kindle") {
    // A lantern catching light: the soft puff of a flame taking, then a warm bell rising a
    // fifth and ringing on, so the place reads as a safe one.
    sized(1.1);
    addNoise(s, 0, 0.35, 0.45, 0.9, rnd, 0.06, 0.25);
    addTone(s, 0, 0.3, 160, 260, 0.25, 0, 0.05, 0.2);
    addTone(s, 0.12, 0.9, noteHz(3), noteHz(3), 0.45, 0, 0.004, 0.8);
    addTone(s, 0.12, 0.9, noteHz(15), noteHz(15), 0.12, 0, 0.004, 0.7);
    addTone(s, 0.3, 0.8, noteHz(10), noteHz(10), 0.4, 0, 0.004, 0.75);
    addTone(s, 0.3, 0.8, noteHz(22), noteHz(22), 0.1, 0, 0.004, 0.6);
  } else if (kind == "step_a" || kind == "step_b") {
    // A creature's foot on the ground: a dull pad and a scuff of grit, far softer and lower than
    // a Vell's pop; the second foot a little lower and longer, so a walk does not tick.
    const bool second = kind == "step_b";
    sized(0.16);
    addTone(s, 0, second ? 0.07 : 0.06, second ? 120 : 140, second ? 70 : 85, 0.7, 0, 0.002, 0.05);
    addNoise(s, 0.004, second ? 0.1 : 0.08, 0.5, 0.93, rnd, 0.003, 0.07);
    addNoise(s, 0.01, 0.03, 0.12, 0.45, rnd, 0.001, 0.02);
  } else if (kind == "hit") {
    // A blow landing on a creature: a hard smack of bright noise over a low knock, with a
    // short rattle after it; nothing rings, so it never reads as a pick-up.
    sized(0.3);
    addNoise(s, 0, 0.05, 0.9, 0.25, rnd, 0.0005, 0.04);
    addTone(s, 0, 0.16, 180, 55, 0.9, 0, 0.001, 0.12);
    addTone(s, 0.004, 0.06, 520, 240, 0.3, 1, 0.001, 0.04);
    addNoise(s, 0.05, 0.2, 0.25, 0.8, rnd, 0.005, 0.15);
  } else if (kind == "redchime") {
    // The red Vell: two strikes of a deeper, richer bell than the gold Vell's, the second a
    // major third above, each with an inharmonic shimmer.
    sized(0.8);
    for (int k = 0; k < 2; ++k) {
      const double f = noteHz(k == 0 ? 8 : 12);
      addTone(s, k * 0.09, 0.7 - k * 0.09, f, f, 0.45, 0, 0.002, 0.6 - k * 0.09);
      addTone(s, k * 0.09, 0.5, f * 2.76, f * 2.76, 0.14, 0, 0.002, 0.45);
      addTone(s, k * 0.09, 0.35, f * 5.4, f * 5.4, 0.06, 0, 0.002, 0.3);
    }
  } else if (kind == "reward") {
    // The bigger reward of the results: the Vell chime's two notes climbing on to a third and a
    // fourth, brighter and longer.
    sized(0.9);
    const int steps[] = {15, 19, 22, 27};
    for (int k = 0; k < 4; ++k) {
      const double f = noteHz(steps[k]);
      addTone(s, k * 0.07, 0.8 - k * 0.07, f, f, 0.4, 0, 0.003, 0.6 - k * 0.07);
    }
  } else if (kind == "unlock") {
    // The tooth unlocked: a low swell of air opening into a sparkle of fast high notes and a
    // deep bell under them, unlike the count's fanfare of square notes.
    sized(1.4);
    addNoise(s, 0, 0.5, 0.35, 0.92, rnd, 0.3, 0.15);
    addTone(s, 0, 0.5, 90, 180, 0.25, 0, 0.3, 0.1);
    for (int k = 0; k < 8; ++k) {
      const double f = noteHz(24 + (k * 5) % 12 + (k > 3 ? 12 : 0));
      addTone(s, 0.45 + k * 0.045, 0.3, f, f, 0.18, 0, 0.002, 0.28);
    }
    addTone(s, 0.45, 0.9, noteHz(-9), noteHz(-9), 0.45, 0, 0.003, 0.85);
    addTone(s, 0.45, 0.9, noteHz(-2), noteHz(-2), 0.25, 0, 0.003, 0.8);
  } else if (kind == "slam") {
    // A crusher's stone block hitting the ground: a sharp crack, a hard mid knock and a spray of
    // grit, short and dry; the rumble stone's thump is lower and rolls on.
    sized(0.45);
    addNoise(s, 0, 0.03, 0.8, 0.15, rnd, 0.0005, 0.025);
    addTone(s, 0, 0.14, 240, 110, 0.85, 1, 0.001, 0.1);
    addTone(s, 0, 0.25, 70, 45, 0.6, 0, 0.001, 0.2);
    addNoise(s, 0.03, 0.35, 0.35, 0.55, rnd, 0.002, 0.3);
  } else if (kind == "hum") {
    // The chime stone's hum, looped: a low drone of a root and its fifth beating slowly, every
    // partial a whole number of cycles in the two seconds, so the loop joins without a click.
    sized(2.0);
    const double partials[][2] = {{110, 0.5}, {165.5, 0.25}, {220, 0.15}, {110.5, 0.3}};
    for (size_t i = 0; i < s.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      double v = 0;
      for (const auto& p : partials) v += p[1] * std::sin(2 * kPi * p[0] * t);
      s[i] = static_cast<float>(v);
    }
  } else if (kind == "ring") {
    // The chime stone struck: a glassy ring of inharmonic partials that shimmers as they beat
    // and dies away slowly, higher and longer than any pick-up.
    sized(1.6);
    const double base = noteHz(19);
    const double ratios[][2] = {{1.0, 0.4}, {1.003, 0.3}, {2.32, 0.18}, {4.25, 0.09}, {6.63, 0.05}};
    for (const auto& r : ratios) addTone(s, 0, 1.55, base * r[0], base * r[0], r[1], 0, 0.004, 1.4);
  } else {
    return false;
  }
  return true;
}

std::vector<float> effect(const std::string& kind, Random& rnd) {
  std::vector<float> s;
  if (!interfaceEffect(kind, rnd, s) && !worldEffect(kind, rnd, s)) fail("unknown kind " + kind);
  normalise(s);
  return s;
}

/// Eight bars of 4/4: bass on every beat, a pentatonic lead in eighths, kick, snare and hats.
std::vector<float> music(int key, double tempo, uint32_t seed) {
  Random rnd{seed * 2654435761u + 1};
  const double beat = 60.0 / tempo;
  const int bars = 8;
  std::vector<float> s(static_cast<size_t>(bars * 4 * beat * kRate), 0.0f);
  // Chord roots of the loop (semitones above the key): I V vi IV, twice.
  const int roots[4] = {0, 7, 9, 5};
  const int scale[5] = {0, 2, 4, 7, 9};
  for (int bar = 0; bar < bars; ++bar) {
    const int root = key + roots[bar % 4] - 24;
    for (int b = 0; b < 4; ++b) {
      const double t = (bar * 4 + b) * beat;
      addTone(s, t, beat * 0.9, noteHz(root + (b == 2 ? 7 : 0)), noteHz(root + (b == 2 ? 7 : 0)), 0.35, 2,
              0.005, beat * 0.3);
      // Kick on 1 and 3, snare on 2 and 4, hats on every eighth.
      if (b % 2 == 0) addTone(s, t, 0.15, 120, 45, 0.5, 0, 0.002, 0.1);
      if (b % 2 == 1) addNoise(s, t, 0.12, 0.25, 0.4, rnd, 0.002, 0.1);
      addNoise(s, t, 0.03, 0.08, 0.05, rnd);
      addNoise(s, t + beat / 2, 0.03, 0.06, 0.05, rnd);
    }
    // The lead: eighth notes from the scale around the chord, some rests.
    for (int e = 0; e < 8; ++e) {
      if (rnd.next() < 0.25) continue;
      const int degree = scale[static_cast<int>(rnd.next() * 5)] + (rnd.next() < 0.3 ? 12 : 0);
      const double t = bar * 4 * beat + e * beat / 2;
      const double f = noteHz(key + roots[bar % 4] % 12 + degree);
      addTone(s, t, beat / 2 * 0.95, f, f, 0.22, 1, 0.01, beat * 0.2);
    }
  }
  normalise(s);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, kind;
  int key = 0;
  double tempo = 120;
  uint32_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    const std::string value = argv[i + 1];
    if (arg == "--out") {
      out = value;
    } else if (arg == "--kind") {
      kind = value;
    } else if (arg == "--key") {
      key = std::atoi(value.c_str());
    } else if (arg == "--tempo") {
      tempo = std::atof(value.c_str());
    } else if (arg == "--seed") {
      seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else {
      fail("unknown option " + arg);
    }
  }
  if (out.empty() || kind.empty() || tempo < 40 || tempo > 240)
    fail("usage: --out FILE --kind KIND [--key N] [--tempo BPM] [--seed N]");
  Random rnd{seed};
  const std::vector<float> samples = kind == "music" ? music(key, tempo, seed) : effect(kind, rnd);

  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  const bool mp3 = out.size() > 4 && out.compare(out.size() - 4, 4, ".mp3") == 0;
  info.format = mp3 ? (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  SNDFILE* file = sf_open(out.c_str(), SFM_WRITE, &info);
  if (!file) fail(out + ": " + sf_strerror(nullptr));
  if (sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size())) !=
      static_cast<sf_count_t>(samples.size())) {
    const std::string error = sf_strerror(file);
    sf_close(file);
    fail(out + ": " + error);
  }
  sf_close(file);
  return 0;
}
