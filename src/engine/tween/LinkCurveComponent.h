#pragma once
// PatchCurveComponent and LinkCurveComponent: textured strips along cubic
// Bezier curves. The patch curve component holds the texture and the drawing
// parameters and turns two end points and two tangents into a queued
// BezierPatch; on its own it draws nothing. The link curve component draws
// one strip from its actor to each actor it links to (a rope, a chain, a
// beam), leaving from the owner's start bone along its up direction and
// arriving at the child's end bone along a blend of the way back and the
// child's down direction. A child linked with the no-curve tag gets no strip
// of its own, unless game code grows one out to it (setChildProgress: a tree's
// branch reaching out to the leaf it carries).
//
// Patch curve template stream: the graphic component template's fields, then
// texture, width, tile length, scroll speed, depth offset, segment length,
// start bone, end bone, end tangent blend, reverse texture. The link curve
// template adds chained (i32, 0): when set, the strips run from child to child,
// nearest to the start first, instead of each from the owner (one vine through
// the leaves a tree carries, reading as a bridge rather than a fan of strands).

#include <cstdint>
#include <map>
#include <memory>

#include "engine/actors/GraphicComponent.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/render/BezierPatch.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class Actor;
class AnimLightComponent;
class LinkComponent;

class PatchCurveComponent_Template : public GraphicComponent_Template {
  ORV_DECLARE_CLASS(PatchCurveComponent_Template, GraphicComponent_Template)
  ORV_DECLARE_CREATABLE(PatchCurveComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
  /// The inverse segment length.
  void onTemplateLoaded() override;

  FilePath m_texture;
  float m_width = 1.0f;
  /// Curve length per texture repeat; 0 stretches the texture once over the curve.
  float m_tileLength = 0.0f;
  /// Texture repeats per second scrolled along the curve.
  float m_scrollSpeed = 0.0f;
  float m_depthOffset = 0.0f;
  /// Curve length per tessellation step.
  float m_segmentLength = 0.1f;
  NameId m_startBone = NameId::fromCString("SnapPoint");
  NameId m_endBone = NameId::fromCString("SnapPoint");
  /// Weight of the child's down direction in the end tangent.
  float m_endTangentBlend = 0.5f;
  std::int32_t m_reverseTexture = 0;

  // derived
  float m_inverseSegmentLength = 0.0f;
};

class PatchCurveComponent : public GraphicComponent {
  ORV_DECLARE_CLASS(PatchCurveComponent, GraphicComponent)
  ORV_DECLARE_CREATABLE(PatchCurveComponent)

 public:
  PatchCurveComponent() = default;
  ~PatchCurveComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// The graphic load, the owner's light animation and the texture resource.
  void onOwnerLoaded(LoadMode mode) override;
  /// The graphic update, then the scroll time.
  void update(float dt) override;

  /// Queues patch along the cubic from start to end leaving along startTangent and
  /// arriving along endTangent (unit directions), its colours' alpha times alpha.
  /// Nothing without a texture or for ends closer than 1e-5.
  void drawCurve(Vector2 start, Vector2 startTangent, Vector2 end, Vector2 endTangent, BezierPatch& patch,
                 float alpha);
  /// The parameters drawCurve builds (without queuing them); false when it would draw nothing.
  bool buildParams(Vector2 start, Vector2 startTangent, Vector2 end, Vector2 endTangent, float alpha,
                   BezierPatchParams& params) const;

  /// The owner's start bone point (its position without that bone).
  Vector2 getStartPoint(Actor& owner) const;
  /// (-sin a, cos a) of the owner's angle a.
  static Vector2 getUpDirection(const Actor& owner);
  /// The bone's first posed point when the actor's light animation has it, else the actor's position.
  static Vector2 bonePoint(Actor& actor, NameId bone);

  const PatchCurveComponent_Template* getPatchTemplate() const;
  bool hasTexture() const { return m_texture.get() != nullptr; }
  float getTime() const { return m_timeSec; }

 protected:
  AnimLightComponent* m_animLight = nullptr;
  ResourceHandle m_texture;
  std::uint32_t m_textureEntry = 0;
  float m_timeSec = 0.0f;
};

class LinkCurveComponent_Template final : public PatchCurveComponent_Template {
  ORV_DECLARE_CLASS(LinkCurveComponent_Template, PatchCurveComponent_Template)
  ORV_DECLARE_CREATABLE(LinkCurveComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_chained = 0;
};

class LinkCurveComponent final : public PatchCurveComponent {
  ORV_DECLARE_CLASS(LinkCurveComponent, PatchCurveComponent)
  ORV_DECLARE_CREATABLE(LinkCurveComponent)

 public:
  /// Children beyond this many get no curve.
  static constexpr std::uint32_t kMaxChildren = 32;
  /// A child whose link entry has a tag of this key gets no curve.
  static constexpr NameId kNoCurveTag{0xe9a02da4u};

  LinkCurveComponent();
  ~LinkCurveComponent() override;

  bool needsDraw() const override { return true; }
  void onOwnerLoaded(LoadMode mode) override;
  /// The patch curve update, then the actor box grown to its children.
  void update(float dt) override;
  /// One strip per linked child (at most kMaxChildren).
  void draw() override;

  /// Collects the linked children that get a curve (at most kMaxChildren) into
  /// children, drops the curves of the others and makes the missing ones
  /// (alpha 1); answers the count. draw runs it once a texture is there.
  std::uint32_t refreshCurves(Actor* (&children)[kMaxChildren]);
  /// Alpha of child's curve when it has one (0 hides it).
  void setChildAlpha(const Actor& child, float alpha);
  /// The children that get a strip this frame, in drawing order (nearest the start first when
  /// chained), with where each strip leaves from and its direction there; the count.
  std::uint32_t strips(Actor* (&children)[kMaxChildren], Vector2 (&from)[kMaxChildren],
                       Vector2 (&fromTangent)[kMaxChildren]);
  std::size_t getCurveCount() const { return m_curves.size(); }
  /// Alpha of child's curve, -1 when it has none.
  float getChildAlpha(const Actor& child) const;
  /// Draws the curve to a linked child only that far along (0 none, 1 whole), tagged
  /// or not: a tagged child gets a curve from its first progress on. Kept while the
  /// child stays linked.
  void setChildProgress(const Actor& child, float progress);
  /// Progress of child's curve, 1 when none was given.
  float getChildProgress(const Actor& child) const;
  /// The first share (0..1) of the cubic params holds, with the share of its texture range
  /// and of its rows: the strip drawn that far along.
  static void cutParams(BezierPatchParams& params, float share);

 private:
  struct ChildCurve {
    float alpha = 1.0f;
    std::unique_ptr<BezierPatch> patch;
  };

  LinkComponent* m_link = nullptr;
  std::map<std::uint32_t, ChildCurve> m_curves;
  /// Progress given per child handle; a child without one is drawn whole.
  std::map<std::uint32_t, float> m_progress;
};

}  // namespace ORV
