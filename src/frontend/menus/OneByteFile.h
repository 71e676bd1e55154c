#pragma once
// The front end's one-byte choice files in the documents folder ("TQHeroe" the
// selected hero, "TQselectedSlot" the save slot): read back only when the byte
// lies in the range the menu offers.

#include <cstdint>
#include <optional>

namespace OneByteFile {

/// The file's first byte when it exists and lies in 0..maxValue; nothing otherwise.
std::optional<int32_t> read(const char* name, int32_t maxValue);
/// Replaces the file with the one byte; false when it could not be written.
bool write(const char* name, int32_t value);

}  // namespace OneByteFile
