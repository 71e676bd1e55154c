#pragma once
// Small data classes for serializer tests: a root with a u32, two kinds with
// fields of their own, a kind with no fields, an unrelated class, and a node
// that owns one child of any kind (for nesting).

#include <cstdint>
#include <memory>

#include "engine/core/CSerializerObject.h"
#include "engine/core/ClassFactory.h"
#include "engine/core/IRTTIObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/core/Vector2.h"

namespace TestClasses {

class Item : public ORV::IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(Item)
  ORV_DECLARE_CREATABLE(Item)

 public:
  Item() { ++s_alive; }
  ~Item() override { --s_alive; }
  void serialize(ORV::CSerializerObject& s, std::uint32_t flags) {
    if (!s.openGroup("Item")) return;
    serializeFields(s, flags);
    s.closeGroup();
  }
  virtual void serializeFields(ORV::CSerializerObject& s, std::uint32_t flags) { s.serializeU32("tag", tag); }

  std::uint32_t tag = 0;
  /// Not serialized.
  int mark = 0;
  static inline int s_alive = 0;
};

class Circle final : public Item {
  ORV_DECLARE_CLASS(Circle, Item)
  ORV_DECLARE_CREATABLE(Circle)

 public:
  void serializeFields(ORV::CSerializerObject& s, std::uint32_t flags) override {
    Item::serializeFields(s, flags);
    s.serializeF32("radius", radius);
  }
  float radius = 0.0f;
};

class Box final : public Item {
  ORV_DECLARE_CLASS(Box, Item)
  ORV_DECLARE_CREATABLE(Box)

 public:
  void serializeFields(ORV::CSerializerObject& s, std::uint32_t flags) override {
    Item::serializeFields(s, flags);
    s.serializeVector2("size", size);
  }
  ORV::Vector2 size;
};

/// Registered in the same factory but not an Item: lists of items must drop it.
class Stranger final : public ORV::IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(Stranger)
  ORV_DECLARE_CREATABLE(Stranger)

 public:
  void serialize(ORV::CSerializerObject&, std::uint32_t) {}
};

/// Owns one child of any Item kind, and a list of items.
class Node final : public Item {
  ORV_DECLARE_CLASS(Node, Item)
  ORV_DECLARE_CREATABLE(Node)

 public:
  void serializeFields(ORV::CSerializerObject& s, std::uint32_t flags) override {
    ORV::serializePolymorphicObject(s, "child", child, nullptr, flags);
    ORV::serializePolymorphicList(s, "items", items, nullptr, flags);
  }
  std::unique_ptr<Item> child;
  std::vector<std::unique_ptr<Item>> items;
};

/// The factory of the classes above (Stranger included).
inline const ORV::ClassFactoryMap& factory() {
  static const ORV::ClassFactoryMap* map = [] {
    auto* m = new ORV::ClassFactoryMap();
    ORV::registerClass<Item>(*m);
    ORV::registerClass<Circle>(*m);
    ORV::registerClass<Box>(*m);
    ORV::registerClass<Stranger>(*m);
    ORV::registerClass<Node>(*m);
    return m;
  }();
  return *map;
}

}  // namespace TestClasses
