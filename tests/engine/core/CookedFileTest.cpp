// Cooked files: the root object of "<data path>.ckd" read whole through the
// file manager; a missing file and a damaged one are told apart.

#include <gtest/gtest.h>

#include <filesystem>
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
#include "support/DataErrorCheck.h"
#include "support/LogCapture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

using TestClasses::Circle;
using TestClasses::Node;

namespace {

// Gives each test its own data folder and a log capture. Cooked files written there are loaded
// through the ordinary path lookup, so a test sets up its file first, then loads it and checks the
// result. A load reports failure through its return value, and the log is expected to stay empty
// either way.
class CookedFileTest : public ::testing::Test {
 protected:
  // The name is relative to the data folder and carries the .ckd ending itself. The leading
  // "world/" of a data path is not part of it: "World/intro.isc" is found as data/intro.isc.ckd.
  void writeDataFile(const std::string& name, const SerializerTest::Bytes& bytes) {
    m_dir.write("data/" + name, std::string(bytes.begin(), bytes.end()));
  }

  /// A node holding a circle child and two circles in its list.
  static SerializerTest::Bytes sampleNodeBytes() {
    Node node;
    auto child = std::make_unique<Circle>();
    child->tag = 5;
    node.child = std::move(child);
    // The radius equals the list position, so a reader that swaps or repeats the items is noticed.
    for (std::uint32_t i = 0; i < 2; ++i) {
      auto c = std::make_unique<Circle>();
      c->radius = float(i);
      node.items.push_back(std::move(c));
    }
    return ORV::writeObjectToBytes(node, ORV::SerializeFlags::kData);
  }

  // Declaration order matters: m_paths is built from the path of m_dir, so m_dir has to be
  // constructed first and destroyed last.
  TestSupport::TempDir m_dir;
  TestSupport::ScopedPaths m_paths{m_dir.path() / "data", m_dir.path() / "user"};
  Vesk::IPFileMgr m_fileMgr;
  TestSupport::LogCapture m_log;
};

}  // namespace

TEST_F(CookedFileTest, readsTheRootObjectOfTheDataPathsCookedFile) {
  writeDataFile("intro.isc.ckd", sampleNodeBytes());
  Node root;
  ASSERT_TRUE(TestSupport::wasRead(ORV::loadCookedFile(ORV::WideString::fromCString("World/intro.isc"), root,
                                                       ORV::SerializeFlags::kData, &TestClasses::factory())));
  ASSERT_NE(root.child, nullptr);
  EXPECT_EQ(root.child->tag, 5u);
  ASSERT_EQ(root.items.size(), 2u);
  EXPECT_EQ(static_cast<Circle&>(*root.items[1]).radius, 1.0f);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(CookedFileTest, aFileThatCannotBeReadLeavesNoArchiveAndNoMessage) {
  ORV::CSerializerObjectBinaryFile serializer;
  EXPECT_FALSE(serializer.open(ORV::FilePath::fromCString("world/none.isc"), true));
  EXPECT_EQ(serializer.getArchive(), nullptr);
  // files are never opened for writing
  EXPECT_FALSE(serializer.openPath(ORV::WideString::fromCString("world/none.isc"), false));

  Node root;
  Platform::DataError error = ORV::loadCookedFile(ORV::WideString::fromCString("world/none.isc"), root);
  EXPECT_TRUE(error.isMissing());
  // "none.isc.ckd" is 12 characters long, so this checks that the reported name ends with it,
  // whatever folder comes before.
  EXPECT_EQ(error.file.find("none.isc.ckd"), error.file.size() - 12) << error.file;

  // a folder in place of the file (in the documents, where names fall back)
  // exists but cannot be read: not "missing"
  const std::filesystem::path folder =
      std::filesystem::path(Platform::Paths::documentsDir()) / "folder.isc.ckd";
  std::filesystem::create_directories(folder);
  error = ORV::loadCookedFile(ORV::WideString::fromCString("world/folder.isc"), root);
  std::filesystem::remove(folder);
  EXPECT_EQ(error.kind, Platform::DataError::Kind::Unreadable);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(CookedFileTest, aTruncatedFileIsReportedByNameAndPositionAndNotLogged) {
  SerializerTest::Bytes bytes = sampleNodeBytes();
  // Cutting three bytes off the end leaves the beginning valid, so the damage shows up while
  // objects are being read and not when the file is opened.
  bytes.resize(bytes.size() - 3);
  writeDataFile("short.isc.ckd", bytes);
  Node root;
  const Platform::DataError error = ORV::loadCookedFile(ORV::WideString::fromCString("world/short.isc"), root,
                                                        ORV::SerializeFlags::kData, &TestClasses::factory());
  EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
  EXPECT_EQ(error.file, "world/short.isc.ckd");
  // bytes already has its shortened length here. The offset may equal it, which means that reading
  // stopped exactly at the end of the data.
  EXPECT_LE(error.offset, bytes.size());
  EXPECT_FALSE(error.expected.empty());
  EXPECT_EQ(error.message().rfind("world/short.isc.ckd: at byte ", 0), 0u) << error.message();
  EXPECT_TRUE(m_log.empty());
}
