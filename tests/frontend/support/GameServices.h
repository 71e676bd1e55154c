#pragma once
// The framework services the front end's tests build around a MainGameState, the
// clock they read, frames on that clock, and a temporary user folder for them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/audio/IPAudioMgr.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/files/IPFileMgr.h"
#include "framework/files/persistence/IPPersistentMgr.h"
#include "framework/input/IPInputMgr.h"
#include "framework/text/IPTextMgr.h"
#include "framework/time/IPTimeMgr.h"
#include "platform/input/Gamepads.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"
#include "support/TestClock.h"

namespace TestSupport {

/// count frames of ms milliseconds: each moves the test clock, then the element (a state
/// or a menu) executes.
template <typename Element>
void runFrames(Element& element, int count, int64_t ms = 16) {
  for (int i = 0; i < count; ++i) {
    TestClock::nowUs += ms * 1000;
    element.execute(ms);
  }
}

/// Device info and manager, virtual pads only, input, time read from the test's clock and
/// silent audio; then, as asked, the texts (no strings file: texts are their keys),
/// persistence and files (no pack handler: every download reads -1 and starts nothing).
/// They are made in that order and end in the reverse order.
struct GameServices {
  enum Extras : unsigned { kTexts = 1u << 0, kPersistence = 1u << 1, kFiles = 1u << 2, kAll = 7u };

  explicit GameServices(Vesk::IPTimeMgr::ClockUs clock, unsigned extras = kAll) : time(clock) {
    audio.setSilentOnly(true);
    audio.init();
    if (extras & kTexts) texts.emplace();
    if (extras & kPersistence) persistence.emplace();
    if (extras & kFiles) files.emplace();
  }

  Platform::DeviceInfo info;
  Vesk::IPDeviceMgr device{info};
  Platform::Gamepads pads{Platform::Gamepads::Source::VirtualOnly};
  Vesk::IPInputMgr input{pads};
  Vesk::IPTimeMgr time;
  Vesk::IPAudioMgr audio;
  std::optional<Vesk::IPTextMgr> texts;
  std::optional<Vesk::IPPersistentMgr> persistence;
  std::optional<Vesk::IPFileMgr> files;
};

/// A temporary folder set as the user's folder (and the data root, when one is given)
/// while the object lives; the paths it found are put back at its end.
class UserFolder {
 public:
  UserFolder() : m_paths({}, m_dir.path()) {}
  explicit UserFolder(const std::string& dataRoot) : m_paths(dataRoot, m_dir.path()) {}
  UserFolder(const UserFolder&) = delete;
  UserFolder& operator=(const UserFolder&) = delete;

  const std::filesystem::path& path() const { return m_dir.path(); }

 private:
  TempDir m_dir;
  ScopedPaths m_paths;
};

}  // namespace TestSupport
