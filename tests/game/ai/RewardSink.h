#pragma once
// Stands in for the game manager's reward entry in the game AI tests: records
// every reward request it receives.

#include <vector>

#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector3.h"
#include "engine/events/Event.h"
#include "game/events/Tav_EventSpawnReward.h"

namespace AITest {

/// One reward request as the game manager received it.
struct Reward {
  ORV::ClassId classId;
  std::uint32_t count = 0;
  ORV::ObjectHandle receiver;
  ORV::Vector3 position;
};

class RewardSink final : public ORV::IEventListener {
 public:
  void onEvent(ORV::Event* event) override {
    if (auto* reward = dynamic_cast<ORV::Tav_EventSpawnReward*>(event))
      m_rewards.push_back({reward->getClassId(), reward->m_count, reward->m_receiver, reward->m_position});
  }
  std::vector<Reward> m_rewards;
};

}  // namespace AITest
