#pragma once
// Tav_HeroEffects: the hero's effects on his FX controller. It keeps the rows
// of the loops and one-shots it may have to stop or move: the surface loop
// under his feet (played on the material of his edge, or of what he hangs
// from), the move effects of a sprint or a wall run (normal size and shrunk),
// the wall slide, the dead soul, the jump, the slide down a rope (it follows
// his hands) and the hover loop; the one-shots of a hang and of a kick off a
// wall (on the wall's material) keep no row. His controller owns it; it stands on the
// floor around him (Tav_HeroRig.h), on his body and movement modes, and is
// handed what he holds by those above.

#include <array>
#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"

namespace ORV {

class FXControllerComponent;
class PolyLineEdge;
class Tav_HeroBody;
class Tav_HeroModes;
class Tav_HeroRig;
struct Tav_HeroStep;

class Tav_HeroEffects final {
 public:
  /// The feedback effect played on the material he lands on.
  static constexpr NameId kLandFx = NameId::fromCString("LandFx");
  /// His effects: the surface loop under his feet, the moves (normal size and
  /// shrunk, on the ground and on a wall), the wall slide, the dead soul, the
  /// jump (from the ground and from a wall run), the hang, the rope slide and the hover loop.
  static constexpr NameId kSurfaceFx{0x26e8296bu};
  static constexpr NameId kMoveGroundFx{0x0af418d9u};
  static constexpr NameId kMoveGroundShrunkFx{0x2ed0e3e8u};
  static constexpr NameId kMoveWallFx{0x65ed5a47u};
  static constexpr NameId kMoveWallShrunkFx{0x66c10772u};
  static constexpr NameId kWallSlideFx{0xe16e1c9cu};
  static constexpr NameId kDeadSoulFx{0x4a729b71u};
  static constexpr NameId kJumpFx{0x12d37d36u};
  static constexpr NameId kWallRunJumpFx{0xb0a774e8u};
  static constexpr NameId kHangFx{0x4166f23cu};
  /// The kick off a wall, played on the wall's material (a puff where a material gives one).
  static constexpr NameId kWallJumpFx{0x34f835e5u};
  static constexpr NameId kLianaSlideFx = NameId::fromCString("lianaSlideFx");
  static constexpr NameId kHoverLoopFx{0xbd4daaf8u};
  /// The rows he keeps.
  enum FxRow : std::uint32_t {
    kRowSurface = 0,
    kRowWallSlide = 1,
    kRowDeadSoul = 2,
    kRowJump = 3,
    kRowLianaSlide = 4,
    kRowMoveGround = 5,
    kRowMoveGroundShrunk = 6,
    kRowMoveWall = 7,
    kRowMoveWallShrunk = 8,
  };

  /// The edge he holds off the ground (what he hangs from, else his rope's; none: unset, -1).
  struct Held {
    ObjectHandle polyline{0u};
    std::int32_t edge = -1;
  };

  Tav_HeroEffects(Tav_HeroRig& rig, const Tav_HeroBody& body, const Tav_HeroModes& modes);
  Tav_HeroEffects(const Tav_HeroEffects&) = delete;
  Tav_HeroEffects& operator=(const Tav_HeroEffects&) = delete;

  /// The FX controller on his actor (null without one).
  FXControllerComponent* fxController() const;
  /// The surface loop on the material under his feet.
  void startSurfaceFx();
  void stopSurfaceFx() { stopFxRow(kRowSurface); }
  /// The surface loop follows the material under him (on the ground his edge's, off it held's) and his
  /// moves (every update), then the move effects (none while disabled: stopped by a sequence or a
  /// page).
  void updateSurfaceFx(const Tav_HeroStep& step, const Held& held, bool disabled);
  void startWallSlideFx();
  void stopWallSlideFx() { stopFxRow(kRowWallSlide); }
  void startDeadSoulFx();
  void stopDeadSoulFx() { stopFxRow(kRowDeadSoul); }
  /// The jump effect (kept, to be moved) or, in a wall run, the wall-run jump's (not kept).
  void playJumpFx();
  void forgetJumpFx() { m_fxRows[kRowJump] = -1; }
  void playHangFx();
  /// The one-shot of a kick off wallEdge, on its material (an edge without one: his default).
  void playWallJumpFx(const PolyLineEdge& wallEdge);
  /// The sliding effect follows his hands (at position along slideEdge) down a slide rope, and stops
  /// off it (slideEdge null).
  void updateLianaSlideFx(const PolyLineEdge* slideEdge, float position);
  void forgetLianaFx() { stopFxRow(kRowLianaSlide); }
  void startHoverLoop();
  void stopHoverLoop();
  /// A change of movement mode: the hover's loop plays while he hovers.
  void onModeChanged(std::int32_t previous, std::int32_t mode);
  /// The loops stop as he leaves the game: surface, wall slide, rope slide, hover.
  void stopLoops();
  std::int32_t getFxRow(FxRow row) const { return m_fxRows[row]; }

 private:
  /// The move effect of his size on the ground or on a wall while he sprints or runs on walls.
  void updateMoveFx(bool disabled);
  /// Plays a feedback effect on the material of the edge he stands on into a row kept in rowIndex.
  void playFxRowOnEdgeMaterial(FxRow rowIndex, NameId effect);
  void stopFxRow(FxRow rowIndex);
  bool isFxRowPlaying(FxRow rowIndex) const;

  Tav_HeroRig& m_rig;
  const Tav_HeroBody& m_body;
  const Tav_HeroModes& m_modes;
  /// The rows (-1: none): surface loop, wall slide, dead soul, jump, liana slide, four move rows.
  std::array<std::int32_t, 9> m_fxRows;
  /// The material under the surface loop.
  NameId m_surfaceMaterial;
  std::int32_t m_hoverFxRow = -1;
};

}  // namespace ORV
