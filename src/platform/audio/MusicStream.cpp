// Streamed music over OpenAL buffer queues (see MusicStream.h).
#include "platform/audio/MusicStream.h"

#include <algorithm>

#include "platform/Log.h"

namespace Platform::Audio {

namespace {
// Holds plain pointers and owns nothing: open adds a stream and close takes it out. The destructor
// calls close, so a destroyed stream never stays listed.
std::vector<MusicStream*>& openStreams() {
  static std::vector<MusicStream*> s_streams;
  return s_streams;
}
}  // namespace

MusicStream::MusicStream() = default;

MusicStream::~MusicStream() { close(); }

bool MusicStream::open(const std::string& path) {
  // Reopening first gives back the old source and buffers, which also keeps the stream from being
  // listed twice.
  close();
  if (DataError error = m_file.open(path)) {
    logLine("AUDIO", "cannot stream: %s", error.message().c_str());
    return false;
  }
  if (m_file.getChannels() > 2) {
    logLine("AUDIO", "cannot stream \"%s\": more than two channels", path.c_str());
    // Closing the file makes isOpen false, and every other method uses that to tell that there is
    // no source or buffer to work on.
    m_file.close();
    return false;
  }
  m_source = createSource();
  for (BufferId& buffer : m_buffers) buffer = createBuffer();
  // Sized for one full buffer: a stereo track needs 16384 x 2 = 32768 samples.
  m_scratch.resize(static_cast<size_t>(kFramesPerBuffer * m_file.getChannels()));
  // A new source knows nothing of a volume set earlier, so the stored gain is applied again.
  setSourceFloat(m_source, SourceFloat::Gain, m_gain);
  openStreams().push_back(this);
  return true;
}

void MusicStream::close() {
  if (!m_file.isOpen()) return;
  auto& streams = openStreams();
  streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
  // The order matters: OpenAL refuses to delete a buffer that is still attached to a source, and
  // stop does nothing once the file is closed.
  unqueueAll();
  deleteSource(m_source);
  m_source = 0;
  for (BufferId& buffer : m_buffers) {
    deleteBuffer(buffer);
    buffer = 0;
  }
  m_file.close();
  m_playing = false;
}

void MusicStream::unqueueAll() {
  stop();
  // A stopped source has processed everything it had queued.
  BufferId done[kBufferCount];
  while (unqueueProcessed(m_source, done, kBufferCount) > 0) {
  }
  setSourceBuffer(m_source, 0);
  m_queuedStarts.clear();
}

// Each buffer holds frames of a single pass, so one start position describes it. A track of 20000
// frames with one loop gives buffers of 16384, 3616, 16384 and 3616 frames, starting at 0, 16384,
// 0 and 16384.
bool MusicStream::fillAndQueue(BufferId buffer) {
  const int channels = m_file.getChannels();
  int64_t filled = 0;
  int64_t startPosition = m_readPosition;
  while (filled < kFramesPerBuffer) {
    int64_t got = m_file.readFrames(m_scratch.data() + filled * channels, kFramesPerBuffer - filled);
    if (got > 0) {
      if (filled == 0) startPosition = m_readPosition;
      filled += got;
      m_readPosition += got;
      continue;
    }
    // End of the data: loop back to the start when loops remain. Nothing read from
    // the very start means a track without samples: there is nothing to loop over.
    if (m_loopsLeft == 0 || m_readPosition == 0 || !m_file.rewind()) {
      m_dataEnded = true;
      break;
    }
    // A count of -1 is never lowered, so it loops without end.
    if (m_loopsLeft > 0) --m_loopsLeft;
    m_readPosition = 0;
    // Queues the short tail alone. When nothing was read yet, the loop goes on and fills this
    // buffer from the start of the track.
    if (filled > 0) break;
  }
  if (filled == 0) return false;
  // Two bytes per sample: 3616 stereo frames are 14464 bytes.
  setBufferData(buffer, channels, m_scratch.data(), static_cast<size_t>(filled * channels * 2),
                m_file.getSampleRate());
  queueBuffers(m_source, &buffer, 1);
  m_queuedStarts.push_back(startPosition);
  return !m_dataEnded;
}

void MusicStream::play() {
  if (!m_file.isOpen()) return;
  unqueueAll();
  m_file.rewind();
  m_readPosition = 0;
  m_loopsLeft = m_loops;
  m_dataEnded = false;
  // A short track may leave some buffers out of the queue.
  for (BufferId buffer : m_buffers) {
    if (!fillAndQueue(buffer)) break;
  }
  Platform::Audio::play(m_source);
  m_playing = true;
}

void MusicStream::pause() {
  if (!m_file.isOpen()) return;
  Platform::Audio::pause(m_source);
  m_playing = false;
}

void MusicStream::stop() {
  if (!m_file.isOpen()) return;
  Platform::Audio::stop(m_source);
  m_playing = false;
}

void MusicStream::setLoopCount(int loops) {
  m_loops = loops;
  // Replaces the passes still to come instead of adding to them.
  m_loopsLeft = loops;
}

void MusicStream::setVolume(float gain) {
  m_gain = gain;
  setSourceFloat(m_source, SourceFloat::Gain, gain);
}

double MusicStream::getCurrentTime() const {
  if (!m_file.isOpen() || m_queuedStarts.empty()) return 0.0;
  // The cast keeps the fraction: a front buffer starting at frame 16384 of a 44100 Hz track gives
  // 0.372 s, where an integer division would give 0.
  return static_cast<double>(m_queuedStarts.front()) / m_file.getSampleRate() + getSecOffset(m_source);
}

void MusicStream::update() {
  if (!m_file.isOpen() || !m_playing) return;
  BufferId done[kBufferCount];
  const int count = unqueueProcessed(m_source, done, kBufferCount);
  for (int i = 0; i < count; ++i) {
    // Buffers leave the queue in the order they entered, so the front entry belongs to done[i]. It
    // goes before fillAndQueue appends the new start.
    if (!m_queuedStarts.empty()) m_queuedStarts.pop_front();
    if (!m_dataEnded) fillAndQueue(done[i]);
  }
  if (getState(m_source) == SourceState::Playing) return;
  if (getQueuedCount(m_source) > 0) {
    // The queue ran dry before this refill (a long frame): carry on.
    Platform::Audio::play(m_source);
    return;
  }
  // Cleared before the callback, so that a callback which calls play again leaves the stream
  // marked as playing.
  m_playing = false;
  if (m_onFinished) m_onFinished();
}

void MusicStream::updateAll() {
  // A finished callback may close a stream: walk a copy.
  std::vector<MusicStream*> streams = openStreams();
  for (MusicStream* stream : streams) {
    auto& live = openStreams();
    // Only the pointer is compared, so a stream destroyed by an earlier callback is never
    // dereferenced. One opened during the walk waits for the next call.
    if (std::find(live.begin(), live.end(), stream) != live.end()) stream->update();
  }
}

}  // namespace Platform::Audio
