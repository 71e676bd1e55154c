#pragma once
// Tav_HeroScriptedMoves: what the level does with the hero rather than the
// player: a walk to a point a level script asks for (it writes his input block
// while it runs), the pages of a level he enters, passes and leaves (inside one
// only the page's actor reaches him), the characters standing on him
// (pedestals) and the carrier he rides (a bubble), and the scale funnels that
// shrink or grow him. His controller, which owns it, routes the events here.
//
// It stands on the top floor (Tav_HeroRig.h), on the base, his effects, his
// soft-collision presence, his air moves, swimming and hang. Where he stood
// last frame its caller hands it; the pages' and funnels' say in his life
// (disabled while a page holds him, stopped inside a funnel) and where a page
// puts him go to its listener, the controller.

#include <cstdint>
#include <vector>

#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/hero/Tav_HeroScriptedMovesListener.h"

namespace ORV {

class Tav_EventChangePage;
class Tav_EventCheckPedestalSupport;
class Tav_EventQueryPedestalInfo;
class Tav_EventReleasePedestal;
class Tav_EventScaleFunnelTrigger;
class Tav_HeroAirMoves;
class Tav_HeroBody;
class Tav_HeroEffects;
class Tav_HeroGravity;
class Tav_HeroHang;
class Tav_HeroInputRoad;
class Tav_HeroModes;
class Tav_HeroPresence;
class Tav_HeroRig;
class Tav_HeroSwimming;
struct Tav_HeroStep;

class Tav_HeroScriptedMoves final {
 public:
  /// A walk to a point a level script asks for.
  struct MoveToPoint {
    bool active = false;
    bool firstFrame = false;
    bool reached = false;
    Vector2 target;
    float tolerance = 0.5f;
  };
  /// The most characters that may stand on him.
  static constexpr std::uint32_t kMaxPedestalUsers = 10;

  /// Who answers for what the scripted moves hand up.
  using Listener = Tav_HeroScriptedMovesListener;

  Tav_HeroScriptedMoves(Tav_HeroRig& rig, Tav_HeroInputRoad& input, const Tav_HeroGravity& gravity,
                        const Tav_HeroModes& modes, Tav_HeroBody& body, Tav_HeroEffects& effects,
                        Tav_HeroPresence& presence, Tav_HeroAirMoves& air, Tav_HeroSwimming& swimming,
                        Tav_HeroHang& hang, Listener& listener)
      : m_rig(rig),
        m_input(input),
        m_gravity(gravity),
        m_modes(modes),
        m_body(body),
        m_effects(effects),
        m_presence(presence),
        m_air(air),
        m_swimming(swimming),
        m_hang(hang),
        m_listener(listener) {}
  Tav_HeroScriptedMoves(const Tav_HeroScriptedMoves&) = delete;
  Tav_HeroScriptedMoves& operator=(const Tav_HeroScriptedMoves&) = delete;

  // ---- walks to a point
  /// The walk starts; his phantom is off until it ends.
  void startMoveToPoint(Vector2 point);
  void cancelMoveToPoint();
  /// Steps the walk (before his states): the input that takes him there, a jump for a target above
  /// him, and the arrival (his feet put onto the target); previousPosition is where he stood last frame.
  void updateMoveToPoint(Vector2 previousPosition);
  const MoveToPoint& getMoveToPoint() const { return m_moveToPoint; }
  bool isWalkingToPoint() const { return m_moveToPoint.active; }
  void setMoveToPointReached() { m_moveToPoint.reached = true; }

  // ---- pages
  /// Entering, leaving or passing a page of the level, in two steps his caller takes in turn: the
  /// page holds him out of play (Enter) or lets him go (Arrive, Leave) between them (life's
  /// setDisabled). None: nothing more to do.
  struct PageChange {
    enum Step { None, Enter, Arrive, Leave };
    Step step = None;
    /// Arriving, he was dead (or dying or reviving).
    bool dead = false;
  };
  PageChange beginPageChange(const Tav_EventChangePage& event);
  void endPageChange(const Tav_EventChangePage& event, const PageChange& change);
  bool isInPage() const { return m_inPage; }
  bool isPageLocked() const { return m_pageLock; }
  ObjectHandle getPageActor() const { return m_pageActor; }
  /// Inside a page only the page's actor matches.
  bool matchesPlayerIndex(std::int32_t index) const;
  /// The page is let go (a checkpoint return).
  void leavePage();

  // ---- pedestals
  /// Characters standing on him: the support test, the bone they stand on and who stands there.
  /// A carrier asking whether he lands on its place: when he does, he rides it from then on.
  void onCheckPedestalSupport(Tav_EventCheckPedestalSupport& event);
  void answerPedestalInfo(Tav_EventQueryPedestalInfo& query) const;
  void onReleasePedestal(const Tav_EventReleasePedestal& event);
  void setPedestalFlag(bool on);
  /// Registers a character standing on him; an eleventh is dropped with a log line.
  bool addPedestalUser(ObjectHandle user);
  const std::vector<ObjectHandle>& getPedestalUsers() const { return m_pedestalUsers; }
  Vector3 getPedestalBonePosition() const;
  /// Carrying pedestal users: the pedestal bit with somebody on him (idle and jump animations).
  bool isCarryingOnPedestal() const;
  /// Riding a carrier (before his states): each frame he asks it for his place and stands there,
  /// moving with it; a jump takes him off it (a jump from it), and so does the ground, his death or
  /// a carrier that no longer carries him (a burst bubble).
  void updatePedestalRide(const Tav_HeroStep& step);
  /// He steps off the carrier he rides, telling it.
  void leaveCarrier();
  ObjectHandle getCarrier() const { return m_carrier; }

  // ---- scale
  /// The scale funnels: hidden on the way in, rescaled and placed on the way out, in steps his
  /// caller takes in turn: the player stops on the way in and goes on on the way out (life's
  /// sendStopPlayer), then the way out ends (endScaleFunnel). None: no actor.
  enum class FunnelPass { None, In, Out };
  FunnelPass passScaleFunnel(const Tav_EventScaleFunnelTrigger& event);
  void endScaleFunnel(const Tav_EventScaleFunnelTrigger& event);

 private:
  void arriveAtMoveToPoint(Vector2 reference);

  Tav_HeroRig& m_rig;
  Tav_HeroInputRoad& m_input;
  const Tav_HeroGravity& m_gravity;
  const Tav_HeroModes& m_modes;
  Tav_HeroBody& m_body;
  Tav_HeroEffects& m_effects;
  Tav_HeroPresence& m_presence;
  Tav_HeroAirMoves& m_air;
  Tav_HeroSwimming& m_swimming;
  Tav_HeroHang& m_hang;
  Listener& m_listener;
  MoveToPoint m_moveToPoint;
  bool m_inPage = false;
  bool m_pageLock = false;
  ObjectHandle m_pageActor{0u};
  std::vector<ObjectHandle> m_pedestalUsers;
  ObjectHandle m_carrier{0u};
  Vector2 m_carrierPlace;
  bool m_hasCarrierPlace = false;
};

}  // namespace ORV
