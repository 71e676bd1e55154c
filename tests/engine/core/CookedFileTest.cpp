// Cooked files: the root object of "<data path>.ckd" read whole through the
// file manager; a missing file and a damaged one are told apart.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SerializerTestSupport.h"
#include "TestSerializableClasses.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/CookedFile.h"
#include "engine/core/FilePath.h"
#include "engine/core/SerializeContainers.h"
#include "engine/core/WideString.h"
#include "framework/files/IPFileMgr.h"
#include "platform/Log.h"
#include "platform/system/Paths.h"
#include "support/TempDir.h"

using TestClasses::Circle;
using TestClasses::Node;

namespace {

class CookedFileTest : public ::testing::Test {
 protected:
  CookedFileTest() {
    Platform::Paths::setDataRoot((m_dir.path() / "data").string());
    Platform::Paths::setUserDir((m_dir.path() / "user").string());
    Platform::setLogSink(
        [](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); }, &m_log);
  }
  ~CookedFileTest() override {
    Platform::setLogSink(nullptr, nullptr);
    Platform::Paths::reset();
  }

  void writeDataFile(const std::string& name, const SerializerTest::Bytes& bytes) {
    m_dir.write("data/" + name, std::string(bytes.begin(), bytes.end()));
  }

  /// A node holding a circle child and two circles in its list.
  static SerializerTest::Bytes sampleNodeBytes() {
    Node node;
    auto child = std::make_unique<Circle>();
    child->tag = 5;
    node.child = std::move(child);
    for (std::uint32_t i = 0; i < 2; ++i) {
      auto c = std::make_unique<Circle>();
      c->radius = float(i);
      node.items.push_back(std::move(c));
    }
    return ORV::writeObjectToBytes(node, ORV::SerializeFlags::kData);
  }

  TestSupport::TempDir m_dir;
  Vesk::IPFileMgr m_fileMgr;
  std::vector<std::string> m_log;
};

}  // namespace

TEST_F(CookedFileTest, readsTheRootObjectOfTheDataPathsCookedFile) {
  writeDataFile("intro.isc.ckd", sampleNodeBytes());
  Node root;
  auto result = ORV::loadCookedFile(ORV::WideString::fromCString("World/intro.isc"), root, ORV::SerializeFlags::kData,
                                    &TestClasses::factory());
  ASSERT_EQ(result, ORV::CookedLoadResult::Loaded);
  ASSERT_NE(root.child, nullptr);
  EXPECT_EQ(root.child->tag, 5u);
  ASSERT_EQ(root.items.size(), 2u);
  EXPECT_EQ(static_cast<Circle&>(*root.items[1]).radius, 1.0f);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(CookedFileTest, aMissingFileLeavesNoArchiveAndNoMessage) {
  ORV::CSerializerObjectBinaryFile serializer;
  EXPECT_FALSE(serializer.open(ORV::FilePath::fromCString("world/none.isc"), true));
  EXPECT_EQ(serializer.getArchive(), nullptr);
  // files are never opened for writing
  EXPECT_FALSE(serializer.openPath(ORV::WideString::fromCString("world/none.isc"), false));

  Node root;
  EXPECT_EQ(ORV::loadCookedFile(ORV::WideString::fromCString("world/none.isc"), root), ORV::CookedLoadResult::Missing);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(CookedFileTest, aTruncatedFileIsReportedOnceByNameAndPosition) {
  SerializerTest::Bytes bytes = sampleNodeBytes();
  bytes.resize(bytes.size() - 3);
  writeDataFile("short.isc.ckd", bytes);
  Node root;
  auto result = ORV::loadCookedFile(ORV::WideString::fromCString("world/short.isc"), root, ORV::SerializeFlags::kData,
                                    &TestClasses::factory());
  EXPECT_EQ(result, ORV::CookedLoadResult::Damaged);
  ASSERT_EQ(m_log.size(), 1u);
  EXPECT_NE(m_log[0].find("SERIAL: damaged cooked file world/short.isc.ckd: at byte "), std::string::npos) << m_log[0];
}
