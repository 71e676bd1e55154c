#pragma once
// The OpenAL back end, as a thin API over one process-wide device and context.
//
// Supports: the default playback device, falling back to a silent device when no
// sound card answers (the "No Output" device, then a loopback device that renders
// nothing); buffers filled with 16-bit PCM; sources with the usual parameters;
// the listener; buffer queues for streamed music; suspending and resuming the
// context around focus changes.
// Does not support: capture, effects, static buffers (the PCM is copied into the
// buffer), more than one device.
//
// Everything runs on the main thread, but for the opening of the device, which
// prepareDevice starts on a thread of its own so that it overlaps the rest of the
// start-up. When no device is open every call is a harmless no-op and ids are 0.

#include <cstddef>
#include <cstdint>

namespace Platform::Audio {

using BufferId = uint32_t;
using SourceId = uint32_t;

enum class SourceState { Initial, Playing, Paused, Stopped };

/// Float parameters of a source.
enum class SourceFloat {
  Gain,
  Pitch,
  ConeOuterGain,
  ConeInnerAngle,
  ConeOuterAngle,
  MinGain,
  MaxGain,
  ReferenceDistance,
  RolloffFactor,
  MaxDistance,
};

/// Three-float parameters of a source.
enum class SourceVector { Position, Velocity, Direction };

/// Distance models by the index the framework stores: 0 none, 1 inverse distance
/// clamped, 2 linear distance clamped.
enum class DistanceModel { None = 0, InverseClamped = 1, LinearClamped = 2 };

// ---- device and context --------------------------------------------------------
/// Opens the default device and makes a context current. When the default device
/// cannot be opened a silent device takes over (one log line). silentOnly skips the
/// sound card and opens the silent loopback device at once (headless runs), whose
/// time moves only through advanceSilentDevice. Returns true when a context is
/// current; false leaves the whole API inert.
bool openDevice(bool silentOnly = false);
/// Starts opening the device openDevice(silentOnly) would open, on another thread;
/// openDevice waits for it and puts it to use (or, asked for the other kind, closes it
/// and opens the one asked for). Does nothing when a device is open or being opened.
void prepareDevice(bool silentOnly);
/// Destroys the context and closes the device (and one being prepared). Safe when nothing is open.
void closeDevice();
/// Whether a context is current (openDevice succeeded and closeDevice was not called).
bool isOpen();
/// Whether the device in use is a silent stand-in for a missing sound card.
bool isSilent();
/// Name of the opened device ("" when none).
const char* deviceName();
/// Pending error of the back end (0 when none); reading clears it.
int takeError();
/// On the loopback device, mixes (and drops) stepMs milliseconds of sound so that
/// sources advance with the game's clock. Does nothing on a real device.
void advanceSilentDevice(int64_t stepMs);
/// Makes no context current and suspends processing (focus lost).
void suspendContext();
/// Makes the context current again and resumes processing (focus regained).
void resumeContext();

// ---- buffers -------------------------------------------------------------------
/// A new buffer, or 0 when none could be made.
BufferId createBuffer();
void deleteBuffer(BufferId buffer);
/// Copies interleaved signed 16-bit PCM (1 or 2 channels) into the buffer.
/// Returns false when the back end refused it.
bool setBufferData(BufferId buffer, int channels, const int16_t* pcm, size_t bytes, int sampleRate);

// ---- sources -------------------------------------------------------------------
/// A new source, or 0 when none could be made.
SourceId createSource();
void deleteSource(SourceId source);
/// Attaches a static buffer (0 detaches everything, queued buffers included).
void setSourceBuffer(SourceId source, BufferId buffer);
void setSourceLooping(SourceId source, bool looping);
bool getSourceLooping(SourceId source);
void setSourceFloat(SourceId source, SourceFloat param, float value);
float getSourceFloat(SourceId source, SourceFloat param);
void setSourceVector(SourceId source, SourceVector param, float x, float y, float z);
void getSourceVector(SourceId source, SourceVector param, float out[3]);
void play(SourceId source);
void pause(SourceId source);
void stop(SourceId source);
void rewind(SourceId source);
SourceState getState(SourceId source);
/// Playback position in seconds inside the current buffer.
float getSecOffset(SourceId source);
void setSecOffset(SourceId source, float seconds);
/// Appends buffers to the source's queue.
void queueBuffers(SourceId source, const BufferId* buffers, int count);
/// Removes up to maxCount processed buffers from the queue; returns how many.
int unqueueProcessed(SourceId source, BufferId* out, int maxCount);
int getQueuedCount(SourceId source);

// ---- listener and globals -----------------------------------------------------
void setListenerPosition(float x, float y, float z);
/// at then up, six floats.
void setListenerOrientation(const float atUp[6]);
void setListenerVelocity(float x, float y, float z);
void setDistanceModel(DistanceModel model);
void setSpeedOfSound(float speed);
void setDopplerFactor(float factor);

}  // namespace Platform::Audio
