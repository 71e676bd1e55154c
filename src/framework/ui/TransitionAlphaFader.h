#pragma once
// TransitionAlphaFader: a view transition that cross-fades the current view into
// the next one: after t milliseconds the old view has alpha 1 - t x fadeSpeed and
// the new one t x fadeSpeed; the new view becomes current when the old one reaches
// 0 (500 ms at the default speed). Both views run while they fade. startTo(null)
// during a fade brings the current view back to full alpha.

#include "framework/ui/GmElmtTransitionMaker.h"

namespace Vesk {

class TransitionAlphaFader final : public GmElmtTransitionMaker {
 public:
  static constexpr int32_t kPhaseFading = 0;
  static constexpr int32_t kPhaseRest = 2;

  TransitionAlphaFader() = default;

  /// A different view replaces the current one: the old one stops, the new one starts.
  void setFrom(GameElement* view) override;
  GameElement* getCurrent() const override { return m_current; }
  GameElement* getNext() const override { return m_next; }
  /// A different next view: the old next stops and the fade starts.
  void startTo(GameElement* view) override;
  /// The same as setFrom.
  virtual void setCurrent(GameElement* view) { setFrom(view); }
  int32_t getMode() const override { return m_phase; }
  bool isFinished() const override { return !m_next && m_alpha == 1.0f; }
  int32_t execute(int64_t stepMs) override;
  void paint(Graphic* graphic) override;

  void setFadeSpeed(float alphaPerMs) { m_fadeSpeed = alphaPerMs; }
  float getAlpha() const { return m_alpha; }

 private:
  float m_fadeSpeed = 0.002f;
  float m_alpha = 1.0f;
  bool m_restoring = false;
  GameElement* m_current = nullptr;
  GameElement* m_next = nullptr;
  int32_t m_phase = kPhaseRest;
};

}  // namespace Vesk
