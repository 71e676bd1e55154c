#pragma once
// Writes short sine tones as sound files for the audio tests (wav always, mp3
// through the same library when it can encode MPEG layer III).

#include <cstdint>
#include <string>

namespace TestSupport {

/// Writes frames of a 440 Hz tone. extension selects the format: "wav" (16-bit PCM)
/// or "mp3". Returns false when the format cannot be written here.
bool writeTone(const std::string& path, const std::string& extension, int channels, int sampleRate,
               int64_t frames);
/// Whether writeTone can produce mp3 files on this system.
bool canWriteMp3();

}  // namespace TestSupport
