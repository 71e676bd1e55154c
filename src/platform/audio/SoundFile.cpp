// libsndfile back end of Platform::Audio::SoundFile (see SoundFile.h).
#include "platform/audio/SoundFile.h"

#include <sndfile.h>

namespace Platform::Audio {

namespace {
SNDFILE* handleOf(void* handle) { return static_cast<SNDFILE*>(handle); }
}  // namespace

bool isMpegSupported() {
  int count = 0;
  sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO info{};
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

bool SoundFile::open(const std::string& path, std::string* error) {
  close();
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    if (error) *error = sf_strerror(nullptr);
    return false;
  }
  if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
    if (error) *error = "bad channel count, sample rate or length";
    sf_close(file);
    return false;
  }
  m_handle = file;
  m_channels = info.channels;
  m_sampleRate = info.samplerate;
  m_frames = info.frames;
  return true;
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
  sf_count_t got = sf_readf_short(handleOf(m_handle), out, maxFrames);
  return got > 0 ? got : 0;
}

bool SoundFile::rewind() {
  if (!m_handle) return false;
  return sf_seek(handleOf(m_handle), 0, SEEK_SET) == 0;
}

// ---- whole-file decoding ------------------------------------------------------

DecodeError decodeSoundFile(const std::string& path, DecodedSound& out, std::string* error) {
  out = DecodedSound{};
  SoundFile file;
  if (!file.open(path, error)) return DecodeError::CannotOpen;
  if (file.getChannels() > 2) {
    if (error) *error = "more than two channels";
    return DecodeError::TooManyChannels;
  }
  const int channels = file.getChannels();
  const int64_t bytesPerFrame = 2 * channels;
  // The header's length is only a hint: read in chunks until the data ends, and
  // never beyond the size limit whatever the header claims.
  const int64_t maxFrames = kMaxDecodedBytes / bytesPerFrame;
  if (file.getFrameCount() > maxFrames) {
    if (error) *error = "sound too long to decode whole";
    return DecodeError::TooLong;
  }
  std::vector<int16_t> pcm;
  pcm.reserve(static_cast<size_t>(file.getFrameCount() * channels));
  constexpr int64_t kChunkFrames = 4096;
  int64_t frames = 0;
  for (;;) {
    if (frames > maxFrames) {
      if (error) *error = "sound too long to decode whole";
      return DecodeError::TooLong;
    }
    pcm.resize(static_cast<size_t>((frames + kChunkFrames) * channels));
    int64_t got = file.readFrames(pcm.data() + frames * channels, kChunkFrames);
    frames += got;
    if (got < kChunkFrames) break;
  }
  pcm.resize(static_cast<size_t>(frames * channels));
  if (frames == 0 && file.getFrameCount() > 0) {
    if (error) *error = "no sample could be read";
    return DecodeError::ReadFailed;
  }
  out.pcm = std::move(pcm);
  out.channels = channels;
  out.sampleRate = file.getSampleRate();
  out.frames = frames;
  return DecodeError::None;
}

}  // namespace Platform::Audio
