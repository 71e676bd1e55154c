#pragma once
// Tav_ScoreVellAIComponent: flies the level's collected Vells to the score
// counter. It sits on the level's score-Vell actor, keeps the flying records
// that collected Vells hand it, moves each along its curve every frame, draws
// them all as one batch of quads in the top screen layer (each with a trail of
// three fading copies behind it, and a flash where its flight starts, as long as
// the batch keeps a quad for every Vell; it grows when they outnumber it), plays the arrival
// sound and tells its own actor (Tav_EventVellReachesScore) exactly once per
// record: when its alpha falls below the arrival alpha, or else when it
// finishes, leaves the screen or is flushed by a checkpoint save. A checkpoint
// revert or reload drops the records without counting them.
//
// Template stream after Tav_FixedAIComponent's fields: texturePath (the flying
// Vell's picture, with its atlas of animation frames when it has one),
// frameRate f32 (30).

#include <cstdint>
#include <vector>

#include "engine/core/FilePath.h"
#include "engine/render/QuadBatch.h"
#include "game/ai/core/Tav_FixedAIComponent.h"
#include "game/ai/rewards/FlyingVell.h"

namespace ORV {

class Tav_ScoreVellAIComponent_Template final : public Tav_FixedAIComponent_Template {
  ORV_DECLARE_CLASS(Tav_ScoreVellAIComponent_Template, Tav_FixedAIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_ScoreVellAIComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  FilePath m_texturePath;
  float m_frameRate = 30.0f;
};

class Tav_ScoreVellAIComponent final : public Tav_FixedAIComponent {
  ORV_DECLARE_CLASS(Tav_ScoreVellAIComponent, Tav_FixedAIComponent)
  ORV_DECLARE_CREATABLE(Tav_ScoreVellAIComponent)

 public:
  static constexpr std::uint32_t kCapacity = 128;
  /// The screen layer the flying Vells are drawn in (the top one).
  static constexpr int kScreenLayer = 15;
  static constexpr NameId kArrivalSound{0x2da85814u};

  Tav_ScoreVellAIComponent() = default;
  ~Tav_ScoreVellAIComponent() override;

  bool needsDraw2D() const override { return true; }
  void update(float dt) override;
  void draw2D() override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;

  /// Copies drawn behind a flying Vell, and their alphas relative to it.
  static constexpr std::uint32_t kTrailLength = 3;
  static constexpr float kTrailAlpha[kTrailLength] = {0.45f, 0.25f, 0.12f};
  /// Seconds the flash at the start of a flight lasts.
  static constexpr float kSparkleTime = 0.2f;

  /// Appends a copy of the record; the stored copy, which the caller may go on filling.
  FlyingVell& addFlyingVell(const FlyingVell& record);
  const std::vector<FlyingVell>& getFlyingVells() const { return m_flyingVells; }
  const QuadBatch& getQuads() const { return m_quads; }
  QuadBatch& getQuads() { return m_quads; }

 private:
  const Tav_ScoreVellAIComponent_Template* scoreTemplate() const;
  /// Sends the record's arrival once.
  void count(FlyingVell& record);
  /// One quad of the batch: a sprite of half-size half at a screen point.
  void addSprite(std::int32_t frame, Vector2 centre, Vector2 half, float alpha);
  /// The record's trail and sparkle, only when they leave reserved quads free for the Vells after it.
  void addTrailAndSparkle(const FlyingVell& record, const FlyingVell::Sample& sample, std::int32_t frame,
                          Vector2 centre, Vector2 half, float alpha, std::uint32_t reserved);

  std::vector<FlyingVell> m_flyingVells;
  QuadBatch m_quads;
  bool m_listening = false;
};

}  // namespace ORV
