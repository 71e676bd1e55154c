#pragma once
// Shared set-up of the audio tests: a data folder of generated tones, the file
// manager over it, a clock the test drives, and the audio manager on the null device.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ToneFiles.h"
#include "framework/audio/IPAudioMgr.h"
#include "framework/files/IPFileMgr.h"
#include "framework/time/TimeMgr.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace AudioTest {

class FakeTimeMgr final : public Vesk::TimeMgr {
 public:
  int64_t getTimeMs() override { return m_nowMs; }
  void setNow(int64_t nowMs) { m_nowMs = nowMs; }

 private:
  int64_t m_nowMs = 100;
};

class AudioFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_files = std::make_unique<Vesk::IPFileMgr>();
    m_time = std::make_unique<FakeTimeMgr>();
    m_audio = makeAudioMgr();
    m_audio->init();
    ASSERT_TRUE(m_audio->isInitialized());
  }

  void TearDown() override {
    m_audio.reset();
    m_time.reset();
    m_files.reset();
  }

  virtual std::unique_ptr<Vesk::IPAudioMgr> makeAudioMgr() { return std::make_unique<Vesk::IPAudioMgr>(); }

  /// Writes a tone into the data folder and returns its logical name.
  std::string tone(const std::string& name, const std::string& extension, int channels, int64_t frames) {
    const std::string file = name + "." + extension;
    EXPECT_TRUE(TestSupport::writeTone(m_data.file(file).string(), extension, channels, 44100, frames));
    return "sounds/" + file;
  }

  TestSupport::TempDir m_data;
  TestSupport::TempDir m_user;
  TestSupport::ScopedPaths m_paths{m_data.path(), m_user.path()};
  std::unique_ptr<Vesk::IPFileMgr> m_files;
  std::unique_ptr<FakeTimeMgr> m_time;
  std::unique_ptr<Vesk::IPAudioMgr> m_audio;
};

}  // namespace AudioTest
