// The hero controller's answers to his animated, sound and FX-bank components:
// his animation inputs part writes the inputs, then the current state writes its own.

#include "engine/fx/FxBankComponent.h"
#include "engine/sound/SoundComponent.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

void Tav_PlayerControllerComponent::onPostResourcesReady() {
  Tav_BasicPlayerControllerComponent::onPostResourcesReady();
  m_animInputs.resolve();
}

void Tav_PlayerControllerComponent::updateAnimInput() {
  if (m_currentState == nullptr) return;
  if (m_animInputs.update()) m_currentState->updateAnimInput();
}

void Tav_PlayerControllerComponent::updateSoundInput() {
  if (auto* component = dynamic_cast<SoundComponent*>(sound()))
    m_animInputs.writeSpeedInputs(component->getInputs());
  if (m_currentState != nullptr && !isPaused()) m_currentState->updateSoundInput();
}

void Tav_PlayerControllerComponent::updateFxInputCriteria() {
  if (auto* bank = dynamic_cast<FxBankComponent*>(fxBank()))
    m_animInputs.writeSpeedInputs(bank->getInputValues());
  if (m_currentState != nullptr && !isPaused()) m_currentState->updateFxInput();
}

}  // namespace ORV
