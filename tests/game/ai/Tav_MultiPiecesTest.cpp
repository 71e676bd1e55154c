// Multi-piece actors: the pieces are found among the bound children by their
// actor files; a piece that breaks (health down to its break health, or dead
// without an AI when its break health is 0) or disappears switches the actor
// to the behaviour its record names, the later piece winning when two break
// at once; a record without a behaviour never switches. The pirate ship keeps
// its colour only when it does not skip it.

#include <gtest/gtest.h>

#include <memory>

#include "EnemyFixture.h"
#include "engine/actors/ActorBinding.h"
#include "engine/ai/AIPlayActionsBehavior.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "game/ai/enemies/Tav_MultiPiecesActorAIComponent.h"

namespace {

const ORV::NameId kIdle = ORV::NameId::fromCString("idle");
const ORV::NameId kLostHead = ORV::NameId::fromCString("lostHead");
const ORV::NameId kLostWheel = ORV::NameId::fromCString("lostWheel");

// Returns a bare new template, and the fixture's constructor hands each one to a unique_ptr in
// m_behaviors. The idle action is given 1000 so that the behaviour does not run out within the few
// frames a test steps, and a change of behaviour can be put down to a piece.
ORV::AIPlayActionsBehavior_Template* behavior(ORV::NameId name) {
  auto* t = new ORV::AIPlayActionsBehavior_Template();
  t->m_name = name;
  t->m_actions = {EnemyTest::idleFor(1000.0f)};
  return t;
}

// breakHealth is compared with the piece's health: 0 breaks at death, -1 is not reached by a
// health of 0. An empty NameId as behavior makes a record that names nothing to switch to.
ORV::Tav_MultiPiecesPieceRecord record(const char* path, std::int32_t breakHealth, ORV::NameId behavior) {
  ORV::Tav_MultiPiecesPieceRecord r;
  r.m_actorPath = ORV::FilePath::fromCString(path);
  r.m_breakHealth = breakHealth;
  r.m_onBreakBehavior = behavior;
  return r;
}

// The tests share an order: fill m_cartAI.m_pieces, call spawnCart, bind the pieces, then activate
// the cart. The actor files are declared with the addresses of the template members, so a test can
// still change a template after the constructor, as long as it does so before spawning.
class MultiPiecesTest : public EnemyTest::EnemyFixture {
 protected:
  MultiPiecesTest() {
    // Well above the break health of 0 used below, so a piece starts whole and breaks when a test
    // lowers its health.
    m_pieceAI.m_health = 20;
    declare("cart.act", {&m_cartAI});
    declare("head.act", {&m_pieceAI});
    declare("wheel.act", {&m_pieceAI});
    // The lamp and the flag carry an event log and no AI component, so there is no health to read
    // from them. Whether a lamp is dead has to come from its answer to an event.
    declare("lamp.act", {&m_lampLog});
    declare("flag.act", {&m_lampLog});
    for (ORV::NameId name : {kIdle, kLostHead, kLostWheel}) m_behaviors.emplace_back(behavior(name));
  }

  // m_cart has to be set before cart() is used, since cart() dereferences it. The behaviours are
  // added before idle is chosen, because the switch finds its target by name.
  ORV::Actor* spawnCart() {
    m_cart = spawn("cart.act", {0.0f, 2.0f, 0.0f}, "cart");
    for (const auto& b : m_behaviors) cart().addBehaviorFromTemplate(b.get());
    cart().switchBehaviorByName(kIdle);
    return m_cart;
  }
  // Needs spawnCart first, as the piece is added to m_cart's bound children. The cart stands at
  // (0, 2, 0), so a piece with x = -1 is spawned at (-1, 2, 0), which agrees with its bind offset
  // of (-1, 0, 0).
  ORV::Actor* bindPiece(const char* path, float x) {
    ORV::Actor* piece = spawn(path, {x, 2.0f, 0.0f}, path);
    auto data = std::make_unique<ORV::ActorBindData>();
    data->m_offset = data->m_initialOffset = ORV::Vector3(x, 0.0f, 0.0f);
    piece->setBindData(std::move(data));
    m_cart->getBoundChildren().addChild(*piece);
    return piece;
  }
  ORV::Tav_MultiPiecesActorAIComponent& cart() {
    return component<ORV::Tav_MultiPiecesActorAIComponent>(*m_cart);
  }
  static ORV::AIComponent& ai(ORV::Actor& actor) { return component<ORV::Tav_AIComponent>(actor); }
  // Gives an empty NameId when no behaviour is running, so a comparison with a named behaviour
  // fails cleanly instead of dereferencing null.
  ORV::NameId current() {
    const ORV::AIBehavior* b = cart().getCurrentBehavior();
    return b != nullptr ? b->getName() : ORV::NameId();
  }

  ORV::Tav_MultiPiecesActorAIComponent_Template m_cartAI;
  ORV::Tav_AIComponent_Template m_pieceAI;
  ComponentTest::EventLog_Template m_lampLog;
  std::vector<std::unique_ptr<ORV::TemplateAIBehavior>> m_behaviors;
  ORV::Actor* m_cart = nullptr;
};

TEST_F(MultiPiecesTest, aPieceBreaksByHealthOrDeathWithoutAnAIAndSwitchesTheActorOnce) {
  // One record for each way to break: the head by its health, the lamp by its answer that it is
  // dead, and the wheel, whose -1 rules out breaking by health and leaves its disappearance.
  m_cartAI.m_pieces = {record("head.act", 0, kLostHead), record("lamp.act", 0, kLostWheel),
                       record("wheel.act", -1, kLostWheel)};
  spawnCart();
  ORV::Actor* head = bindPiece("head.act", -1.0f);
  ORV::Actor* lamp = bindPiece("lamp.act", 0.0f);
  ORV::Actor* wheel = bindPiece("wheel.act", 1.0f);
  spawn("flag.act", {3.0f, 2.0f, 0.0f});  // not bound: no piece
  // Activation comes after the binding, because the entries checked next are built from the
  // children bound by then.
  m_cart->onActivated();
  ASSERT_EQ(cart().getPieceEntries().size(), 3u);
  EXPECT_EQ(cart().getPieceCountAtStart(), 3u);

  ai(*wheel).m_health = 0;
  frame();
  EXPECT_EQ(current(), kIdle) << "a break health of -1 never breaks by health";
  // One above the break health of 0: the head must hold until its health is down to the limit
  // itself.
  ai(*head).m_health = 1;
  frame();
  EXPECT_EQ(current(), kIdle);
  ai(*head).m_health = 0;
  frame();
  EXPECT_EQ(current(), kLostHead);
  EXPECT_EQ(cart().getPieceEntries()[0].m_broken, 1u);
  // broken once: no second switch
  cart().switchBehaviorByName(kIdle);
  frame();
  EXPECT_EQ(current(), kIdle);

  // a piece without an AI breaks when it answers that it is dead
  bool dead = false;
  // The lambda holds dead by reference, so changing the local variable later changes the lamp's
  // next answer without installing a new handler. It writes m_dead in both cases, so the answer
  // does not depend on what the query held before.
  log(*lamp).m_onEvent = [&dead](ORV::Event& event) {
    if (auto* query = dynamic_cast<ORV::EventQueryIsDead*>(&event)) query->m_dead = dead ? 1u : 0u;
  };
  frame();
  EXPECT_EQ(current(), kIdle);
  dead = true;
  frame();
  EXPECT_EQ(current(), kLostWheel);

  // the wheel disappearing still switches, and counts as lost
  cart().switchBehaviorByName(kIdle);
  // The wheel's health has been 0 since the start without effect, so the switch that follows comes
  // from the release. Its entry is dropped as well, which takes the list from 3 to 2.
  wheel->getBindData()->m_released = 1;
  frame();
  EXPECT_EQ(current(), kLostWheel);
  EXPECT_EQ(cart().getPiecesLost(), 1u);
  EXPECT_EQ(cart().getPieceEntries().size(), 2u);
}

TEST_F(MultiPiecesTest, twoPiecesBreakingTogetherSwitchToTheLaterOnesBehaviour) {
  m_cartAI.m_pieces = {record("head.act", 0, kLostHead), record("wheel.act", 0, kLostWheel)};
  spawnCart();
  ORV::Actor* head = bindPiece("head.act", -1.0f);
  ORV::Actor* wheel = bindPiece("wheel.act", 1.0f);
  m_cart->onActivated();
  // Both healths drop before a single frame, so one update finds both pieces broken. With a frame
  // in between, this would be two separate switches and would say nothing about which record wins.
  ai(*head).m_health = 0;
  ai(*wheel).m_health = 0;
  frame();
  EXPECT_EQ(current(), kLostWheel);
}

TEST_F(MultiPiecesTest, aRecordWithoutABehaviourIsTrackedButNeverSwitches) {
  m_cartAI.m_pieces = {record("head.act", 0, ORV::NameId())};
  spawnCart();
  ORV::Actor* head = bindPiece("head.act", -1.0f);
  m_cart->onActivated();
  ASSERT_EQ(cart().getPieceEntries().size(), 1u);
  ai(*head).m_health = 0;
  frame();
  // The health has reached the break health, yet the entry stays unbroken, since the record has no
  // behaviour to switch to.
  EXPECT_EQ(cart().getPieceEntries()[0].m_broken, 0u);
  // Disappearing is handled apart from breaking: the entry goes and the piece counts as lost,
  // while the cart stays idle.
  head->getBindData()->m_released = 1;
  frame();
  EXPECT_EQ(current(), kIdle);
  EXPECT_EQ(cart().getPiecesLost(), 1u);
  EXPECT_TRUE(cart().getPieceEntries().isEmpty());
}

TEST_F(MultiPiecesTest, aPirateShipThatSkipsItsColourStoresNone) {
  for (std::int32_t skip : {0, 1}) {
    SCOPED_TRACE(skip);
    ORV::Tav_ShooterPirateShipAIComponent written;
    written.m_skipColor = skip;
    written.m_color = ORV::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f);
    written.m_colorValue = 0.5f;
    ORV::Tav_ShooterPirateShipAIComponent read;
    ASSERT_TRUE(ORV::copyObjectBySerialization(written, read, ORV::SerializeFlags::kSnapshot,
                                               ORV::SerializeFlags::kData));
    EXPECT_EQ(read.m_skipColor, skip);
    // Green tells the two cases apart. The written red has g = 0, so a g of 1 with skip = 1 means
    // that read kept the colour it was constructed with. In the same way 0.5 can only have come
    // from the written object.
    EXPECT_FLOAT_EQ(read.m_color.g, skip != 0 ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(read.m_colorValue, skip != 0 ? 0.0f : 0.5f);
  }
}

}  // namespace
