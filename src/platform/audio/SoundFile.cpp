// libsndfile back end of Platform::Audio::SoundFile (see SoundFile.h).
#include "platform/audio/SoundFile.h"

#include <sndfile.h>

#include <cerrno>
#include <cstdio>

namespace Platform::Audio {

namespace {
// The header keeps the handle as void*, so its users need not include sndfile.h.
SNDFILE* handleOf(void* handle) { return static_cast<SNDFILE*>(handle); }

// Doubles as a tag: isTooManyChannels recognises the error by this text. The 2 is written out, so
// it has to change together with kMaxDecodedChannels.
const char* const kChannelsExpected = "at most 2 channels";

// The decoder gives no position; faults of the header are placed at byte 0.
DataError damagedSound(const std::string& path, std::string expected, std::string found) {
  return DataError::damaged(path, 0, std::move(expected), std::move(found));
}
}  // namespace

bool isMpegSupported() {
  int count = 0;
  sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO info{};
    // The field works both ways: it goes in as an index into the list of major formats and comes
    // back as the format code.
    info.format = i;
    if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 &&
        (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
      return true;
    }
  }
  return false;
}

const char* decoderVersion() { return sf_version_string(); }

// ---- SoundFile -----------------------------------------------------------------

SoundFile::~SoundFile() { close(); }

DataError SoundFile::open(const std::string& path) {
  // Resets every field, so a failed open leaves the object closed.
  close();
  // the decoder tells no reason for a file it cannot open: ask the system first
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  if (probe == nullptr) return DataError::cannotOpen(path, errno);
  // a folder opens but cannot be read
  const bool unreadable = std::fgetc(probe) == EOF && std::ferror(probe);
  // Saved at once because fclose may change errno. An empty file also gives EOF but sets no error
  // flag, so it goes on to the decoder.
  const int readErrno = errno;
  std::fclose(probe);
  if (unreadable) return DataError::cannotOpen(path, readErrno);
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  // With no handle to ask, sf_strerror(nullptr) describes the last failed open.
  if (!file) return damagedSound(path, "a sound file the decoder reads", sf_strerror(nullptr));
  // Later code divides by the rate and by sizes derived from the channel count. An announced
  // length of 0 passes.
  if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
    sf_close(file);
    return damagedSound(
        path, "a channel count, sample rate and length above 0",
        std::to_string(info.channels) + " channels at " + std::to_string(info.samplerate) + " Hz");
  }
  m_handle = file;
  m_channels = info.channels;
  m_sampleRate = info.samplerate;
  m_frames = info.frames;
  return {};
}

void SoundFile::close() {
  if (m_handle) sf_close(handleOf(m_handle));
  m_handle = nullptr;
  m_channels = 0;
  m_sampleRate = 0;
  m_frames = 0;
}

int64_t SoundFile::readFrames(int16_t* out, int64_t maxFrames) {
  if (!m_handle || maxFrames <= 0) return 0;
  // Counts frames, not samples: 4096 stereo frames write 8192 values to out.
  sf_count_t got = sf_readf_short(handleOf(m_handle), out, maxFrames);
  return got > 0 ? got : 0;
}

bool SoundFile::rewind() {
  if (!m_handle) return false;
  // sf_seek returns the new position, or -1 on failure, so 0 means success.
  return sf_seek(handleOf(m_handle), 0, SEEK_SET) == 0;
}

// ---- whole-file decoding ------------------------------------------------------

bool isTooManyChannels(const DataError& error) {
  return error.kind == DataError::Kind::Damaged && error.expected == kChannelsExpected;
}

DataError decodeSoundFile(const std::string& path, DecodedSound& out) {
  // Emptied first and filled only at the end, so every early return leaves it empty.
  out = DecodedSound{};
  SoundFile file;
  if (DataError error = file.open(path)) return error;
  if (file.getChannels() > kMaxDecodedChannels)
    return damagedSound(path, kChannelsExpected, std::to_string(file.getChannels()) + " channels");
  const int channels = file.getChannels();
  const int64_t bytesPerFrame = 2 * channels;
  // The header's length is only a hint: read in chunks until the data ends, and
  // never beyond the size limit whatever the header claims.
  const int64_t maxFrames = kMaxDecodedBytes / bytesPerFrame;
  const std::string longestText = "at most " + std::to_string(kMaxDecodedBytes) + " bytes of samples";
  // Has to come before the reserve below, which takes its size from the header.
  if (file.getFrameCount() > maxFrames)
    return damagedSound(path, longestText, std::to_string(file.getFrameCount()) + " frames");
  std::vector<int16_t> pcm;
  pcm.reserve(static_cast<size_t>(file.getFrameCount() * channels));
  constexpr int64_t kChunkFrames = 4096;
  int64_t frames = 0;
  for (;;) {
    // Tested before the vector grows again, so a header that announces too few frames cannot let
    // the data grow without bound.
    if (frames > maxFrames) return damagedSound(path, longestText, "more samples than announced");
    // Makes room for a full chunk ahead of each read. A mono file of 10000 frames grows to 4096,
    // 8192 and 12288 samples, reads 1808 frames in the last chunk and is then cut to 10000.
    pcm.resize(static_cast<size_t>((frames + kChunkFrames) * channels));
    int64_t got = file.readFrames(pcm.data() + frames * channels, kChunkFrames);
    frames += got;
    // readFrames returns 0 for an error as well as for the end, so a fault midway keeps the frames
    // decoded before it.
    if (got < kChunkFrames) break;
  }
  pcm.resize(static_cast<size_t>(frames * channels));
  // A file that announces no frames and yields none is a valid empty sound; only a broken promise
  // is an error.
  if (frames == 0 && file.getFrameCount() > 0)
    return damagedSound(path, std::to_string(file.getFrameCount()) + " frames of samples", "none readable");
  out.pcm = std::move(pcm);
  out.channels = channels;
  out.sampleRate = file.getSampleRate();
  out.frames = frames;
  return {};
}

}  // namespace Platform::Audio
