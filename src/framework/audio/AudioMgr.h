#pragma once
// AudioMgr: the framework's audio singleton. It creates sounds, keeps the list
// of every live audio player, holds the two user volumes (music and sound
// effects) that every player's loudness is multiplied by, and pauses and resumes
// all players when the application is interrupted. IPAudioMgr is the
// implementation over the platform's OpenAL layer.
//
// Players register themselves at construction and unregister at destruction;
// the list never owns them.

#include <cstdint>
#include <string>

#include "framework/elements/RefArray.h"
#include "framework/graphics/GeoVectors.h"

namespace Vesk {

class AudioPlayer;
class Sound;

class AudioMgr {
 public:
  /// Registers the new manager as the process-wide one.
  AudioMgr();
  virtual ~AudioMgr();
  AudioMgr(const AudioMgr&) = delete;
  AudioMgr& operator=(const AudioMgr&) = delete;

  /// The manager; stops the program ("singleton") when there is none.
  static AudioMgr* getSingleton();
  /// The manager, or null.
  static AudioMgr* getInstance() { return s_instance; }

  virtual void init() = 0;
  virtual void terminate() = 0;

  /// Every registered player that isPlaying gets pause.
  virtual void pauseAll();
  /// Every registered player that isPaused gets start.
  virtual void resumeAll();
  /// paused := value, then pauseAll (true) or resumeAll (false).
  virtual void setPaused(bool paused);
  bool isPaused() const { return m_paused; }

  /// A new, not loaded player of the named streamed sound (music). The caller owns it.
  virtual AudioPlayer* createStreamedPlayer(const char* name);
  /// A new, not loaded player of the named sound. The caller owns it.
  virtual AudioPlayer* createSoundPlayer(const char* name);
  /// A new sound decoded whole on load; the base stops the program ("false").
  virtual Sound* createSound(const std::string& name);
  /// A new sound streamed from its file; the base stops the program ("false").
  virtual Sound* createStreamedSound(const std::string& name);
  /// The player's stop (the base does nothing).
  virtual void stopPlayer(AudioPlayer* player) {}

  /// Overall volume query: 1.
  virtual float getVolume() const { return 1.0f; }
  /// Clamped to [0, 1]; every registered player's volume is re-applied at once.
  virtual void setMusicVolume(float volume);
  virtual float getMusicVolume() const { return m_musicVolume; }
  /// Clamped to [0, 1]; every registered player's volume is re-applied at once.
  virtual void setSoundVolume(float volume);
  virtual float getSoundVolume() const { return m_soundVolume; }

  /// Appends the player to the list.
  virtual void registerPlayer(AudioPlayer* player);
  /// Removes the player's first occurrence; later entries move down one place.
  virtual void unregisterPlayer(AudioPlayer* player);
  const RefArray<AudioPlayer>& getPlayers() const { return m_players; }

  /// Application resume: the base resumes all players unless paused.
  virtual void resume();
  /// Application pause: the base pauses all players.
  virtual void pause();

  /// Whether another program's audio is playing, as last asked (refreshOtherAudioPlaying).
  virtual bool isOtherAudioPlaying() const { return false; }
  /// Asks the platform again whether another program's audio is playing; returns it.
  virtual bool refreshOtherAudioPlaying() { return false; }

  // Listener and global parameters: the base stops the program ("false").
  virtual void setSpeedOfSound(float speed);
  virtual float getSpeedOfSound() const;
  virtual void setDopplerFactor(float factor);
  virtual float getDopplerFactor() const;
  virtual void setListenerPosition(const Vector3& position);
  virtual const Vector3& getListenerPosition() const;
  virtual void setListenerOrientation(const Vector3& at, const Vector3& up);
  virtual const Vector3& getListenerOrientationAt() const;
  virtual const Vector3& getListenerOrientationUp() const;
  virtual void setListenerVelocity(const Vector3& velocity);
  virtual const Vector3& getListenerVelocity() const;
  /// 0 none, 1 inverse distance clamped, 2 linear distance clamped.
  virtual void setDistanceModel(int32_t model);
  virtual int32_t getDistanceModel() const;

  /// Once per frame after the frame body; returns -1.
  virtual int32_t update(int64_t stepMs) { return -1; }

 private:
  static inline AudioMgr* s_instance = nullptr;

  float m_musicVolume = 1.0f;
  float m_soundVolume = 1.0f;
  RefArray<AudioPlayer> m_players;
  bool m_paused = false;
};

}  // namespace Vesk
