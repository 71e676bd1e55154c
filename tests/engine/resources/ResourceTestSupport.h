#pragma once
// A small resource type for the manager and group tests: it records its loads,
// data releases and destruction in a shared journal, and its data fails to
// load when its path names a "broken" file.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/FilePath.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceManager.h"

namespace ResourceTest {

struct Journal {
  std::uint32_t loads = 0;
  std::uint32_t releases = 0;
  std::uint32_t destroyed = 0;
};

inline Journal& journal() {
  static Journal j;
  return j;
}

template <std::uint32_t Type>
class TestResource final : public ORV::Resource {
 public:
  explicit TestResource(const ORV::FilePath& path) : ORV::Resource(path) {}
  ~TestResource() override { ++journal().destroyed; }

  std::uint32_t getType() const override { return Type; }
  void releaseData() override { ++journal().releases; }
  bool loadData() override {
    ++journal().loads;
    if (std::strstr(getPath().name(), "broken") != nullptr) return false;
    ORV::ResourceManager::instance()->markLoaded(this);
    return true;
  }

  static ORV::Resource* create(const ORV::FilePath& path) { return new TestResource(path); }
};

using TestTexture = TestResource<ORV::ResourceType::kTexture>;
using TestSound = TestResource<ORV::ResourceType::kSound>;

/// Installs the test texture and sound classes for the life of the object and
/// starts a fresh journal.
class TestTypes final {
 public:
  TestTypes() {
    journal() = Journal{};
    ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, &TestTexture::create);
    ORV::ResourceLoader::setCreator(ORV::ResourceType::kSound, &TestSound::create);
  }
  ~TestTypes() {
    ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, nullptr);
    ORV::ResourceLoader::setCreator(ORV::ResourceType::kSound, nullptr);
  }
  TestTypes(const TestTypes&) = delete;
  TestTypes& operator=(const TestTypes&) = delete;
};

inline ORV::FilePath path(const char* text) { return ORV::FilePath::fromCString(text); }

}  // namespace ResourceTest
