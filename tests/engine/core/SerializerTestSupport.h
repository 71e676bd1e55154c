#pragma once
// Helpers for serializer tests: write fields into bytes, read bytes back, and
// spell bytes as "00 00 00 02 61 62".

#include <cstdint>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"

namespace SerializerTest {

using Bytes = std::vector<std::uint8_t>;

inline std::string hex(const Bytes& bytes) {
  std::string text;
  char buffer[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", b);
    text += buffer;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

inline std::string hex32(std::uint32_t v) {
  return hex({std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

inline Bytes fromHex(const std::string& text) {
  Bytes bytes;
  std::istringstream in(text);
  std::string token;
  while (in >> token) bytes.push_back(std::uint8_t(std::stoul(token, nullptr, 16)));
  return bytes;
}

/// The bytes that fn writes through a fresh write-mode serializer.
inline Bytes writeWith(const std::function<void(ORV::CSerializerObject&)>& fn) {
  ORV::MemoryArchive archive;
  {
    ORV::CSerializerObjectBinary serializer(&archive, false);
    fn(serializer);
  }
  return Bytes(archive.getData(), archive.getData() + archive.getSize());
}

/// A read-mode serializer over a copy of bytes; its source is named "fixture.ckd".
struct Reader {
  explicit Reader(const Bytes& bytes)
      : archive(bytes.data(), bytes.size(), "fixture.ckd"), serializer(&archive, false) {}
  ORV::MemoryArchive archive;
  ORV::CSerializerObjectBinary serializer;
};

}  // namespace SerializerTest
