#pragma once
// IPMultiStreamedAudioPlayer: plays a streamed sound (music) from its file
// through the platform's music stream. The stream exists between load and
// release; without it (a file that cannot be opened) every operation only
// updates the player's fields.
//
// Loudness: fade x volume x the audio manager's music volume, applied on start
// and on every volume change; load sets the raw volume. start always plays from
// the beginning. While another program's audio plays, start stops the stream but
// the player still reports playing.

#include <memory>

#include "framework/audio/AudioPlayer.h"

namespace Platform::Audio {
class MusicStream;
}

namespace Vesk {

class Sound;

class IPMultiStreamedAudioPlayer final : public AudioPlayer {
 public:
  /// Gives the sound a use (when it has a manager) and registers with the audio manager.
  explicit IPMultiStreamedAudioPlayer(Sound* sound);
  /// Releases when loaded, unregisters and drops the sound's use.
  ~IPMultiStreamedAudioPlayer() override;

  /// Loads the sound and opens its file for streaming.
  void load() override;
  /// Stops and closes the stream and releases the sound.
  void release() override;

  void start() override;
  void stop() override;
  void pause() override;
  bool isPaused() const override { return m_paused; }
  bool isPlaying() const override;

  void setVolume(float volume) override;
  void setFade(float fade) override;
  float getVolume() const override { return m_volume; }
  float getFade() const { return m_fade; }
  void setLooping(bool looping) override;
  bool isLooping() const override { return m_looping; }
  /// Streams keep their pitch: ignored.
  void setPitch(float pitch) override {}
  /// Seconds into the track (0 without a stream).
  float getTimeSeconds() const override;

  Sound* getSound() const { return m_sound; }
  bool isLoaded() const { return m_loaded; }
  /// The platform stream (null when not loaded or not openable).
  Platform::Audio::MusicStream* getStream() const { return m_stream.get(); }

 private:
  std::unique_ptr<Platform::Audio::MusicStream> m_stream;
  float m_volume = 1.0f;
  float m_fade = 1.0f;
  bool m_looping = false;
  bool m_paused = false;
  bool m_playing = false;
  bool m_loaded = false;
  Sound* m_sound;
};

}  // namespace Vesk
