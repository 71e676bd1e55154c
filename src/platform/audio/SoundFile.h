#pragma once
// Decoding of sound files to interleaved signed 16-bit PCM through libsndfile.
//
// Supports: whatever the installed libsndfile reads (.wav always; .mp3 when it was
// built with MPEG support, see isMpegSupported). Files of any channel count open;
// the whole-file decoder refuses more than two channels.
// Does not support: writing, resampling, seeking other than back to the start.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DataError.h"

namespace Platform::Audio {

/// Whether the installed decoder reads MPEG layer III (.mp3) files.
bool isMpegSupported();
/// Version text of the decoder library.
const char* decoderVersion();

/// One open sound file read front to back (streamed music, whole-file decoding).
class SoundFile final {
 public:
  SoundFile() = default;
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  /// Opens a file for decoding; on failure the error says why (Missing only when
  /// the file does not exist, Damaged with the decoder's message when it is no
  /// sound the decoder reads).
  DataError open(const std::string& path);
  void close();
  bool isOpen() const { return m_handle != nullptr; }

  int getChannels() const { return m_channels; }
  int getSampleRate() const { return m_sampleRate; }
  /// Length announced by the file header, in frames (may be inexact for compressed files).
  int64_t getFrameCount() const { return m_frames; }

  /// Reads up to maxFrames frames of interleaved 16-bit samples into out (room for
  /// maxFrames x channels samples). Returns the frames read; 0 at the end or on error.
  int64_t readFrames(int16_t* out, int64_t maxFrames);
  /// Goes back to the first frame. Returns false when the decoder cannot seek.
  bool rewind();

 private:
  void* m_handle = nullptr;
  int m_channels = 0;
  int m_sampleRate = 0;
  int64_t m_frames = 0;
};

/// A whole file decoded into memory.
struct DecodedSound {
  std::vector<int16_t> pcm;  ///< interleaved, frames x channels samples
  int channels = 0;
  int sampleRate = 0;
  int64_t frames = 0;
};

/// Most channels a whole-file decode accepts.
constexpr int kMaxDecodedChannels = 2;

/// Longest sound decoded whole: bigger files are streamed music, not effects.
constexpr int64_t kMaxDecodedBytes = int64_t{256} * 1024 * 1024;

/// Decodes a whole file. On failure out is empty and the error says why.
DataError decodeSoundFile(const std::string& path, DecodedSound& out);
/// True for the error of a file with more than kMaxDecodedChannels channels.
bool isTooManyChannels(const DataError& error);

}  // namespace Platform::Audio
