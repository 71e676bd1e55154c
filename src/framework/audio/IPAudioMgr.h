#pragma once
// IPAudioMgr: the audio manager of this host, over the platform's OpenAL layer.
//
// The phone's audio session has no counterpart here: "other audio playing" is
// always false, and interruptions and route changes come from the window's focus
// events through onInterruptionBegin / onInterruptionEnd / onRouteChange. Nothing
// sleeps: the context is suspended and resumed at once.
//
// Pause and resume: pause stops every playing player at once; resume restarts
// the paused ones on the first update more than 2000 ms later (time from the
// TimeMgr), unless setPaused(true) holds them or another pause came first.

#include <cstdint>
#include <string>

#include "framework/audio/AudioMgr.h"

namespace Vesk {

class IPAudioMgr : public AudioMgr {
 public:
  /// Delay between resume and the restart of the paused players.
  static constexpr int64_t kResumeDelayMs = 2000;

  IPAudioMgr() = default;
  ~IPAudioMgr() override;

  /// Before init: use the silent device whose sounds advance only with update's step
  /// (headless runs replay the same sound timing frame for frame).
  void setSilentOnly(bool silentOnly) { m_silentOnly = silentOnly; }

  /// Opens the audio device (a silent one when there is no sound card). Failures
  /// are logged; the game then runs without sound.
  void init() override;
  /// Closes the device.
  void terminate() override;

  Sound* createSound(const std::string& name) override;
  Sound* createStreamedSound(const std::string& name) override;
  void stopPlayer(AudioPlayer* player) override;

  /// Schedules the restart of the paused players kResumeDelayMs from now (not while paused).
  void resume() override;
  /// Cancels a scheduled restart and pauses every playing player.
  void pause() override;

  bool isOtherAudioPlaying() const override { return m_otherAudioPlaying; }
  bool refreshOtherAudioPlaying() override;

  void setSpeedOfSound(float speed) override;
  float getSpeedOfSound() const override { return m_speedOfSound; }
  void setDopplerFactor(float factor) override;
  float getDopplerFactor() const override { return m_dopplerFactor; }
  void setListenerPosition(const Vector3& position) override;
  const Vector3& getListenerPosition() const override { return m_listenerPosition; }
  void setListenerOrientation(const Vector3& at, const Vector3& up) override;
  const Vector3& getListenerOrientationAt() const override { return m_listenerAt; }
  const Vector3& getListenerOrientationUp() const override { return m_listenerUp; }
  void setListenerVelocity(const Vector3& velocity) override;
  const Vector3& getListenerVelocity() const override { return m_listenerVelocity; }
  void setDistanceModel(int32_t model) override;
  int32_t getDistanceModel() const override { return m_distanceModel; }

  /// Refills streamed music, finishes an interruption after a resume, and restarts
  /// the paused players once the resume time has passed. Returns -1.
  int32_t update(int64_t stepMs) override;

  // ---- focus hooks (called by the shell from the window's focus events) ----------
  /// Focus lost: suspends the audio context.
  static void onInterruptionBegin();
  /// Focus back: resumes the audio context when an interruption was in progress.
  static void onInterruptionEnd();
  /// The output device changed: logged only.
  static void onRouteChange(const char* from, const char* to);
  static bool isInterrupted() { return s_interrupted; }

  bool isInitialized() const { return m_initialized; }
  bool isResumePending() const { return m_resumePending; }
  /// When the paused players restart, in TimeMgr milliseconds (0: none scheduled).
  int64_t getResumeTime() const { return m_resumeTime; }

 private:
  static int64_t nowMs();

  static inline bool s_interrupted = false;

  bool m_silentOnly = false;
  bool m_otherAudioPlaying = false;
  float m_speedOfSound = 343.3f;
  float m_dopplerFactor = 1.0f;
  Vector3 m_listenerPosition{0.0f, 0.0f, 0.0f};
  Vector3 m_listenerAt{0.0f, 0.0f, -1.0f};
  Vector3 m_listenerUp{0.0f, 1.0f, 0.0f};
  Vector3 m_listenerVelocity{0.0f, 0.0f, 0.0f};
  int32_t m_distanceModel = 1;
  bool m_initialized = false;
  bool m_resumePending = false;
  int64_t m_resumeTime = 0;
};

}  // namespace Vesk
