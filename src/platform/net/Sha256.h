#pragma once
// SHA-256 of bytes and of files (FIPS 180-4), as 64 lower-case hexadecimal digits.
// Used to check downloads against their pinned hashes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform::Net {

class Sha256 final {
 public:
  Sha256();
  void update(const void* data, std::size_t size);
  /// The digest of everything given so far, as hexadecimal text; the object is spent afterwards.
  std::string finishHex();

  /// The digest of a block of bytes.
  static std::string ofBytes(const void* data, std::size_t size);
  /// The digest of a file's contents; false (digest untouched) when the file cannot be read.
  static bool ofFile(const std::string& path, std::string& digestHex);

 private:
  void compress(const std::uint8_t* block);

  std::uint32_t m_state[8];
  std::uint8_t m_buffer[64];
  std::size_t m_buffered = 0;
  std::uint64_t m_totalBytes = 0;
};

}  // namespace Platform::Net
