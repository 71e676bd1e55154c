#pragma once
// Helpers of the event tests: streams as bytes and big-endian words, and a
// listener that records what it receives.

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/Event.h"

namespace EventTest {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t f(float value) { return std::bit_cast<std::uint32_t>(value); }
inline std::uint32_t u(std::int32_t value) { return std::uint32_t(value); }

inline Bytes wordsToBytes(const std::vector<std::uint32_t>& words) {
  Bytes bytes;
  for (std::uint32_t w : words) {
    bytes.push_back(std::uint8_t(w >> 24));
    bytes.push_back(std::uint8_t(w >> 16));
    bytes.push_back(std::uint8_t(w >> 8));
    bytes.push_back(std::uint8_t(w));
  }
  return bytes;
}

inline Bytes writeEvent(ORV::Event& event) {
  return ORV::writeObjectToBytes(event, ORV::SerializeFlags::kSnapshot);
}

struct ReadResult {
  bool failed = false;
  std::string error;
  /// Bytes left unread after the event.
  std::uint32_t bytesLeft = 0;
};

/// Reads bytes into event with the data flags.
inline ReadResult readEvent(ORV::Event& event, const Bytes& bytes) {
  auto* archive = new ORV::MemoryArchive(bytes.data(), bytes.size(), "event-test");
  ORV::CSerializerObjectBinary serializer(archive, true);
  event.serialize(serializer, ORV::SerializeFlags::kData);
  return {serializer.hasFailed(), serializer.getError(), archive->bytesLeft()};
}

/// Records every event it receives and runs an optional action on each.
class RecordingListener final : public ORV::IEventListener {
 public:
  RecordingListener(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
  void onEvent(ORV::Event* event) override {
    if (m_log) m_log->push_back(m_name);
    ++m_calls;
    if (m_action) m_action(event);
  }
  void setAction(std::function<void(ORV::Event*)> action) { m_action = std::move(action); }
  int getCalls() const { return m_calls; }

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
  std::function<void(ORV::Event*)> m_action;
  int m_calls = 0;
};

}  // namespace EventTest
