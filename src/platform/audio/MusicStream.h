#pragma once
// A music track streamed from its file through a small queue of OpenAL buffers.
//
// Supports: play from the start, pause, stop, volume, a loop count (-1 endless,
// 0 once, n more times), the position in the track, a finished callback.
// Does not support: seeking, resuming from the pause point (play always starts over).
//
// The queue is refilled by update(); updateAll() refills every open stream and is
// called once per frame by the audio manager. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundFile.h"

namespace Platform::Audio {

class MusicStream final {
 public:
  MusicStream();
  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  /// Opens the file for streaming. False when it cannot be decoded (the stream then
  /// stays closed and every operation does nothing).
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return m_file.isOpen(); }

  /// Starts the track from its first frame.
  void play();
  void pause();
  void stop();
  /// Whether the track is running (queued and not paused, stopped or finished).
  bool isPlaying() const { return m_playing; }

  /// Gain 0..1 of the stream's source.
  void setVolume(float gain);
  float getVolume() const { return m_gain; }
  /// -1 loops forever, 0 plays once, n plays n more times after the first. Takes
  /// effect at once on a running track.
  void setLoopCount(int loops);
  int getLoopCount() const { return m_loops; }
  /// Position in the track, in seconds.
  double getCurrentTime() const;

  /// Buffers waiting in the source's queue (diagnostics).
  int getQueuedBufferCount() const { return static_cast<int>(m_queuedStarts.size()); }

  /// Called once when the track ends by itself (not on stop or pause).
  void setFinishedCallback(std::function<void()> callback) { m_onFinished = std::move(callback); }

  /// Refills the buffers the source has played; detects the end of the track.
  void update();
  /// update() on every open stream.
  static void updateAll();

  static constexpr int kBufferCount = 4;
  static constexpr int64_t kFramesPerBuffer = 16384;

 private:
  /// Decodes the next chunk into the buffer and queues it; false at the end of the data.
  bool fillAndQueue(BufferId buffer);
  void unqueueAll();

  SoundFile m_file;
  SourceId m_source = 0;
  BufferId m_buffers[kBufferCount] = {};
  std::vector<int16_t> m_scratch;
  /// Track position (frames) at the start of each queued buffer, front first.
  std::deque<int64_t> m_queuedStarts;
  int64_t m_readPosition = 0;
  int m_loops = 0;
  int m_loopsLeft = 0;
  float m_gain = 1.0f;
  bool m_playing = false;
  bool m_dataEnded = false;
  std::function<void()> m_onFinished;
};

}  // namespace Platform::Audio
