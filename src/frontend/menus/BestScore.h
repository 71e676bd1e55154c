#pragma once
// BestScore: the results' new-best label. start() shows it and slams it down with
// its own stamp effect; once the stamp has ended the label makes itself inactive
// (what the results screen waits for), still painting the stamped pose.

#include <cstdint>

#include "framework/ui/TextLabel.h"
#include "frontend/menus/MenuEffects.h"

class BestScore final : public Vesk::TextLabel {
 public:
  BestScore(int drawableId, int fontId, const char32_t* text) : TextLabel(drawableId, fontId, text) {}

  /// Started as a label, then the stamp starts over.
  void start() override;
  /// Only while active: the label, then inactive once the stamp is over; -1.
  int32_t execute(int64_t stepMs) override;
  const BestScoreFX& getStamp() const { return m_fx; }

 private:
  BestScoreFX m_fx;
};
