/*
 * Holds one sound either as a decoded device buffer or, when streamed, as a mere name for its
 * player to open. load resolves the name, decodes the file and uploads the samples; release
 * deletes the buffer, and createPlayer picks the player type from the same streamed flag. Failures
 * along the way are logged and end in buffer 0, not in an unloaded sound.
 */
#include "framework/audio/IPSound.h"

#include <utility>

#include "framework/Assert.h"
#include "framework/audio/IPAudioPlayer.h"
#include "framework/audio/IPMultiStreamedAudioPlayer.h"
#include "framework/files/FileMgr.h"
#include "platform/Log.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundFile.h"

namespace Vesk {

namespace {

// The size test comes first because the unsigned subtraction would wrap on a text shorter than the
// suffix. For "a.mp3" and "mp3" the comparison starts at 5 - 3 = 2; case matters, so "a.MP3" does
// not match.
bool endsWith(const std::string& text, const char* suffix) {
  const std::string end(suffix);
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Decodes a whole file and hands its PCM to a new buffer; 0 when it cannot.
uint32_t decodeIntoBuffer(const std::string& path) {
  Platform::Audio::DecodedSound decoded;
  if (const Platform::DataError error = Platform::Audio::decodeSoundFile(path, decoded)) {
    if (Platform::Audio::isTooManyChannels(error)) {
      Platform::logLine(
          "AUDIO", "MyGetOpenALAudioData - Unsupported Format, channel count is greater than stereo (%s)",
          path.c_str());
    } else {
      Platform::logLine("AUDIO", "cannot decode %s", error.message().c_str());
    }
    return 0;
  }
  uint32_t buffer = Platform::Audio::createBuffer();
  // The size goes over in bytes: 1000 samples of 16 bits are 2000.
  if (buffer != 0 &&
      !Platform::Audio::setBufferData(buffer, decoded.channels, decoded.pcm.data(),
                                      decoded.pcm.size() * sizeof(int16_t), decoded.sampleRate)) {
    Platform::logLine("AUDIO", "the device refused the samples of \"%s\"", path.c_str());
    Platform::Audio::deleteBuffer(buffer);
    buffer = 0;
  }
  return buffer;
}

}  // namespace

IPSound::IPSound(std::string name, bool streamed)
    : m_name(std::move(name)), m_streamed(streamed), m_music(streamed) {}

IPSound::~IPSound() {
  if (m_loaded) release();
}

void IPSound::load() {
  if (m_loaded) return;
  if (!m_streamed) {
    const std::string path = FileMgr::getOrCreateSingleton()->resolvePath(m_name.c_str());
    if (path.empty()) {
      Platform::logLine("AUDIO", "no file for sound \"%s\"", m_name.c_str());
    } else {
      // Replaces whatever setMusic stored before the load.
      m_music = endsWith(path, "mp3");
      m_buffer = decodeIntoBuffer(path);
    }
  }
  m_loaded = true;
}

void IPSound::release() {
  if (!m_loaded) return;
  if (!m_streamed) {
    Platform::Audio::deleteBuffer(m_buffer);
    // A later load that finds no file leaves m_buffer untouched, so it must be 0 by then.
    m_buffer = 0;
  }
  m_loaded = false;
}

AudioPlayer* IPSound::createPlayer() {
  if (m_streamed) return new IPMultiStreamedAudioPlayer(this);
  return new IPAudioPlayer(this);
}

uint32_t IPSound::getBuffer() const {
  VESK_ASSERT_TEXT(m_loaded, "loaded");
  return m_buffer;
}

}  // namespace Vesk
