// The light animation component on an actor: requests and cross-fades,
// markers, drawing requests, camera culling, colour fades, activation and the
// bone and polyline queries.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "AnimPlaybackWorld.h"
#include "engine/actors/Actor.h"
#include "engine/actors/ActorTestSupport.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/DisplayEvents.h"
#include "engine/render/CameraRegistry.h"
#include "engine/sound/MetronomeManager.h"

using AnimPlaybackTest::degrees;
using AnimPlaybackTest::PlaybackWorld;
using AnimTestData::id;

namespace {

struct MarkerListener : ORV::IEventListener {
  struct Seen {
    ORV::NameId name;
    ORV::NameId subAnim;
    ORV::Vector2 position;
  };
  std::vector<Seen> seen;
  void onEvent(ORV::Event* event) override {
    auto* marker = dynamic_cast<ORV::AnimMarkerEvent*>(event);
    if (marker != nullptr) seen.push_back({marker->m_name, marker->m_subAnimName, marker->m_worldPosition});
  }
};

/// A world whose camera sees the boxes that overlap one rectangle.
class CameraHost final : public ORV::IPickableHost {
 public:
  bool isInActiveWorld(const ORV::Pickable&) override { return true; }
  bool worldTakesBoxChanges(const ORV::Pickable&) override { return false; }
  void registerInWorldCells(ORV::Pickable&) override {}
  void unregisterFromWorldCells(ORV::Pickable&) override {}
  void addToSceneVisibleList(ORV::Pickable&) override {}
  void addToDrawList(ORV::Pickable&, std::uint32_t) override {}
  bool isBoxVisibleInCamera(const ORV::BoundingBox2& box, float) override {
    return box.max.x >= m_view.min.x && box.min.x <= m_view.max.x && box.max.y >= m_view.min.y &&
           box.min.y <= m_view.max.y;
  }
  void queueForDestruction(ORV::Pickable&) override {}
  void registerDraw2DActor(ORV::Actor&) override {}
  void queueDeactivation(ORV::Actor&) override {}
  ORV::BaseObject* resolveScenePath(const ORV::ScenePath&, ORV::Actor&) override { return nullptr; }
  ORV::Actor* findSceneOwner(const ORV::Pickable&) override { return nullptr; }
  void addToSceneAndFlush(ORV::BaseObject&, ORV::Pickable&) override {}
  bool isSceneActive(const ORV::Pickable&) override { return true; }
  void requestLinkRebuild(const ORV::Pickable&) override {}
  bool isIn2DPass() override { return false; }

  ORV::BoundingBox2 m_view;
};

class AnimLightComponentTest : public ActorTest::ActorFixture {
 protected:
  AnimLightComponentTest() {
    ORV::registerClass<ORV::AnimLightComponent>(m_components);
    ORV::AnimTrack& idle = m_world.addTrack("a/idle.anm");
    PlaybackWorld::setArmAngle(idle, 0.0f);
    m_idle = &idle;
    ORV::AnimTrack& walk = m_world.addTrack("a/walk.anm");
    PlaybackWorld::setArmAngle(walk, degrees(90.0f));
    ORV::AnimTrackEventFrame step;
    step.m_frame = 3.0f;
    step.m_events.push_back(
        AnimTestData::marker<ORV::AnimGameplayEvent>("step", 1));  // offset (1, 2) on the arm
    walk.m_eventFrames.push_back(std::move(step));
    walk.m_rootPositions = {{0.0f, 0.0f}, {0.5f, 0.0f}, {1.5f, 0.0f}};
    m_walk = &walk;

    m_template.m_setPath = PlaybackWorld::path("a/");
    m_template.m_set.m_subAnims = {PlaybackWorld::subAnim("idle", "idle.anm", true),
                                   PlaybackWorld::subAnim("walk", "walk.anm", true)};
    m_template.m_set.onLoaded(m_template.getBasePath());
    m_template.m_backDepthOffset = -0.1f;
    m_template.m_frontDepthOffset = 0.1f;
  }

  ORV::AnimLightComponent& load() {
    m_templates.add("c.act", {&m_template});
    m_actor = makeActor("c.act");
    m_actor->setPos(ORV::Vector3(10.0f, 5.0f, 2.0f));
    auto* component = static_cast<ORV::AnimLightComponent*>(m_actor->getAnimLightComponent());
    component->onResourcesReady();
    return *component;
  }
  /// One engine frame: the previous one ends (the manager forgets its posed list), then the update.
  void frame(ORV::AnimLightComponent& anim) {
    m_world.m_manager.endFrame();
    anim.update(1.0f / 60.0f);
  }

  PlaybackWorld m_world;
  ORV::AnimTrack* m_idle = nullptr;
  ORV::AnimTrack* m_walk = nullptr;
  ORV::AnimLightComponent_Template m_template;
  std::unique_ptr<ORV::Actor> m_actor;
};

TEST_F(AnimLightComponentTest, requestedAnimCrossFadesOverItsFrames) {
  ORV::AnimLightComponent& anim = load();
  ASSERT_TRUE(anim.isReady());
  frame(anim);
  ASSERT_EQ(anim.getPlaying().size(), 1u);
  EXPECT_EQ(anim.getPlaying()[0].m_state.getSubAnim()->m_subAnim->m_name, id("idle"));

  anim.setAnim(id("jump"), 0);
  anim.setAnim(id("walk"), 10);  // only the last request of a frame counts
  std::vector<float> factors;
  for (int i = 0; i < 11; ++i) {
    frame(anim);
    factors.push_back(anim.getInstance()->getPose().m_crossFade);
  }
  EXPECT_EQ(anim.getPlaying()[0].m_state.getSubAnim()->m_subAnim->m_name, id("walk"));
  EXPECT_FLOAT_EQ(factors[0], 1.0f);
  EXPECT_NEAR(factors[5], 0.5f, 1e-5f);
  EXPECT_NEAR(factors[9], 0.1f, 1e-5f);
  EXPECT_FLOAT_EQ(factors[10], -1.0f);  // dropped after ten frames

  anim.setAnim(id("idle"), 10);
  frame(anim);
  EXPECT_FLOAT_EQ(anim.getInstance()->getPose().m_crossFade, 1.0f);
  anim.setAnim(id("walk"), 0);  // a request without fade stops the running one at once
  frame(anim);
  EXPECT_LE(anim.getInstance()->getPose().m_crossFade, 0.0f);

  anim.setAnim(id("nothing"), 0);
  frame(anim);
  EXPECT_TRUE(anim.getPlaying().empty());
  EXPECT_EQ(anim.getBoneIndex(id("arm")), -1);
}

TEST_F(AnimLightComponentTest, markersReachListenersWithPositionAndSubAnimName) {
  ORV::AnimLightComponent& anim = load();
  MarkerListener listener;
  m_actor->registerEventListener(ORV::AnimGameplayEvent::kClassId, &listener);
  anim.setAnim(id("walk"), 0);
  for (int i = 0; i < 5; ++i) frame(anim);
  m_actor->unregisterEventListener(ORV::AnimGameplayEvent::kClassId, &listener);
  ASSERT_EQ(listener.seen.size(), 1u);
  EXPECT_EQ(listener.seen[0].name, id("step"));
  EXPECT_EQ(listener.seen[0].subAnim, id("walk"));
  // The arm of length 2 at 90 degrees; the marker lies at its length plus (1, 2)
  // along and across it, from its origin.
  ORV::Vector2 origin;
  ASSERT_TRUE(anim.getBonePosition(1, origin, false));
  const ORV::AnimBoneState& arm = *anim.getBoneState(1);
  const float c = std::cos(arm.m_worldAngle), s = std::sin(arm.m_worldAngle);
  const ORV::Vector2 expected = origin + ORV::Vector2(3.0f * c + 2.0f * s, 2.0f * c - 3.0f * s);
  EXPECT_NEAR((listener.seen[0].position - expected).length(), 0.0f, 1e-4f);
}

TEST_F(AnimLightComponentTest, boneRootAndPolylineQueriesMatchHandValues) {
  ORV::AnimLightComponent& anim = load();
  EXPECT_EQ(anim.getBoneIndex(id("arm")), 1);
  EXPECT_EQ(anim.getBoneCount(), 2);
  anim.setAnim(id("walk"), 0);
  frame(anim);  // frame 1

  // The root sits at the actor; the walk's arm (length 2) is turned a quarter turn
  // from the root's end; the world y runs up, so it points down.
  ORV::Vector2 root, rootEnd, armEnd;
  ASSERT_TRUE(anim.getBonePosition(0, root, false));
  ASSERT_TRUE(anim.getBonePosition(0, rootEnd, true));
  ASSERT_TRUE(anim.getBonePosition(1, armEnd, true));
  EXPECT_NEAR((root - ORV::Vector2(10.0f, 5.0f)).length(), 0.0f, 1e-4f);
  EXPECT_NEAR((rootEnd - ORV::Vector2(11.0f, 5.0f)).length(), 0.0f, 1e-4f);
  EXPECT_NEAR((armEnd - ORV::Vector2(11.0f, 5.0f)).length(), 2.0f, 1e-3f);

  ORV::Vector3 at3;
  ASSERT_TRUE(anim.getBonePosition3D(1, at3, false));
  EXPECT_FLOAT_EQ(at3.z, 2.1f);  // layer 0: the front offset

  std::uint32_t count = 9, type = 9;
  const ORV::Vector2* points = anim.getPolylinePoints(id("reach"), &count, &type);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(type, 5u);
  EXPECT_NEAR((points[1] - armEnd).length(), 0.0f, 1e-4f);
  ORV::NameId polyline;
  std::uint32_t index = 0;
  ASSERT_NE(anim.findPolylinePoint(id("hand"), &polyline, &index), nullptr);
  EXPECT_EQ(polyline, id("reach"));
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(anim.getPolylinePoints(id("other"), &count, &type), nullptr);
  EXPECT_EQ(count, 0u);

  // Root motion: from frame 1 to 2 the root moves 1.0; from the start, 0.5.
  ASSERT_TRUE(anim.hasRootMotion());
  EXPECT_NEAR(std::fabs(anim.getRootMotionStep()), 1.0f, 1e-6f);
  EXPECT_NEAR(std::fabs(anim.getRootOffsetSinceStart(false)), 0.5f, 1e-6f);

  anim.setSubAnimTime(0, 0.25f);
  EXPECT_FLOAT_EQ(anim.getSubAnimTime(0), 0.25f);
  anim.getPlaying()[0].m_state.m_reverse = 1;
  anim.setSubAnimTime(0, 0.25f);
  EXPECT_FLOAT_EQ(anim.getSubAnimTime(0), 0.25f);
  EXPECT_TRUE(anim.isAnyAnimLooping());
}

TEST_F(AnimLightComponentTest, rootMotionDeltaIsTheRootsNextFrameStepScaledAndMirrored) {
  m_walk->m_rootPositions = {{0.0f, 0.0f}, {0.5f, 0.25f}, {1.5f, 1.0f}, {1.5f, 1.0f}};
  ORV::AnimLightComponent& anim = load();
  anim.setAnim(id("walk"), 0);
  frame(anim);  // frame 1: the root goes on by (1, 0.75)
  const struct {
    bool flipped;
    ORV::Vector2 scale;
    ORV::Vector2 expected;
  } cases[] = {
      {false, {1.0f, 1.0f}, {1.0f, 0.75f}},
      {true, {1.0f, 1.0f}, {-1.0f, 0.75f}},
      {false, {2.0f, 3.0f}, {2.0f, 2.25f}},
  };
  for (const auto& c : cases) {
    m_actor->setFlipped(c.flipped);
    m_actor->setScale(c.scale);
    const ORV::Vector2 delta = anim.getRootMotionDelta();
    EXPECT_NEAR(delta.x, c.expected.x, 1e-6f) << c.flipped << " " << c.scale.x;
    EXPECT_NEAR(delta.y, c.expected.y, 1e-6f) << c.flipped << " " << c.scale.x;
    // the x step agrees with the scalar query
    EXPECT_NEAR(anim.getRootMotionStep(), delta.x, 1e-6f);
  }
  // on the last key the root is held: no move
  anim.setSubAnimTime(0, 2.0f / 60.0f);
  frame(anim);  // frame 3
  EXPECT_EQ(anim.getRootMotionDelta().x, 0.0f);
  EXPECT_EQ(anim.getRootMotionDelta().y, 0.0f);
  // a track without root keys has none
  anim.setAnim(id("idle"), 0);
  frame(anim);
  EXPECT_FALSE(anim.hasRootMotion());
  EXPECT_EQ(anim.getRootMotionDelta().x, 0.0f);
}

TEST_F(AnimLightComponentTest, drawQueuesTheInstanceAtBackAndFrontDepth) {
  // The idle arm on a negative layer: its patch goes to the back draw.
  m_idle->m_layerKeys = {{0, -1.0f, 255}};
  m_idle->m_keyRanges[1] = {0, 1, 0, 1};
  ORV::AnimLightComponent& anim = load();
  frame(anim);
  anim.draw();
  ASSERT_EQ(m_world.m_adapter.getMainList().getCount(), 2u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    const auto& record = m_world.m_adapter.getMainList().getRecords()[i];
    EXPECT_EQ(record.kind, 11u);
    EXPECT_EQ(record.object, anim.getInstance());
    EXPECT_NEAR(record.sortZ, i == 0 ? 1.9f : 2.1f, 1e-3f);
  }
  // Lights queued for the frame are emptied by its last draw, split or not.
  ORV::AnimLightRecord light;
  anim.addLight(light);
  m_world.m_adapter.drawPrimitiveList();
  EXPECT_TRUE(anim.getInstance()->getPose().m_lights.empty());
}

// The draw leaves out an animation more than half a view away from the current camera's view (the
// world's culling, which decides what is posed, still sees it); one just off the screen is drawn.
TEST_F(AnimLightComponentTest, anAnimationFarFromTheViewIsNotQueuedAndStaysFullyPosed) {
  ORV::AnimLightComponent& anim = load();
  ORV::CameraView* view = ORV::cameraRegistry().createView(ORV::CameraRegistry::kMainViewName, true, 0);
  ORV::cameraRegistry().createCamera(*view);
  ORV::Camera& camera = *view->camera;
  const auto lookFrom = [&](float x) {
    camera.setPosition({x, 0.0f, 150.0f});
    camera.updateFrustum(1024.0f, 768.0f);
  };
  lookFrom(0.0f);
  const float width = camera.visibleRect[2] - camera.visibleRect[0];
  struct Case {
    const char* name;
    float cameraX;
    std::uint32_t queued;
  };
  // the actor stands at x 10, about a unit wide
  const Case cases[] = {{"in view", 10.0f, 1},
                        {"a quarter of a view off the left edge", 10.0f + 0.75f * width, 1},
                        {"a view and a half away", 10.0f + 1.5f * width, 0},
                        {"far behind", -2000.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lookFrom(c.cameraX);
    frame(anim);
    EXPECT_EQ(anim.getInstance()->getPose().m_reduced, 0u);
    anim.draw();
    EXPECT_EQ(m_world.m_adapter.getMainList().getCount(), c.queued);
    m_world.m_adapter.drawPrimitiveList();
  }
  ORV::cameraRegistry().clear();
}

// Different back and front depths with every patch in front: the split is 0 and the one front
// draw covers the whole list, frame after frame.
TEST_F(AnimLightComponentTest, twoDepthTemplateWithNothingBehindDrawsItsPatchesInFront) {
  ORV::AnimLightComponent& anim = load();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    frame(anim);
    ASSERT_EQ(anim.getInstance()->getPose().m_splitIndex, 0);
    anim.draw();
    ASSERT_EQ(m_world.m_adapter.getMainList().getCount(), 1u);
    EXPECT_NEAR(m_world.m_adapter.getMainList().getRecords()[0].sortZ, 2.1f, 1e-3f);
    m_world.m_adapter.clearCalls();
    m_world.m_adapter.drawPrimitiveList();
    EXPECT_EQ(m_world.m_adapter.drawnMeshes.size(), 1u);
  }
}

// The lights of one frame: an actor out of view, never drawn, keeps only the latest frame's.
TEST_F(AnimLightComponentTest, lightsOfACulledActorAreDroppedEveryFrame) {
  ORV::AnimLightComponent& anim = load();
  CameraHost host;
  host.m_view = ORV::BoundingBox2({100.0f, -50.0f}, {200.0f, 50.0f});
  ORV::actorServices().host = &host;
  const std::uint32_t savedFrame = ORV::engineFrame();
  ORV::AnimLightRecord light;
  for (int i = 0; i < 5; ++i) {
    ORV::engineFrameCounter().advance();
    anim.addLight(light);
    anim.addLight(light);
    frame(anim);
    anim.draw();
  }
  EXPECT_EQ(anim.getInstance()->getPose().m_lights.size(), 2u);
  // drawn in a frame that queued none, the stale ones are gone
  host.m_view.min.x = 0.0f;
  ORV::engineFrameCounter().advance();
  frame(anim);
  anim.draw();
  EXPECT_TRUE(anim.getInstance()->getPose().m_lights.empty());
  ORV::engineFrameCounter().set(savedFrame);
  m_actor.reset();
  ORV::actorServices().host = nullptr;
}

// A cursor of 0.51 s samples frame 31 (30.6 rounded), or 30.6 with sub-frame sampling.
TEST_F(AnimLightComponentTest, blendFrameIsRoundedUnlessSubFramesAreAsked) {
  ORV::AnimLightComponent& anim = load();
  for (std::int32_t subFrame : {0, 1}) {
    m_template.m_subFrameSampling = subFrame;
    anim.getPlaying()[0].m_state.m_cursor = 0.51f;
    anim.update(0.0f);
    EXPECT_NEAR(anim.getInstance()->getPose().m_blendList[0].m_frame, subFrame != 0 ? 30.6f : 31.0f, 1e-4f);
  }
}

}  // namespace

// Outside the camera the component is not visible: it poses only the reduced
// bones and queues nothing; back in view it draws again.
TEST_F(AnimLightComponentTest, componentOutsideTheCameraIsCulled) {
  ORV::AnimLightComponent& anim = load();
  CameraHost host;
  host.m_view = ORV::BoundingBox2({100.0f, -50.0f}, {200.0f, 50.0f});
  ORV::actorServices().host = &host;
  frame(anim);
  EXPECT_FALSE(anim.isVisible());
  EXPECT_EQ(anim.getInstance()->getPose().m_reduced, 1u);
  anim.draw();
  EXPECT_EQ(m_world.m_adapter.getMainList().getCount(), 0u);

  host.m_view.min.x = 0.0f;  // the actor at x 10 is in view
  frame(anim);
  EXPECT_TRUE(anim.isVisible());
  EXPECT_EQ(anim.getInstance()->getPose().m_reduced, 0u);
  anim.draw();
  EXPECT_EQ(m_world.m_adapter.getMainList().getCount(), 1u);  // every patch in front: one draw
  m_actor.reset();
  ORV::actorServices().host = nullptr;
}

// An EventShow with its colour flag fades the colour factor over the alpha
// fade's time; EventReset puts the template colour back.
TEST_F(AnimLightComponentTest, showEventFadesTheColourAndResetRestoresIt) {
  ORV::AnimLightComponent& anim = load();
  ORV::EventShow show;
  show.m_durationSec = 1.0f;
  show.m_value = 1;
  show.m_colour = ORV::ColorRGBA(0.0f, 0.5f, 1.0f, 1.0f);
  anim.onEvent(&show);
  for (int i = 0; i < 30; ++i) frame(anim);
  EXPECT_NEAR(anim.m_colorFactor.r, 0.5f, 0.02f);
  EXPECT_NEAR(anim.m_colorFactor.g, 0.75f, 0.02f);
  EXPECT_NEAR(anim.m_colorFactor.b, 1.0f, 1e-5f);
  for (int i = 0; i < 31; ++i) frame(anim);
  EXPECT_EQ(anim.m_colorFactor, show.m_colour);

  ORV::EventShow alphaOnly;  // no colour flag: the colour stays
  alphaOnly.m_colour = ORV::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f);
  anim.onEvent(&alphaOnly);
  frame(anim);
  EXPECT_EQ(anim.m_colorFactor, show.m_colour);

  ORV::EventReset reset;
  anim.onEvent(&reset);
  frame(anim);
  EXPECT_EQ(anim.m_colorFactor, m_template.m_color);
}

// Activation starts beat-synced sub-animations from their metronome's phase
// plus the component's phase offset.
TEST_F(AnimLightComponentTest, activationTakesTheMetronomePhaseForSyncedSubAnims) {
  m_template.m_set.m_subAnims[1].m_metronomeSynced = 1;
  ORV::MetronomeManager metronomes;
  metronomes.get(0).start();
  metronomes.get(0).update(0.5f);  // a quarter of the 2 s bar
  ORV::AnimLightComponent& anim = load();
  anim.m_phaseOffset = 0.125f;
  ORV::EventActivate activate;
  activate.m_activate = 1;
  anim.onEvent(&activate);
  EXPECT_FLOAT_EQ(anim.getSubAnimSet().findSubAnim(id("walk"))->m_phaseOffset, 0.375f);
  EXPECT_FLOAT_EQ(anim.getSubAnimSet().findSubAnim(id("idle"))->m_phaseOffset, 0.0f);
}

namespace {

/// Flat ground: one edge along y = 0.
class FlatGround final : public ORV::IShadowGround {
 public:
  std::uint32_t rayCast(float, ORV::Vector2 from, ORV::Vector2 to, std::uint32_t, ORV::ShadowRayHit* hits,
                        std::uint32_t maxHits) override {
    if (maxHits == 0 || from.y < 0.0f || to.y > 0.0f) return 0;
    hits[0] = ORV::ShadowRayHit{ORV::ObjectHandle(0x100u), 0, -1, from.y / (from.y - to.y)};
    return 1;
  }
  bool resolveEdge(ORV::ObjectHandle, std::int32_t, ORV::ShadowEdge& out) override {
    out = ORV::ShadowEdge{{-100.0f, 0.0f}, {1.0f, 0.0f}, 200.0f, false, ORV::ObjectHandle(0u)};
    return true;
  }
  bool adjacentEdge(ORV::ObjectHandle, std::int32_t, bool, ORV::ObjectHandle&, std::int32_t&) override {
    return false;
  }
};

}  // namespace

// Without markers the pose of a frame is made by the visual-update job: the pose is listed
// with the animation manager for the rest of the frame (so that a later setAnim on it is caught).
// With markers it is made inside the update. The ground shadow follows the actor each update.
TEST_F(AnimLightComponentTest, poseOfTheFrameIsListedAndTheShadowFollowsTheActor) {
  FlatGround ground;
  ORV::IShadowGround::s_instance = &ground;
  m_template.m_shadowEnabled = 1;
  m_template.m_shadowRayLength = 10.0f;
  ORV::AnimLightComponent& anim = load();
  anim.update(1.0f / 60.0f);
  const ORV::AnimPose& pose = anim.getInstance()->getPose();
  EXPECT_EQ(pose.m_posedByJob, 1u);
  std::uint32_t key = 0;
  ASSERT_TRUE(m_world.m_manager.findQueuedPose(&pose, key));
  EXPECT_EQ(key, m_actor->getHandle().value());
  ASSERT_NE(anim.getShadow(), nullptr);
  EXPECT_TRUE(anim.getShadow()->visible);
  EXPECT_NEAR(anim.getShadow()->points[2].x, 10.0f, 1e-4f);  // under the actor
  m_world.m_manager.endFrame();
  EXPECT_FALSE(m_world.m_manager.findQueuedPose(&pose, key));

  m_actor->setPos(ORV::Vector3(12.0f, 5.0f, 2.0f));
  anim.setAnim(id("walk"), 0);
  for (int i = 0; i < 4; ++i) frame(anim);
  EXPECT_NEAR(anim.getShadow()->points[2].x, 12.0f, 1e-4f);
  // frame 3 passes the walk's marker: posed inside the update, not listed
  EXPECT_EQ(pose.m_posedByJob, 0u);
  EXPECT_FALSE(m_world.m_manager.findQueuedPose(&pose, key));
  ORV::IShadowGround::s_instance = nullptr;
}

// Two actors of one template share its tracks: the second, built once the first had
// resolved them, still holds their skeleton and banks when the first goes (a level
// loaded again while the world before is removed), and keeps drawing.
TEST_F(AnimLightComponentTest, anActorKeepsTheSharedTracksDataWhenTheFirstOfItsTemplateGoes) {
  ASSERT_TRUE(load().isReady());
  std::unique_ptr<ORV::Actor> second = makeActor("c.act");
  auto& anim = *static_cast<ORV::AnimLightComponent*>(second->getAnimLightComponent());
  anim.onResourcesReady();
  ASSERT_TRUE(anim.isReady());
  m_actor.reset();
  ASSERT_NE(m_world.skeletonResource()->getSkeleton(), nullptr);
  ASSERT_NE(m_world.bankResource()->getBank(), nullptr);
  frame(anim);
  ASSERT_NE(anim.getInstance()->getPose().getSkeleton(), nullptr);
  anim.draw();
  EXPECT_EQ(m_world.m_adapter.getMainList().getCount(), 1u);
}
