#pragma once
// Shared set-up of the sound tests: a data folder of generated tones served by
// the file manager, the audio manager on the silent device (sounds advance only
// with its update step), and the engine runtime without actor resources.
// Sound components are built in code on a bare actor.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ToneFiles.h"
#include "engine/actors/Actor.h"
#include "engine/resources/ResourceManager.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundComponent.h"
#include "framework/audio/IPAudioMgr.h"
#include "framework/files/IPFileMgr.h"
#include "framework/time/TimeMgr.h"
#include "support/BareEngineOptions.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace SoundTest {

class FixedTimeMgr final : public Vesk::TimeMgr {
 public:
  int64_t getTimeMs() override { return 100; }
};

class SoundFixture : public ::testing::Test {
 protected:
  static constexpr std::int64_t kStepMs = 16;

  void SetUp() override {
    m_files = std::make_unique<Vesk::IPFileMgr>();
    m_time = std::make_unique<FixedTimeMgr>();
    m_audio = std::make_unique<Vesk::IPAudioMgr>();
    m_audio->setSilentOnly(true);
    m_audio->init();
    ASSERT_TRUE(m_audio->isInitialized());
    m_engine = std::make_unique<ORV::EngineRuntime>(TestSupport::bareEngineOptions());
  }

  void TearDown() override {
    m_actor.reset();
    m_template.reset();
    m_engine.reset();
    m_audio.reset();
    m_time.reset();
    m_files.reset();
  }

  /// Writes a mono tone of frames samples at 44.1 kHz; answers its logical path.
  ORV::FilePath tone(const std::string& name, std::int64_t frames = 44100 * 4) {
    const std::string file = name + ".wav";
    EXPECT_TRUE(TestSupport::writeTone(m_data.file(file).string(), "wav", 1, 44100, frames));
    return ORV::FilePath::fromCString(("sounds/" + file).c_str());
  }

  /// A descriptor named name over the files, in play mode mode.
  ORV::SoundDescriptor& addSound(const char* name, std::vector<ORV::FilePath> files, std::int32_t mode = 0) {
    if (m_template == nullptr) m_template = std::make_unique<ORV::SoundComponent_Template>();
    auto descriptor = std::make_unique<ORV::SoundDescriptor>();
    descriptor->m_name = ORV::NameId::fromCString(name);
    descriptor->m_files = std::move(files);
    descriptor->m_params.m_playMode = mode;
    m_template->m_sounds.push_back(std::move(descriptor));
    return *m_template->m_sounds.back();
  }

  /// Loads the template's sounds and makes the actor with the component.
  ORV::SoundComponent& load(ORV::Vector3 position = {}) {
    if (m_template == nullptr) m_template = std::make_unique<ORV::SoundComponent_Template>();
    m_template->onTemplateLoaded();
    for (auto& descriptor : m_template->m_sounds) {
      for (std::uint32_t i = 0; i < descriptor->getVariantCount(); ++i) {
        m_engine->resources().addPhysicalUser(descriptor->getVariant(i));
      }
    }
    m_actor = std::make_unique<ORV::Actor>();
    m_actor->setPos(position);
    auto* component = new ORV::SoundComponent();
    component->setTemplate(m_template.get());
    m_actor->addComponent(component);
    component->onOwnerLoaded(ORV::LoadMode::First);
    m_component = component;
    return *component;
  }

  /// One frame: the audio device's step, then the component's update.
  void frame() {
    m_audio->update(kStepMs);
    m_component->update(1.0f / 60.0f);
  }

  std::uint64_t play(const char* name) {
    const ORV::NameId none;
    return m_component->playSound(ORV::NameId::fromCString(name), -1, nullptr, &none);
  }

  TestSupport::TempDir m_data;
  TestSupport::TempDir m_user;
  TestSupport::ScopedPaths m_paths{m_data.path(), m_user.path()};
  std::unique_ptr<Vesk::IPFileMgr> m_files;
  std::unique_ptr<FixedTimeMgr> m_time;
  std::unique_ptr<Vesk::IPAudioMgr> m_audio;
  std::unique_ptr<ORV::EngineRuntime> m_engine;
  std::unique_ptr<ORV::SoundComponent_Template> m_template;
  std::unique_ptr<ORV::Actor> m_actor;
  ORV::SoundComponent* m_component = nullptr;
};

}  // namespace SoundTest
