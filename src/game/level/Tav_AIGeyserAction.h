#pragma once
// Tav_AIGeyserAction: drives the actor's geyser (its
// Tav_GeyserPlatformAIComponent) from the animation: it opens the geyser at the
// animation marker 0x832e8f20 and closes it, letting its riders go, at
// 0x9d3ec3e1, when the action is set up and when it stops. The template streams
// the action fields only.

#include <cstdint>

#include "engine/ai/AIAction.h"

namespace ORV {

class Tav_AIGeyserAction_Template final : public AIAction_Template {
  ORV_DECLARE_CLASS(Tav_AIGeyserAction_Template, AIAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIGeyserAction_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;
};

class Tav_AIGeyserAction final : public AIAction {
  ORV_DECLARE_CLASS(Tav_AIGeyserAction, AIAction)
  ORV_DECLARE_CREATABLE(Tav_AIGeyserAction)

 public:
  static constexpr NameId kOpenMarker{0x832e8f20u};
  static constexpr NameId kCloseMarker{0x9d3ec3e1u};

  void finishSetup() override;
  void activate() override;
  void deactivate() override;
  void onEvent(Event* event) override;
  void update(float dt) override;

  bool isOpen() const { return m_active != 0; }

 private:
  /// Opens the actor's geyser, or closes it letting its riders go; nothing without one.
  void tellGeyser(bool open);

  std::uint32_t m_active = 0;
};

}  // namespace ORV
