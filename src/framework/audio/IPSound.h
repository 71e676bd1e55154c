#pragma once
// IPSound: a sound of this host. A short effect is decoded whole on load and
// copied into one OpenAL buffer; a streamed sound (music) keeps no data and is
// read from its file by its player. The name is the logical path, resolved
// through the file manager; a resolved path ending in "mp3" makes the sound music.
//
// A file that cannot be decoded still leaves the sound loaded, without a buffer:
// its players are silent. Depends on: FileMgr, platform/audio.

#include <cstdint>
#include <string>

#include "framework/audio/Sound.h"

namespace Vesk {

class IPSound final : public Sound {
 public:
  IPSound(std::string name, bool streamed);
  /// Releases the data when loaded.
  ~IPSound() override;

  void load() override;
  void release() override;
  std::string getResourceName() const override { return m_name; }

  void setVolume(float volume) override { m_volume = volume; }
  float getVolume() const override { return m_volume; }
  void setMusic(bool music) override { m_music = music; }
  bool isMusic() const override { return m_music; }

  /// A new IPMultiStreamedAudioPlayer (streamed) or IPAudioPlayer of this sound.
  AudioPlayer* createPlayer() override;

  bool isLoaded() const { return m_loaded; }
  bool isStreamed() const { return m_streamed; }
  /// The OpenAL buffer (0 when the file could not be decoded). Must be loaded.
  uint32_t getBuffer() const;

 private:
  std::string m_name;
  float m_volume = 1.0f;
  bool m_streamed;
  bool m_loaded = false;
  bool m_music;
  uint32_t m_buffer = 0;
};

}  // namespace Vesk
