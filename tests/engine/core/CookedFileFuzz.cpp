// libFuzzer target: random bytes as the cooked file of a registered class whose
// fields cover every kind the serializer reads (texts, paths, scene paths,
// colours, lists, keyed maps, one polymorphic object and a polymorphic list of
// nested nodes). Reading must end in a loaded object or a failed stream, never
// a crash, a read outside the data or an allocation the data cannot justify.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes a
// few valid files there (the seed corpus) and exits.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSerializableClasses.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/ColorRGBA.h"
#include "engine/core/FilePath.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/NarrowString.h"
#include "engine/core/ScenePath.h"
#include "engine/core/SerializeContainers.h"
#include "engine/core/Vector3.h"
#include "engine/core/WideString.h"
#include "support/FuzzTarget.h"

namespace {

using ORV::CSerializerObject;

class FuzzRoot final : public ORV::IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(FuzzRoot)
  ORV_DECLARE_CREATABLE(FuzzRoot)

 public:
  void serialize(CSerializerObject& s, std::uint32_t flags) {
    if (!s.openGroup("FuzzRoot")) return;
    s.serializeU32("version", version);
    s.serializeWideString("title", title);
    s.serializeNarrowString("tag", tag);
    s.serializeFilePath("path", path);
    s.serializeScenePath("link", link);
    s.serializeColor("color", color);
    ORV::serializeContainer(
        s, "points", points, [](CSerializerObject& s2, ORV::Vector3& p) { s2.serializeVector3("VAL", p); },
        12);
    ORV::serializeNameIdVector(s, "ids", ids);
    ORV::serializeFilePathVector(s, "paths", paths);
    ORV::serializeKeyedMap(
        s, "names", names, [](CSerializerObject& s2, std::string& v) { s2.serializeStdString("v", v); }, 4);
    ORV::serializePolymorphicObject(s, "main", main, nullptr, flags);
    ORV::serializePolymorphicList(s, "items", items, nullptr, flags);
    s.closeGroup();
  }

  std::uint32_t version = 0;
  ORV::WideString title;
  ORV::NarrowString tag;
  ORV::FilePath path;
  ORV::ScenePath link;
  ORV::ColorRGBA color;
  std::vector<ORV::Vector3> points;
  std::vector<ORV::NameId> ids;
  std::vector<ORV::FilePath> paths;
  std::map<ORV::NameId, std::string> names;
  std::unique_ptr<TestClasses::Item> main;
  std::vector<std::unique_ptr<TestClasses::Item>> items;
};

void readRoot(const std::uint8_t* data, std::size_t size) {
  ORV::MemoryArchive archive(data, size, "fuzz.ckd");
  ORV::CSerializerObjectBinary serializer(&archive, false);
  serializer.setDefaultFactory(&TestClasses::factory());
  FuzzRoot root;
  root.serialize(serializer, ORV::SerializeFlags::kData);
  // a failed stream stops inside the data; a loaded one has read at most all of it
  if (archive.getCursor() > archive.getSize()) std::abort();
}

std::vector<std::uint8_t> seed(int variant) {
  FuzzRoot root;
  root.version = 1;
  root.title = ORV::WideString::fromCString("Level");
  root.tag = "boss";
  root.path = ORV::FilePath::fromCString("world/intro.isc");
  root.link.parse("..|room|door");
  root.color = ORV::ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f);
  root.points = {{1, 2, 3}, {4, 5, 6}};
  root.ids = {ORV::NameId::fromCString("Jump")};
  root.paths = {ORV::FilePath::fromCString("a/b.tga")};
  root.names[ORV::NameId::fromCString("key")] = "value";
  auto circle = std::make_unique<TestClasses::Circle>();
  circle->radius = 2.0f;
  root.main = std::move(circle);
  if (variant > 0) {
    auto node = std::make_unique<TestClasses::Node>();
    node->child = std::make_unique<TestClasses::Box>();
    node->items.push_back(std::make_unique<TestClasses::Circle>());
    root.items.push_back(std::move(node));
    root.items.push_back(std::make_unique<TestClasses::Box>());
  }
  return ORV::writeObjectToBytes(root, ORV::SerializeFlags::kData);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return TestSupport::startFuzzTarget(
      [] {
        return std::vector<std::vector<std::uint8_t>>{seed(0), seed(1)};
      },
      ".ckd");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  readRoot(data, size);
  return 0;
}
