/*
 * Builds 16-bit sine samples in memory and writes them with libsndfile in one call, as wav or mp3.
 */
#include "ToneFiles.h"

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace TestSupport {

namespace {
// Extensions other than "mp3" fall back to wav.
int formatOf(const std::string& extension) {
  if (extension == "mp3") return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
}
}  // namespace

bool canWriteMp3() {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 1;
  info.format = formatOf("mp3");
  return sf_format_check(&info) != 0;
}

bool writeTone(const std::string& path, const std::string& extension, int channels, int sampleRate,
               int64_t frames) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = formatOf(extension);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  std::vector<short> samples(static_cast<size_t>(frames * channels));
  for (int64_t f = 0; f < frames; ++f) {
    // The peak of 12000 stays well inside the 16-bit limit of 32767, so the tone is not clipped.
    // All channels get the same value.
    auto value =
        static_cast<short>(12000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(f) / sampleRate));
    for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(f * channels + c)] = value;
  }
  // With 0 frames this compares 0 with 0 and succeeds, leaving a valid file without samples.
  const bool ok = sf_writef_short(file, samples.data(), frames) == frames;
  sf_close(file);
  return ok;
}

}  // namespace TestSupport
