#pragma once
// Tav_PlayerControllerComponent_Template: the hero controller's tuning
// template. Every distance (metres), speed, time (seconds), angle (radians),
// hit level and tuning value the controller and its states use comes from it,
// read at the moment of use; one instance per template file is shared
// read-only by every hero built from it.
//
// Class chain: PlayerControllerComponent_Template (phantom shape, factions) ->
// Tav_BasicPlayerControllerComponent_Template (direction rows, path) -> this.
//
// Template stream (big-endian): the base templates' fields, then 416 fields,
// each at a fixed position: the members below are declared in stream order
// with their position as a trailing comment, and a spare field (read, kept and
// written back, used by nothing or by a state that reads it) is named after
// its position (spare035 is the 35th field), never renumbered. Field types:
// f32, angle (an f32 in radians), u32, i32, NameId (u32), Vector2 (two f32),
// ColorRGBA (four f32), FilePath, shape (class id, -1 for none, then the
// shape's fields), and groups that hold no bytes of their own: the screen
// margins (four f32: left, right, top, bottom) and the sub-templates (the
// dead soul, the revive flight and the four power-up displays).

#include <cstdint>

#include "engine/core/ColorRGBA.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "game/hero/Tav_BasicPlayerControllerComponent.h"
#include "game/hero/Tav_HeartShield.h"
#include "game/hero/Tav_SuperPunchGauge.h"
#include "game/hero/Tav_SwarmRepellerPowerUp_Template.h"

namespace ORV {

class PhysShape;

/// The dead soul's tuning: the hero's ghost after a death, flying where the
/// input steers it until he revives.
class StateDeadSoul_Template final {
 public:
  StateDeadSoul_Template() = default;
  StateDeadSoul_Template(const StateDeadSoul_Template&) = delete;
  StateDeadSoul_Template& operator=(const StateDeadSoul_Template&) = delete;
  /// Releases the phantom shape.
  ~StateDeadSoul_Template();

  /// One group holding the fields below, in order.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);

  /// Owned; null: the soul has no phantom.
  PhysShape* m_soulPhantomShape = nullptr;    // 368.1
  float m_soulSoftCollisionFactor = 1.0f;     // 368.2
  std::int32_t m_soulDetachFromGround = 1;    // 368.3
  float m_soulSpeedMin = 0.0f;                // 368.4
  float m_soulSpeed = 10.0f;                  // 368.5
  float m_soulSpeedSprint = 15.0f;            // 368.6
  float m_soulInputSmoothing = 0.03f;         // 368.7
  float m_soulCameraFollow = 0.5f;            // 368.8
  float m_soulScreenPush = 100.0f;            // 368.9
  Vector2 m_soulScreenMargin = {1.0f, 1.0f};  // 368.10
  float m_soulTiltMinInput = 0.1f;            // 368.11
  float m_soulTiltAngle = 0.5235988f;         // 368.12 (radians)
  float m_soulTiltSpeedMin = 0.0f;            // 368.13
  float m_soulTiltSpeedMax = 10.0f;           // 368.14
  float m_soulTiltRateMin = 0.1f;             // 368.15
  float m_soulTiltRateMax = 0.4f;             // 368.16
  std::int32_t m_soulTrail = 0;               // 368.17
};

/// The revive flight: the hero's way back from where his soul is to the revive point.
class StateRevive_Template final {
 public:
  /// One group holding the fields below, in order.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);

  float m_reviveDuration = 1.0f;           // 369.1
  float m_reviveStartTangentScale = 2.0f;  // 369.2
  float m_reviveApexOffset = 3.0f;         // 369.3
  float m_reviveApexTangent = 2.0f;        // 369.4
};

class Tav_PlayerControllerComponent_Template : public Tav_BasicPlayerControllerComponent_Template {
  ORV_DECLARE_CLASS(Tav_PlayerControllerComponent_Template, Tav_BasicPlayerControllerComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_PlayerControllerComponent_Template)

 public:
  /// Four screen margins, one group.
  struct ScreenMargins {
    float m_left = 0.0f;
    float m_right = 0.0f;
    float m_top = 0.0f;
    float m_bottom = 0.0f;
  };

  Tav_PlayerControllerComponent_Template() = default;
  /// Releases the two phantom shapes (the sub-templates release their own).
  ~Tav_PlayerControllerComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// A new hero controller, owned by the caller.
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  // Members in stream order; the trailing number is the field's position.

  // ---- Hang probe, ground run, air control and wall runs.
  float m_hangProbeHeight = 1.8f;             // 1
  float m_spare002 = 15.0f;                   // 2
  float m_runPushStrength = 500.0f;           // 3
  float m_stepOverPush = 400.0f;              // 4
  float m_stepOverMaxHeight = 0.132f;         // 5
  float m_slopeBrakeFactor = 5.0f;            // 6
  float m_airControlPushAfterJump = 40.0f;    // 7
  float m_airControlPush = 5.0f;              // 8
  float m_wallRunModeJumpControlLock = 0.5f;  // 9
  float m_sprintFallControlLock = 0.5f;       // 10
  float m_wallJumpSearchRadius = 0.04f;       // 11
  float m_lowWallCheckDistance = 0.4f;        // 12
  float m_airControlSpeedCap = 5.0f;          // 13
  float m_airBrakeFactor = 2.0f;              // 14
  float m_jumpExtraTime = 1.0f;               // 15
  float m_wallRunJumpControlLock = 1.2f;      // 16
  float m_wallRunJumpKeepRatio = 0.5f;        // 17
  float m_wallRunJumpImpulse = 600.0f;        // 18
  float m_wallRunMinSpeed = 8.0f;             // 19
  float m_wallSlideMinFallSpeed = 10.0f;      // 20

  // ---- Spares; the ground states read spare035.
  float m_spare021 = 4.0f;    // 21
  float m_spare022 = 10.0f;   // 22
  float m_spare023 = 10.0f;   // 23
  float m_spare024 = 1.0f;    // 24
  float m_spare025 = 5.0f;    // 25
  float m_spare026 = 3.0f;    // 26
  float m_spare027 = 3.0f;    // 27
  float m_spare028 = 10.0f;   // 28
  float m_spare029 = 2.0f;    // 29
  float m_spare030 = 20.0f;   // 30
  float m_spare031 = 5.0f;    // 31
  float m_spare032 = 100.0f;  // 32
  float m_spare033 = 60.0f;   // 33
  float m_spare034 = 0.3f;    // 34
  float m_spare035 = 2.0f;    // 35
  float m_spare036 = 0.5f;    // 36
  float m_spare037 = 1.0f;    // 37
  float m_spare038 = 50.0f;   // 38
  float m_spare039 = 10.0f;   // 39
  float m_spare040 = 2.0f;    // 40
  float m_spare041 = 0.5f;    // 41
  float m_spare042 = 1.57f;   // 42
  float m_spare043 = 40.0f;   // 43
  float m_spare044 = 20.0f;   // 44
  float m_spare045 = 0.35f;   // 45
  float m_spare046 = 4.0f;    // 46
  float m_spare047 = 0.0f;    // 47

  // ---- Timed gravity after a jump, the swim run ramp.
  float m_timedGravityDuration = 2.0f;  // 48
  float m_timedGravityFactor = 0.4f;    // 49
  float m_swimRunRampTime = 0.5f;       // 50
  float m_spare051 = 10.0f;             // 51
  float m_spare052 = 0.3f;              // 52
  float m_spare053 = 0.9f;              // 53
  float m_spare054 = 0.5f;              // 54

  // ---- Run speed ramp, input buffers (seconds) and the jump impulse.
  float m_runSpeedFactorMin = 0.0f;          // 55
  float m_runSpeedFactorMax = 1.0f;          // 56
  float m_runRampTime = 0.5f;                // 57
  float m_jumpBufferTime = 0.2f;             // 58
  float m_attackBufferTime = 0.2f;           // 59
  float m_impulseControlLockTime = 0.05f;    // 60
  float m_spare061 = 5.0f;                   // 61
  float m_punchGroundDotThreshold = 0.2f;    // 62
  float m_stompHoverFallTime = 0.5f;         // 63
  float m_airTimeAfterLeavingGround = 0.2f;  // 64
  float m_jumpImpulse = 600.0f;              // 65
  float m_spare066 = 2.0f;                   // 66

  // ---- Jump profiles: scale x, scale y and extra height of the jump from each stance.
  float m_jumpProfileDefaultScaleX = 1.2f;   // 67
  float m_jumpProfileDefaultScaleY = 1.2f;   // 68
  float m_jumpProfileDefaultExtra = 0.0f;    // 69
  float m_jumpProfileClimbScaleX = 1.2f;     // 70
  float m_jumpProfileClimbScaleY = 1.2f;     // 71
  float m_jumpProfileClimbExtra = 0.0f;      // 72
  float m_jumpProfileHangScaleX = 1.2f;      // 73
  float m_jumpProfileHangScaleY = 1.2f;      // 74
  float m_jumpProfileHangExtra = 0.0f;       // 75
  float m_jumpProfileSlideScaleX = 1.0f;     // 76
  float m_jumpProfileSlideScaleY = 1.0f;     // 77
  float m_jumpProfileSlideExtra = 0.0f;      // 78
  float m_jumpProfileCompactScaleX = 1.0f;   // 79
  float m_jumpProfileCompactScaleY = 1.0f;   // 80
  float m_jumpProfileCompactExtra = 0.0f;    // 81
  float m_jumpProfileSpareScaleX = 1.5f;     // 82
  float m_jumpProfileSpareScaleY = 1.5f;     // 83
  float m_jumpProfileSpareExtra = 0.0f;      // 84
  float m_jumpProfilePedestalScaleX = 0.5f;  // 85
  float m_jumpProfilePedestalScaleY = 0.5f;  // 86
  float m_jumpProfilePedestalExtra = 0.0f;   // 87

  // ---- Jump hold, rise damping, ground speed and slopes.
  float m_spare088 = 1.0f;                 // 88
  float m_spare089 = 1.0f;                 // 89
  float m_spare090 = 250.0f;               // 90
  float m_jumpMinHoldTime = 0.05f;         // 91
  float m_jumpMaxHoldTime = 10.0f;         // 92
  float m_riseDampSpeedMin = 0.0f;         // 93
  float m_riseDampSpeedMax = 8.0f;         // 94
  float m_riseDampFactorAtMin = 0.25f;     // 95
  float m_riseDampFactorAtMax = 0.5f;      // 96
  float m_groundSpeedFactorCap = 5.43f;    // 97
  float m_groundSpeedBlendStart = 0.75f;   // 98
  float m_groundSpeedBlendSpring = 10.0f;  // 99
  float m_groundSpeedBlendDamping = 4.0f;  // 100
  float m_runSlopeAngleMin = 0.7853982f;   // 101 (radians)
  float m_runSlopeAngleMax = 1.3089969f;   // 102 (radians)
  float m_runSlopeFactorAtMin = 1.0f;      // 103
  float m_runSlopeFactorAtMax = 0.0f;      // 104

  // ---- Hanging on edges and actors.
  float m_edgeLookAheadDistance = 0.2f;                // 105
  float m_hangCornerMaxAngle = 0.7853982f;             // 106 (radians)
  float m_hangProbeRadius = 0.32f;                     // 107
  float m_hangFromStandingMaxSpeed = 3.0f;             // 108
  Vector2 m_hangCornerOffset = {0.3f, 0.2f};           // 109
  Vector2 m_actorHangOffset = {0.3f, 0.9f};            // 110
  float m_actorHangReach = 0.5f;                       // 111
  Vector2 m_hangCatchBox = {0.5f, 1.5f};               // 112
  Vector2 m_hangClearanceBoxSize = {0.2f, 0.6f};       // 113
  Vector2 m_actorHangClearanceBoxSize = {0.2f, 0.8f};  // 114
  Vector2 m_hangCatchBoxSide = {0.3f, 1.0f};           // 115
  float m_hangMaxRiseSpeed = 3.0f;                     // 116
  float m_hangRegrabDelay = 0.25f;                     // 117

  // ---- Hovering, and gravity while jumping.
  float m_hoverSidePush = 100.0f;                         // 118
  float m_hoverGravityScale = 0.1f;                       // 119
  float m_hoverSideSpeedCap = 3.0f;                       // 120
  float m_hoverAirFriction = 2.0f;                        // 121
  float m_hoverSideBrake = 20.0f;                         // 122
  float m_hoverWindUpAngle = 0.7853982f;                  // 123 (radians)
  float m_hoverWindFactor = 0.2f;                         // 124
  float m_hoverWindSideAngle = 0.7853982f;                // 125 (radians)
  Vector2 m_hoverWindSpeedScale = {1.0f, 0.85f};          // 126
  float m_hoverReleaseTime = 0.2f;                        // 127
  float m_hoverMaxRiseSpeed = 10.0f;                      // 128
  float m_hoverFallSpeedRef = 4.0f;                       // 129
  float m_hoverGravityFactor = 0.5f;                      // 130
  float m_hoverCooldownTime = 0.1f;                       // 131
  float m_hoverLiftTime = 0.5f;                           // 132
  float m_hoverLift = 0.5f;                               // 133
  float m_jumpGravityTime = 0.5f;                         // 134
  float m_spare135 = 0.1f;                                // 135
  float m_spare136 = 3.0f;                                // 136
  float m_spare137 = 20.0f;                               // 137
  Vector2 m_jumpGravitySizeFactors = {0.3f, 0.3f};        // 138
  Vector2 m_jumpGravitySizeFactorsShrunk = {0.3f, 0.3f};  // 139
  float m_jumpGravityValue = 0.3f;                        // 140
  float m_spare141 = 0.2f;                                // 141

  // ---- Idle pose.
  float m_poseHoldTime = 5.0f;         // 142
  float m_spareAngle143 = 0.7853982f;  // 143 (radians)

  // ---- Bounces (heights in metres, control locks in seconds) and wind tunnels.
  float m_bounceHeightKind2Level1 = 3.5f;  // 144
  float m_bounceHeightKind2Level2 = 5.5f;  // 145
  float m_bounceHeightKind2Level3 = 7.5f;  // 146
  float m_bounceHeightKind1Level1 = 3.5f;  // 147
  float m_bounceHeightKind1Level2 = 5.5f;  // 148
  float m_bounceHeightKind1Level3 = 7.5f;  // 149
  float m_bounceHeightKind6Level1 = 2.5f;  // 150
  float m_bounceHeightKind6Level2 = 4.5f;  // 151
  float m_bounceHeightKind6Level3 = 6.5f;  // 152
  float m_bounceHeightKind3Level1 = 3.5f;  // 153
  float m_bounceHeightKind3Level2 = 5.5f;  // 154
  float m_bounceHeightKind3Level3 = 7.5f;  // 155
  float m_bounceHeightKind4 = 5.0f;        // 156
  float m_bounceHeightKind4Alt = 10.0f;    // 157
  float m_bounceSpeedRatio = 1.0f;         // 158
  float m_bounceValueKind2Level1 = 0.5f;   // 159
  float m_bounceValueKind2Level2 = 0.5f;   // 160
  float m_bounceValueKind2Level3 = 0.5f;   // 161
  float m_bounceValueKind1Level1 = 0.5f;   // 162
  float m_bounceValueKind1Level2 = 0.5f;   // 163
  float m_bounceValueKind1Level3 = 0.5f;   // 164
  float m_bounceValueKind6Level1 = 0.5f;   // 165
  float m_bounceValueKind6Level2 = 0.5f;   // 166
  float m_bounceValueKind6Level3 = 0.5f;   // 167
  float m_bounceSpeedMaxKind3 = 10.0f;     // 168
  float m_bounceAttackWindow = 0.15f;      // 169
  float m_bounceTargetTime = 0.2f;         // 170
  float m_spare171 = 5.0f;                 // 171
  float m_spare172 = 5.0f;                 // 172
  float m_spare173 = 0.3f;                 // 173
  float m_spare174 = 0.85f;                // 174
  float m_spare175 = 20.0f;                // 175
  float m_spare176 = 1.0f;                 // 176
  float m_windTunnelSpeed0 = 20.0f;        // 177
  float m_windTunnelSpeed1 = 22.0f;        // 178
  float m_windTunnelSpeed2 = 24.0f;        // 179

  // ---- Ropes and climbing.
  Vector2 m_ropeGrabBoxSize = {0.08f, 0.36f};      // 180
  float m_ropeClimbUpSpeed = 2.0f;                 // 181
  float m_ropeClimbAccelDown = 40.0f;              // 182
  float m_ropeClimbAccelUp = 20.0f;                // 183
  float m_ropeClimbMaxSpeed = 10.0f;               // 184
  float m_ropeClimbMaxSpeedSprint = 15.0f;         // 185
  float m_ropeSideSpeed = 4.0f;                    // 186
  float m_spare187 = 5.0f;                         // 187
  float m_ropeSprintFactor = 1.5f;                 // 188
  float m_ropeSlideMaxSpeed = 8.0f;                // 189
  float m_ropeSlideMaxSpeedSprint = 12.0f;         // 190
  float m_slideRopeJumpControlLock = 0.5f;         // 191
  float m_ropeClimbBrake = 40.0f;                  // 192
  float m_ropeGrabDistance = 0.5f;                 // 193
  float m_ropeRegrabDelay = 0.5f;                  // 194
  float m_ropeSwingPush = 40.0f;                   // 195
  float m_ropeSwingPushShrunk = 10.0f;             // 196
  float m_spare197 = 200.0f;                       // 197
  float m_ropeSwingImpulse = 500.0f;               // 198
  float m_climbRotateRate = 6.265732f;             // 199 (radians)
  float m_ropeReachLimit = 1.16f;                  // 200
  Vector2 m_climbJumpOffImpulse = {10.0f, 10.0f};  // 201
  Vector2 m_spareVector202 = {0.2f, 0.2f};         // 202

  // ---- Received hits, by hit level: knock-back, lift, blast and push.
  float m_hitKnockbackSpeedLevel0 = 200.0f;  // 203
  float m_hitKnockbackSpeedLevel1 = 400.0f;  // 204
  float m_hitKnockbackSpeedLevel2 = 600.0f;  // 205
  float m_hitKnockbackTimeLevel0 = 0.3f;     // 206
  float m_hitKnockbackTimeLevel1 = 0.2f;     // 207
  float m_hitKnockbackTimeLevel2 = 0.1f;     // 208
  float m_hitLiftImpulseLevel0 = 400.0f;     // 209
  float m_hitLiftImpulseLevel1 = 800.0f;     // 210
  float m_hitLiftImpulseLevel2 = 1200.0f;    // 211
  float m_hitLiftTimeLevel0 = 0.5f;          // 212
  float m_hitLiftTimeLevel1 = 0.3f;          // 213
  float m_hitLiftTimeLevel2 = 0.2f;          // 214
  float m_hitBlastImpulseLevel0 = 5000.0f;   // 215
  float m_hitBlastImpulseLevel1 = 5000.0f;   // 216
  float m_hitBlastImpulseLevel2 = 5000.0f;   // 217
  float m_hitPushUpLevel0 = 400.0f;          // 218
  float m_hitPushUpLevel1 = 500.0f;          // 219
  float m_hitPushUpLevel2 = 600.0f;          // 220
  float m_hitPushAlongLevel0 = 400.0f;       // 221
  float m_hitPushAlongLevel1 = 500.0f;       // 222
  float m_hitPushAlongLevel2 = 600.0f;       // 223
  float m_hitPushTimeLevel0 = 0.3f;          // 224
  float m_hitPushTimeLevel1 = 0.3f;          // 225
  float m_hitPushTimeLevel2 = 0.2f;          // 226
  float m_hitPushSwimFactorLevel0 = 0.5f;    // 227
  float m_hitPushSwimFactorLevel1 = 0.4f;    // 228
  float m_hitPushSwimFactorLevel2 = 0.3f;    // 229
  float m_hitSwimExitTime = 0.8f;            // 230

  // ---- Power run and falling.
  float m_powerRunSpeedMultiplier = 0.1f;  // 231
  float m_spare232 = 4.0f;                 // 232
  std::uint32_t m_spareU233 = 1u;          // 233
  float m_powerRunSpeedBase = 3.0f;        // 234
  float m_powerRunSpeedAtZero = 0.1f;      // 235
  float m_powerRunSpeedAtOne = 1.0f;       // 236
  float m_fallPowerRunTime = 0.3f;         // 237
  float m_fallDelayTime = 0.1f;            // 238
  float m_fallLandingCheckSpeed = 4.0f;    // 239

  // ---- Punch combos.
  float m_comboGroundPunchCount = 3.0f;          // 240
  std::uint32_t m_comboFinalHitLevel = 1u;       // 241
  std::uint32_t m_comboGroundVariantCount = 2u;  // 242
  std::uint32_t m_comboAirVariantCount = 7u;     // 243
  std::uint32_t m_comboMaxQueuedPunches = 4u;    // 244
  float m_acrobaticWindowTime = 0.1f;            // 245

  // ---- Swings.
  float m_swingSettleTime = 3.0f;         // 246
  float m_swingEntryBlendFactor = 1.0f;   // 247
  float m_spare248 = 1.0f;                // 248
  float m_spare249 = 0.5f;                // 249
  float m_spare250 = 3.0f;                // 250
  float m_swingEntryAngularBoost = 2.0f;  // 251
  float m_swingJumpSlowSpeed = 2.0f;      // 252
  float m_swingJumpEndWindow = 0.5f;      // 253
  float m_swingJumpImpulse = 200.0f;      // 254
  float m_swingJumpLockTime = 0.1f;       // 255

  // ---- Hit levels dealt by each kind of punch, and the down punch.
  std::uint32_t m_hitLevelTurnCharged = 1u;   // 256
  std::uint32_t m_hitLevelTurn = 2u;          // 257
  std::uint32_t m_hitLevelCompact = 1u;       // 258
  std::uint32_t m_hitLevelGround = 1u;        // 259
  std::uint32_t m_hitLevelSlide = 1u;         // 260
  std::uint32_t m_hitLevelShrunk = 1u;        // 261
  std::uint32_t m_hitLevelUp = 1u;            // 262
  std::uint32_t m_hitLevelDown = 0u;          // 263
  float m_downPunchLevel1Time = 0.25f;        // 264
  float m_downPunchLevel2Time = 0.33f;        // 265
  float m_downPunchBounceCooldown = 1.0f;     // 266
  std::uint32_t m_spareU267 = 0u;             // 267
  std::uint32_t m_spareU268 = 0u;             // 268
  std::uint32_t m_spareU269 = 0u;             // 269
  std::uint32_t m_hitLevelComboGround = 0u;   // 270
  std::uint32_t m_hitLevelComboAir = 1u;      // 271
  std::uint32_t m_wallHitShakeMinLevel = 2u;  // 272

  // ---- Punches, dashes and launches; the wall-swing states read spare280.
  float m_punchReleaseTime = 0.2f;             // 273
  float m_uTurnTime = 0.25f;                   // 274
  float m_downPunchDelay = 0.15f;              // 275
  float m_downPunchHopMin = 4.0f;              // 276
  float m_downPunchHopFactor = 2.0f;           // 277
  float m_delayedDownPush = 1800.0f;           // 278
  float m_downPunchSpeedMultiplier = 1.5f;     // 279
  float m_spare280 = 12.0f;                    // 280
  float m_swimDashTime = 0.3f;                 // 281
  float m_swimDashSpeed = 6.0f;                // 282
  float m_swimSprintDashTime = 0.4f;           // 283
  float m_swimSprintDashSpeed = 10.0f;         // 284
  float m_swimDashCooldown = 1.0f;             // 285
  float m_spare286 = 0.5f;                     // 286
  float m_spare287 = 1.0f;                     // 287
  float m_spare288 = 0.1f;                     // 288
  float m_swimDashBoostLimit = 0.1f;           // 289
  float m_swimSprintDashBoostFactor = 0.7f;    // 290
  float m_swimDashBoostFactor = 0.8f;          // 291
  float m_groundDashTime = 0.3f;               // 292
  float m_groundDashSpeed = 10.0f;             // 293
  float m_groundDashCooldown = 1.0f;           // 294
  float m_groundDashCancelMaxSpeed = 9.0f;     // 295
  float m_groundDashSpeedMultiplier = 0.2f;    // 296
  float m_dashCancelMinTime = 0.1f;            // 297
  float m_shrunkDashTime = 0.4f;               // 298
  float m_launchSideGroundTime = 0.4f;         // 299
  float m_launchUpTime = 0.4f;                 // 300
  float m_shrunkDashSpeedMultiplier = 0.5f;    // 301
  float m_launchUpGravity = 0.2f;              // 302
  float m_shrunkDashSpeed = 600.0f;            // 303
  float m_launchSideSpeed = 600.0f;            // 304
  float m_launchUpSpeed = 800.0f;              // 305
  float m_dashCancelMaxSpeed = 1.0f;           // 306
  float m_jumpAutoPunchDelay = 0.1f;           // 307
  float m_downPunchMaxDrop = 2.0f;             // 308
  float m_shrunkDashCooldown = 0.2f;           // 309
  float m_shrunkDashMaterialFactorMin = 0.5f;  // 310
  float m_shrunkDashMaterialFactorMax = 0.1f;  // 311
  float m_launchUpCooldown = 0.3f;             // 312

  // ---- Punch effect bone and charge times.
  NameId m_punchFxBone;                // 313
  float m_chargeTimeLevel0 = 0.5f;     // 314
  float m_chargeTimeLevel1 = 0.66f;    // 315
  float m_chargeTimeLevel2 = 0.16f;    // 316
  float m_punchAnimShapeValue = 1.0f;  // 317
  float m_spare318 = 0.2f;             // 318

  // ---- Wall slides, wall turns and pushing.
  float m_wallSlideStickTime = 0.1f;          // 319
  float m_wallSlideStickMaxSpeed = 4.0f;      // 320
  float m_wallTurnSpeedMin = 1.0f;            // 321
  float m_wallTurnSpeedMax = 5.0f;            // 322
  float m_wallTurnRateMin = 6.2831855f;       // 323 (radians)
  float m_wallTurnRateMax = 12.566371f;       // 324 (radians)
  float m_wallRunUpTime = 0.2f;               // 325
  float m_wallRunUpMinSpeed = 1.0f;           // 326
  float m_wallSlideGravityFactor = 0.3f;      // 327
  float m_wallRunModeJumpImpulse = 250.0f;    // 328
  float m_spare329 = 0.36f;                   // 329
  float m_wallSlideLowGroundDistance = 1.0f;  // 330
  float m_pushMaxAngle = 1.9634954f;          // 331 (radians)
  float m_pushForce = 100.0f;                 // 332
  float m_pushDelay = 0.5f;                   // 333
  float m_pushRepeatDelay = 0.3f;             // 334
  float m_wallSlideMaxSpeed = 10.0f;          // 335
  float m_wallSlideReleaseTime = 0.2f;        // 336
  float m_wallLeaveLockTime = 0.2f;           // 337
  float m_wallSlideSearchRadius = 0.05f;      // 338
  float m_wallLeaveHangMaxSpeed = 4.0f;       // 339
  float m_hangLeaveLockTime = 1.0f;           // 340

  // ---- Compact shape, sprint and skid.
  float m_compactShapeTime = 0.25f;     // 341
  float m_slideSpeedMultiplier = 0.1f;  // 342
  float m_runModeSpeed = 3.0f;          // 343
  float m_stompMinFallSpeed = 8.0f;     // 344
  float m_sprintBlockTime = 1.0f;       // 345
  float m_sprintPushFactor = 1.0f;      // 346
  float m_sprintSpeedFactor = 3.0f;     // 347
  float m_sprintRampTime = 1.2f;        // 348
  float m_skidDecay = 0.8f;             // 349
  float m_skidMaxSpeed = 100.0f;        // 350

  // ---- Spare paths and colours, the punch stim.
  FilePath m_spareFilePath351;                           // 351
  FilePath m_spareFilePath352;                           // 352
  ColorRGBA m_spareColor353 = {1.0f, 0.0f, 0.0f, 1.0f};  // 353
  ColorRGBA m_spareColor354 = {0.0f, 1.0f, 1.0f, 1.0f};  // 354
  ColorRGBA m_spareColor355 = {0.0f, 1.0f, 1.0f, 1.0f};  // 355
  ColorRGBA m_spareColor356 = {1.0f, 1.0f, 1.0f, 1.0f};  // 356
  float m_punchStimValue = 1.5f;                         // 357

  // ---- Compact and swim phantom shapes, invulnerability after a hit.
  PhysShape* m_compactPhantomShape = nullptr;  // 358
  PhysShape* m_swimPhantomShape = nullptr;     // 359
  float m_hitInvulnerableTime = 1.0f;          // 360
  float m_hitProtectionTime = 0.2f;            // 361
  float m_reviveInvulnerableTime = 1.0f;       // 362
  float m_reviveProtectionTime = 0.2f;         // 363

  // ---- Crushing and the snap bone.
  float m_spare364 = 0.5f;         // 364
  std::uint32_t m_spareU365 = 0u;  // 365
  float m_crushProbeRatio = 0.6f;  // 366
  NameId m_snapBone;               // 367

  // ---- Death: the dead soul and the revive flight.
  StateDeadSoul_Template m_deadSoul;  // 368
  StateRevive_Template m_revive;      // 369

  // ---- Pedestals and the slope-run animation inputs.
  float m_spare370 = 1.0f;                  // 370
  float m_murklifyOffset = 0.75f;           // 371
  float m_pedestalPushFactor = 0.35f;       // 372
  float m_spare373 = 1.0f;                  // 373
  float m_spare374 = 0.5f;                  // 374
  float m_pedestalSupportRadius = 0.5f;     // 375
  float m_spare376 = 0.5f;                  // 376
  float m_spareAngle377 = 0.7853982f;       // 377 (radians)
  float m_spare378 = 1.0f;                  // 378
  float m_spare379 = 1.5f;                  // 379
  float m_slopeRunLowFlat = 0.0f;           // 380
  float m_slopeRunHighFlat = 3.0f;          // 381
  float m_slopeRunLowSlope = -0.7853982f;   // 382
  float m_slopeRunHighSlope = 0.7853982f;   // 383
  float m_slopeRunRateLow = 1.0f;           // 384
  float m_slopeRunRateHigh = 1.5f;          // 385
  float m_slopeRunFlatAngle = 0.34906584f;  // 386
  float m_wallRunTime = 0.1f;               // 387
  float m_spare388 = 0.1f;                  // 388

  // ---- Death spawn and its screen margins.
  FilePath m_deathSpawnPath;                // 389
  ScreenMargins m_deathHeroScreenMargins;   // 390
  float m_deathScreenPull = 0.1f;           // 391
  ScreenMargins m_deathSpawnScreenMargins;  // 392

  // ---- Physics limits, soft collision and the screen push.
  std::int32_t m_wallStickSetting = 1;       // 393
  float m_edgeSpeedLimit = 15.0f;            // 394
  float m_airSideSpeedLimit = 15.0f;         // 395
  float m_airGravitySpeedLimit = 0.0f;       // 396
  float m_nearlyStoppedSpeed = 10.0f;        // 397
  float m_softCollisionRadiusFactor = 1.0f;  // 398
  float m_screenPushSpeedRef = 5.0f;         // 399
  float m_spare400 = 800.0f;                 // 400
  float m_softCollisionDelay = 1.0f;         // 401
  float m_softCollisionBlendTime = 2.0f;     // 402
  float m_screenPushMaxSquare = 2.0f;        // 403

  // ---- Spares.
  float m_spare404 = 30.0f;     // 404
  float m_spare405 = 10.0f;     // 405
  float m_spare406 = 1.0f;      // 406
  float m_spare407 = 6.0f;      // 407
  float m_spare408 = 1.0f;      // 408
  float m_spare409 = 1.0f;      // 409
  float m_spare410 = 1.0f;      // 410
  FilePath m_spareFilePath411;  // 411
  float m_spare412 = 30.0f;     // 412

  // ---- Power-up displays: the heart shield is shown, the others are read and kept.
  Tav_HeartShield_Template m_heartShield;             // 413
  Tav_SuperPunchGauge_Template m_superPunchGauge;     // 414
  Tav_SuperPunchGauge_Template m_superPunchGauge2;    // 415
  Tav_SwarmRepellerPowerUp_Template m_swarmRepeller;  // 416

  // ---- Not in the stream.
  /// The impulse jump window (seconds) a bounce opens while a jump is buffered; no data sets it.
  float m_impulseJumpWindow = 0.1f;
};

}  // namespace ORV
