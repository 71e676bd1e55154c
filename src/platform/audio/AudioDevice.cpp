// OpenAL Soft back end of Platform::Audio (see AudioDevice.h for what it covers).
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <future>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace Platform::Audio {

namespace {

// A non-null s_context is what "open" means here: the calls below test it and do nothing, or
// answer a neutral value, while it is null.
ALCdevice* s_device = nullptr;
ALCcontext* s_context = nullptr;
bool s_silent = false;
std::string s_deviceName;
LPALCRENDERSAMPLESSOFT s_renderSamples = nullptr;  // set while the loopback device is open
int64_t s_pendingFrameMs = 0;                      // leftover of stepMs x rate / 1000
// Sources alive on the current context, so the silent device can tell whether
// any of them plays before it spends time mixing.
std::vector<ALuint> s_sources;
// The silent device mixes only to move its sources' time: nobody hears it, so it
// runs at the lowest rate the library takes, in mono, and falls back to the
// usual rate when that is refused.
constexpr ALCint kSilentRates[] = {8000, 44100};
ALCint s_loopbackRate = 44100;

ALenum toAl(SourceFloat param) {
  switch (param) {
    case SourceFloat::Gain:
      return AL_GAIN;
    case SourceFloat::Pitch:
      return AL_PITCH;
    case SourceFloat::ConeOuterGain:
      return AL_CONE_OUTER_GAIN;
    case SourceFloat::ConeInnerAngle:
      return AL_CONE_INNER_ANGLE;
    case SourceFloat::ConeOuterAngle:
      return AL_CONE_OUTER_ANGLE;
    case SourceFloat::MinGain:
      return AL_MIN_GAIN;
    case SourceFloat::MaxGain:
      return AL_MAX_GAIN;
    case SourceFloat::ReferenceDistance:
      return AL_REFERENCE_DISTANCE;
    case SourceFloat::RolloffFactor:
      return AL_ROLLOFF_FACTOR;
    case SourceFloat::MaxDistance:
      return AL_MAX_DISTANCE;
  }
  // Reached only by a value outside the enum, which is then treated as gain.
  return AL_GAIN;
}

ALenum toAl(SourceVector param) {
  switch (param) {
    case SourceVector::Position:
      return AL_POSITION;
    case SourceVector::Velocity:
      return AL_VELOCITY;
    case SourceVector::Direction:
      return AL_DIRECTION;
  }
  return AL_POSITION;
}

// What opening a device made, kept apart from the API's state so that a device
// can be opened on another thread (prepareDevice) and put to use on the main one.
struct OpenedDevice {
  // Whoever holds the struct owns both handles, until openDevice moves them into the shared state
  // or discard releases them.
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool silent = false;
  std::string name;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // the loopback device's
  ALCint loopbackRate = 44100;
  // logged when the device is put to use, on the main thread
  std::string message;
};

// The context goes first, because OpenAL refuses to close a device that still has one. The reset
// leaves null handles, so a second discard does nothing.
void discard(OpenedDevice& opened) {
  if (opened.context) alcDestroyContext(opened.context);
  if (opened.device) alcCloseDevice(opened.device);
  opened = OpenedDevice{};
}

// Opens a loopback device: it only renders when asked, and only the game's steps
// ask (advanceSilentDevice), so it is silent and needs no sound card at all.
bool openLoopback(OpenedDevice& out) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  // The loopback calls belong to an extension, so their addresses are looked up at run time rather
  // than linked.
  auto openFn =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto renderFn =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openFn || !renderFn) return false;
  ALCdevice* device = openFn(nullptr);
  if (!device) return false;
  ALCcontext* context = nullptr;
  // The first rate that yields a context is kept in loopbackRate, since advanceSilentDevice must
  // turn milliseconds into frames at that same rate.
  for (ALCint rate : kSilentRates) {
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_MONO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_SHORT_SOFT,
                            ALC_FREQUENCY,
                            rate,
                            0};
    context = alcCreateContext(device, attrs);
    if (context) {
      out.loopbackRate = rate;
      break;
    }
  }
  if (!context) {
    alcCloseDevice(device);
    return false;
  }
  out.device = device;
  out.context = context;
  out.name = "loopback";
  out.renderSamples = renderFn;
  return true;
}

// A null name asks for the system's default device. On failure out is untouched and nothing stays
// open, so the caller can try another device with the same struct.
bool openNamed(const char* name, OpenedDevice& out) {
  ALCdevice* device = alcOpenDevice(name);
  if (!device) return false;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    alcCloseDevice(device);
    return false;
  }
  out.device = device;
  out.context = context;
  const ALCchar* spec = alcGetString(device, ALC_DEVICE_SPECIFIER);
  out.name = spec ? spec : "";
  return true;
}

// Opens the device openDevice describes and makes its context, touching nothing shared.
OpenedDevice makeDevice(bool silentOnly) {
  OpenedDevice opened;
  if (silentOnly) {
    opened.silent = true;
    if (!openLoopback(opened)) opened.message = "no silent device, running without sound";
  } else if (!openNamed(nullptr, opened)) {
    // silent is set before the fallbacks are tried, so it also holds when none of them opens.
    opened.silent = true;
    // "No Output" is OpenAL Soft's null device, which keeps its own time. It leaves renderSamples
    // null, so advanceSilentDevice does nothing for it; only the loopback device has to be
    // stepped.
    if (!openNamed("No Output", opened) && !openLoopback(opened)) {
      opened.message = "no device, running without sound";
    } else {
      opened.message = "no sound card, running silent on the \"" + opened.name + "\" device";
    }
  }
  return opened;
}

// A device being opened on another thread, and whether it is the silent one.
std::future<OpenedDevice> s_prepared;
bool s_preparedSilentOnly = false;

}  // namespace

// ---- device and context --------------------------------------------------------

void prepareDevice(bool silentOnly) {
  // Does nothing when a device is already open or one is still being prepared, so at most one
  // prepared device waits to be collected.
  if (s_context || s_prepared.valid()) return;
  s_preparedSilentOnly = silentOnly;
  s_prepared = std::async(std::launch::async, makeDevice, silentOnly);
}

// Uses the prepared device if there is one, else opens one on the calling thread. Once a context
// exists it returns true without looking at silentOnly, so changing the mode takes a closeDevice
// first.
bool openDevice(bool silentOnly) {
  if (s_context) return true;
  OpenedDevice opened;
  if (s_prepared.valid()) {
    // get waits for the other thread to finish and leaves s_prepared empty, so the result is
    // collected once.
    opened = s_prepared.get();
    // The prepared device was made for the other mode, so it is released before the right one is
    // opened.
    if (s_preparedSilentOnly != silentOnly) {
      discard(opened);
      opened = makeDevice(silentOnly);
    }
  } else {
    opened = makeDevice(silentOnly);
  }
  if (!opened.message.empty()) logLine("AUDIO", "%s", opened.message.c_str());
  // Stored before the context check, so isSilent answers true after an open that found no device.
  s_silent = opened.silent;
  if (!opened.context) return false;
  s_device = opened.device;
  s_context = opened.context;
  s_deviceName = opened.name;
  s_renderSamples = opened.renderSamples;
  s_loopbackRate = opened.loopbackRate;
  s_pendingFrameMs = 0;
  if (!alcMakeContextCurrent(s_context)) {
    logLine("AUDIO", "cannot make the audio context current, running without sound");
    closeDevice();
    return false;
  }
  return true;
}

void closeDevice() {
  // A device that was prepared but never put to use is owned by the future alone, so it is
  // collected and released here.
  if (s_prepared.valid()) {
    OpenedDevice unused = s_prepared.get();
    discard(unused);
  }
  if (s_context) {
    // The context is detached first, because a current context must not be destroyed; the device
    // follows once its context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s_context);
    s_context = nullptr;
  }
  if (s_device) {
    alcCloseDevice(s_device);
    s_device = nullptr;
  }
  s_deviceName.clear();
  s_silent = false;
  s_renderSamples = nullptr;
  // Source names die with their context, so names left in the list would mean nothing on the next
  // one.
  s_sources.clear();
}

static bool anySourcePlaying() {
  for (ALuint source : s_sources) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return true;
  }
  return false;
}

// Moves the loopback device's time on by stepMs by rendering that many milliseconds of sound and
// dropping the result. With any other device s_renderSamples is null and the call returns at once.
void advanceSilentDevice(int64_t stepMs) {
  if (!s_context || !s_renderSamples || stepMs <= 0) return;
  // Mixing only moves playing sources; with none playing there is no time to keep.
  if (!anySourcePlaying()) {
    // The leftover belongs to the sound that has ended, so the next one starts from a whole frame.
    s_pendingFrameMs = 0;
    return;
  }
  // Frames of this step, carrying the remainder so no time is lost between steps.
  const int64_t total = stepMs * s_loopbackRate + s_pendingFrameMs;
  // At 44100 Hz a step of 16 ms gives 705600, so 705 frames and 600 carried over; the next step
  // has 706200, so 706 frames and 200 carried over.
  int64_t frames = total / 1000;
  s_pendingFrameMs = total % 1000;
  // The loopback format is mono 16-bit, so one ALshort holds one frame and 4096 is the most a
  // single call may render.
  static ALshort s_scratch[4096];
  while (frames > 0) {
    const ALCsizei chunk = static_cast<ALCsizei>(frames < 4096 ? frames : 4096);
    s_renderSamples(s_device, s_scratch, chunk);
    frames -= chunk;
  }
}

bool isOpen() { return s_context != nullptr; }
bool isSilent() { return s_silent; }
const char* deviceName() { return s_deviceName.c_str(); }

// Reading the error also clears it, so a second call in a row answers 0 unless something failed in
// between.
int takeError() {
  if (!s_context) return 0;
  return static_cast<int>(alGetError());
}

// s_context stays set, so isOpen still answers true and openDevice does not open a second device
// while suspended.
void suspendContext() {
  if (!s_context) return;
  alcMakeContextCurrent(nullptr);
  alcSuspendContext(s_context);
}

void resumeContext() {
  if (!s_context) return;
  alcMakeContextCurrent(s_context);
  alcProcessContext(s_context);
}

// ---- buffers -------------------------------------------------------------------

BufferId createBuffer() {
  if (!s_context) return 0;
  // Clears an older error, so the check after the call speaks for this call alone. That older
  // error is then gone for takeError too.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  return alGetError() == AL_NO_ERROR ? buffer : 0;
}

// OpenAL refuses to delete a buffer that a source still holds, so detach it or delete the source
// first.
void deleteBuffer(BufferId buffer) {
  if (!s_context || buffer == 0) return;
  alDeleteBuffers(1, &buffer);
}

bool setBufferData(BufferId buffer, int channels, const int16_t* pcm, size_t bytes, int sampleRate) {
  if (!s_context || buffer == 0 || channels < 1 || channels > 2 || sampleRate <= 0) return false;
  // OpenAL takes the size as a signed 32-bit number, so a larger count would not survive the cast
  // below.
  if (bytes > static_cast<size_t>(INT32_MAX)) return false;
  alGetError();
  // OpenAL copies the samples during the call, so pcm may be freed as soon as this returns.
  alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm,
               static_cast<ALsizei>(bytes), sampleRate);
  return alGetError() == AL_NO_ERROR;
}

// ---- sources -------------------------------------------------------------------

SourceId createSource() {
  if (!s_context) return 0;
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  // Listed only once creation has succeeded; deleteSource takes it out again, which keeps
  // anySourcePlaying from asking about dead names.
  s_sources.push_back(source);
  return source;
}

void deleteSource(SourceId source) {
  if (!s_context || source == 0) return;
  // A playing source does not accept a buffer change, so it is stopped first. Setting buffer 0
  // then lets go of its single buffer or its whole queue, so those buffers can be deleted.
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
  std::erase(s_sources, source);
}

// OpenAL rejects this while the source is playing or paused, so stop it first. Buffer 0 detaches
// what it holds.
void setSourceBuffer(SourceId source, BufferId buffer) {
  if (!s_context || source == 0) return;
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
}

void setSourceLooping(SourceId source, bool looping) {
  if (!s_context || source == 0) return;
  alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

bool getSourceLooping(SourceId source) {
  if (!s_context || source == 0) return false;
  ALint value = 0;
  alGetSourcei(source, AL_LOOPING, &value);
  return value == AL_TRUE;
}

void setSourceFloat(SourceId source, SourceFloat param, float value) {
  if (!s_context || source == 0) return;
  alSourcef(source, toAl(param), value);
}

float getSourceFloat(SourceId source, SourceFloat param) {
  if (!s_context || source == 0) return 0.0f;
  ALfloat value = 0.0f;
  alGetSourcef(source, toAl(param), &value);
  return value;
}

void setSourceVector(SourceId source, SourceVector param, float x, float y, float z) {
  if (!s_context || source == 0) return;
  alSource3f(source, toAl(param), x, y, z);
}

void getSourceVector(SourceId source, SourceVector param, float out[3]) {
  // Zeroed before the guard, so the caller reads a defined vector even with no device or source 0.
  out[0] = out[1] = out[2] = 0.0f;
  if (!s_context || source == 0) return;
  alGetSourcefv(source, toAl(param), out);
}

void play(SourceId source) {
  if (s_context && source != 0) alSourcePlay(source);
}

void pause(SourceId source) {
  if (s_context && source != 0) alSourcePause(source);
}

void stop(SourceId source) {
  if (s_context && source != 0) alSourceStop(source);
}

// Puts the source back to Initial, whereas stop leaves it Stopped.
void rewind(SourceId source) {
  if (s_context && source != 0) alSourceRewind(source);
}

SourceState getState(SourceId source) {
  if (!s_context || source == 0) return SourceState::Stopped;
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  switch (state) {
    case AL_INITIAL:
      return SourceState::Initial;
    case AL_PLAYING:
      return SourceState::Playing;
    case AL_PAUSED:
      return SourceState::Paused;
    default:
      return SourceState::Stopped;
  }
}

float getSecOffset(SourceId source) {
  if (!s_context || source == 0) return 0.0f;
  ALfloat seconds = 0.0f;
  alGetSourcef(source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

// For a queued source the offset counts from the start of the whole queue, not of the current
// buffer.
void setSecOffset(SourceId source, float seconds) {
  if (s_context && source != 0) alSourcef(source, AL_SEC_OFFSET, seconds);
}

void queueBuffers(SourceId source, const BufferId* buffers, int count) {
  if (!s_context || source == 0 || count <= 0) return;
  alSourceQueueBuffers(source, count, buffers);
}

// Takes finished buffers off the front of the queue and returns how many ids were written to out,
// which must have room for maxCount.
int unqueueProcessed(SourceId source, BufferId* out, int maxCount) {
  if (!s_context || source == 0 || maxCount <= 0) return 0;
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  // With 3 finished buffers and a maxCount of 2, two come back now and the third stays queued for
  // the next call.
  if (processed > maxCount) processed = maxCount;
  if (processed <= 0) return 0;
  alSourceUnqueueBuffers(source, processed, out);
  return processed;
}

// Finished buffers count too, until unqueueProcessed removes them.
int getQueuedCount(SourceId source) {
  if (!s_context || source == 0) return 0;
  ALint queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  return queued;
}

// ---- listener and globals -----------------------------------------------------

void setListenerPosition(float x, float y, float z) {
  if (s_context) alListener3f(AL_POSITION, x, y, z);
}

// The first three values are the direction the listener faces, the last three its up vector.
void setListenerOrientation(const float atUp[6]) {
  if (s_context) alListenerfv(AL_ORIENTATION, atUp);
}

void setListenerVelocity(float x, float y, float z) {
  if (s_context) alListener3f(AL_VELOCITY, x, y, z);
}

// Holds for the whole context; a value outside the enum leaves the current model in place.
void setDistanceModel(DistanceModel model) {
  if (!s_context) return;
  switch (model) {
    case DistanceModel::None:
      alDistanceModel(AL_NONE);
      break;
    case DistanceModel::InverseClamped:
      alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
      break;
    case DistanceModel::LinearClamped:
      alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
      break;
  }
}

void setSpeedOfSound(float speed) {
  if (s_context) alSpeedOfSound(speed);
}

// A factor of 0 switches the Doppler effect off.
void setDopplerFactor(float factor) {
  if (s_context) alDopplerFactor(factor);
}

}  // namespace Platform::Audio
