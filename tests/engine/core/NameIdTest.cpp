/*
 * Pins the case-folding name hash to fixed values, shows where ids differ from the raw hash, and
 * checks the class ids and singletons built beside them. The hash is exercised over narrow and
 * wide text and at compile time, and all forms have to agree. Small classes declared through the
 * macros then show that an object answers to its own id and those of its ancestors. Any change to
 * the hash changes class ids and path ids with it, so these numbers must hold.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/IRTTIObject.h"
#include "engine/core/NameId.h"
#include "engine/core/NarrowString.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/core/WideString.h"

using namespace ORV;

namespace {

// The bytes sit in a std::string so that their length travels with them and high bytes can be
// listed.
struct HashCase {
  const char* name;
  std::string bytes;
  std::uint32_t expected;
};

}  // namespace

TEST(NameIdTest, hashGivesTheReferenceValues) {
  // The lengths are chosen around the 12-byte block: ActorComponent has 14 characters, one block
  // and 2 left over. One literal is split in two because a hex escape would otherwise swallow the
  // letters a to f that follow it.
  const HashCase cases[] = {
      {"class name", "Event", 0x2e0a36e9u},
      {"lower case folds", "event", 0x2e0a36e9u},
      {"actor", "Actor", 0x97ca628bu},
      {"one block and a tail of 2", "ActorComponent", 0x9f18a5d3u},
      {"abc", "abc", 0x3e36495du},
      {"ABC", "ABC", 0x3e36495du},
      {"signed high byte", std::string("\xe9", 1), 0x68d974cdu},
      {"empty sequence", "", 0xbd49d10du},
      {"exactly one block: final mix with an empty tail", "abcdefghijkl", 0xea9c4f7au},
      {"two blocks, mixed case", "ABCDEFGHIJKLmnopqrstuvwx", 0x22c45c3au},
      {"high bytes inside a block",
       std::string("\xe9\xff\x80"
                   "abcdefghijk"),
       0xcbaee1a7u},
      {"pickable", "Pickable", 0x2371cc09u},
      {"tail of 9 (k[8] << 8 into c)", "BlendTreeNodeTemplate", 0x61d64ac7u},
      {"tail of 10", "TemplateActorComponent", 0x5bb50d69u},
      {"tail of 11", "EventChangeExternBhvValidationQuery", 0x455eee66u},
      {"tail of 8", "EventGeneric", 0xf23941dfu},
  };
  for (const HashCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto length = static_cast<std::uint32_t>(c.bytes.size());
    EXPECT_EQ(nameHashUpper(c.bytes.data(), length), c.expected);
    EXPECT_EQ(nameHashOfBytes(c.bytes.data(), length), c.expected);
    // the wide variant over the same bytes as units, and with junk in the high bytes
    std::u16string units;
    // Only the low byte of a wide unit may count, so 0x0145 has to hash like 0x45.
    std::u16string highUnits;
    for (char b : c.bytes) {
      // The cast through unsigned char stops a byte such as 0xe9 from being sign-extended to
      // 0xffe9.
      units.push_back(char16_t(static_cast<unsigned char>(b)));
      highUnits.push_back(char16_t(0x0100u | static_cast<unsigned char>(b)));
    }
    EXPECT_EQ(nameHashUpperWide(units.data(), length), c.expected);
    EXPECT_EQ(nameHashUpperWide(highUnits.data(), length), c.expected);
  }
  static_assert(nameHashOfCString("Actor") == 0x97ca628bu, "class ids are compile-time constants");
}

TEST(NameIdTest, foldingIsAsciiOnly) {
  // only 0x61..0x7a fold: '{' (0x7b) and '`' (0x60) stay, as does 0xe9 against 0xc9
  EXPECT_NE(nameHashOfCString("{"), nameHashOfCString("["));
  // The two characters in each pair are 0x20 apart, the distance between lower and upper case, so
  // a fold with too wide a range would make them equal.
  EXPECT_NE(nameHashOfCString("`"), nameHashOfCString("@"));
  EXPECT_NE(nameHashOfCString("\xe9"), nameHashOfCString("\xc9"));
  EXPECT_EQ(nameHashOfCString("z"), nameHashOfCString("Z"));
}

TEST(NameIdTest, emptyTextsGiveTheInvalidIdButTheRawHashDoesNot) {
  EXPECT_EQ(NameId().value(), 0xFFFFFFFFu);
  EXPECT_FALSE(NameId().isValid());
  EXPECT_EQ(NameId::fromCString(nullptr).value(), 0xFFFFFFFFu);
  EXPECT_EQ(NameId::fromCString("").value(), 0xFFFFFFFFu);
  EXPECT_EQ(NameId::fromNarrowString(NarrowString()).value(), 0xFFFFFFFFu);
  EXPECT_EQ(NameId::fromStdString("").value(), 0xFFFFFFFFu);
  EXPECT_EQ(NameId::fromWideString(WideString()).value(), 0xFFFFFFFFu);
  // The raw hash has no special case for empty text; the invalid value comes from the NameId
  // factories.
  EXPECT_EQ(nameHashOfCString(""), 0xbd49d10du);

  EXPECT_EQ(NameId::fromCString("event").value(), 0x2e0a36e9u);
  EXPECT_EQ(NameId::fromNarrowString(NarrowString("Event")).value(), 0x2e0a36e9u);
  EXPECT_EQ(NameId::fromStdString(std::string("EVENT")).value(), 0x2e0a36e9u);
  // The first unit is 0x0145, whose low byte is 0x45, the letter E, so the text hashes as Event.
  EXPECT_EQ(NameId::fromWideString(WideString(u"\x0145vent")).value(), 0x2e0a36e9u);
}

TEST(NameIdTest, idsOrderAsUnsignedValues) {
  // Compared as signed numbers, 0x80000000 would be negative and sort first.
  EXPECT_LT(NameId(0x10u), NameId(0x80000000u));
  EXPECT_EQ(NameId(5u), NameId(5u));
}

// ---- class ids and singletons ---------------------------------------------------

namespace {

class RootThing : public IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(RootThing)
  ORV_DECLARE_CREATABLE(RootThing)
};

class Actor : public RootThing {
  ORV_DECLARE_CLASS(Actor, RootThing)
  ORV_DECLARE_CREATABLE(Actor)
};

// The name is passed as a string, so every instantiation shares one id whatever its template
// argument.
template <typename T>
class BlendTreeNodeTemplate : public Actor {
  ORV_DECLARE_CLASS_NAMED(BlendTreeNodeTemplate, "BlendTreeNodeTemplate", Actor)
  ORV_DECLARE_CREATABLE(BlendTreeNodeTemplate)
};

// The id is given outright and is not the hash of the class name.
class FixedIdThing : public Actor {
  ORV_DECLARE_CLASS_WITH_ID(FixedIdThing, 0x12345678u, Actor)
};

// The destructor body runs before the base class destructor, so it can record whether the instance
// pointer is still set at that point. The record is static because it is read after the object is
// gone.
class Manager : public TemplateSingleton<Manager> {
 public:
  ~Manager() override { seenDuringTeardown = instance(); }
  static inline Manager* seenDuringTeardown = nullptr;
};

}  // namespace

TEST(NameIdTest, classesAnswerTheirOwnAndAncestorIdsOnly) {
  Actor actor;
  EXPECT_EQ(actor.getClassId().value(), 0x97ca628bu);
  EXPECT_TRUE(actor.isKindOf(Actor::kClassId));
  EXPECT_TRUE(actor.isKindOf(RootThing::kClassId));
  // The invalid id must not match, even once the search has passed the root class.
  EXPECT_FALSE(actor.isKindOf(NameId()));
  EXPECT_FALSE(RootThing().isKindOf(Actor::kClassId));
  EXPECT_EQ(Actor::isClassKindOf(RootThing::kClassId), actor.isKindOf(RootThing::kClassId));

  // templates answer the id of their unqualified name without arguments
  BlendTreeNodeTemplate<int> node;
  EXPECT_EQ(node.getClassId(), NameId::fromCString("BlendTreeNodeTemplate"));
  EXPECT_TRUE(node.isKindOf(Actor::kClassId));
  EXPECT_EQ(FixedIdThing::kClassId.value(), 0x12345678u);
  EXPECT_TRUE(FixedIdThing::isClassKindOf(RootThing::kClassId));

  // Creates an object of the same class as the one asked, and the caller owns it and has to delete
  // it.
  IRTTIObject* made = actor.createNew();
  EXPECT_EQ(made->getClassId(), Actor::kClassId);
  delete made;
  made = Actor::createInstance();
  EXPECT_TRUE(made->isKindOf(Actor::kClassId));
  delete made;
}

TEST(NameIdTest, singletonPointerLivesThroughTheManagersOwnTeardown) {
  EXPECT_EQ(Manager::instance(), nullptr);
  auto* manager = new Manager();
  EXPECT_EQ(Manager::instance(), manager);
  delete manager;
  // Only the pointer values are compared; the object has already been deleted and must not be
  // accessed.
  EXPECT_EQ(Manager::seenDuringTeardown, manager);
  EXPECT_EQ(Manager::instance(), nullptr);
}
