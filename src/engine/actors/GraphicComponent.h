#pragma once
// GraphicComponent: base of every component that draws for an actor. It holds
// the colours, an alpha value with timed fades driven by EventShow and
// EventReset, the patch grid that selects a shared index buffer, the
// second-list flag and mode handed to the adapter, the growth of the actor's
// box, and an optional ground shadow: a textured strip laid on the terrain edge
// below the actor, drawn just behind it.
//
// The ground below the actor is found through IShadowGround (installed by the
// physics code; without it no shadow is laid).

#include <cstdint>
#include <memory>

#include "engine/actors/ActorComponent.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/ColorRGBA.h"
#include "engine/core/FilePath.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/DynamicMesh.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

/// One hit of a downward ground ray.
struct ShadowRayHit {
  /// Handle of the hit object (an actor or a polyline).
  ObjectHandle object;
  std::int32_t edge = -1;
  std::int32_t secondEdge = -1;
  /// Entry fraction along the ray: 0 at its start, 1 at its end.
  float t = 0.0f;
};

/// An edge of a terrain or platform polyline.
struct ShadowEdge {
  Vector2 start;
  /// Unit direction.
  Vector2 direction;
  float length = 0.0f;
  /// Set when the edge's game material forbids shadows.
  bool noShadow = false;
  /// The actor owning the polyline (0 for terrain).
  ObjectHandle ownerActor{0u};
};

/// The physics world's answers for the ground shadow.
class IShadowGround {
 public:
  virtual ~IShadowGround() = default;
  /// Casts from -> to against the bodies of the layer at depth z (at most 15 hits).
  virtual std::uint32_t rayCast(float z, Vector2 from, Vector2 to, std::uint32_t mask, ShadowRayHit* hits,
                                std::uint32_t maxHits) = 0;
  /// The edge of a polyline; false for a stale handle or an index past the edges.
  virtual bool resolveEdge(ObjectHandle polyline, std::int32_t edge, ShadowEdge& out) = 0;
  /// The next (forward) or previous edge along the polyline chain; false when none.
  virtual bool adjacentEdge(ObjectHandle polyline, std::int32_t edge, bool forward, ObjectHandle& outPolyline,
                            std::int32_t& outEdge) = 0;
  static IShadowGround* s_instance;
};

class GraphicComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(GraphicComponent_Template, 0x71471fd2u, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(GraphicComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::uint32_t m_values[3] = {0, 2, 2};
  BoundingBox2 m_visualBox;
  std::int32_t m_spare = 0;
  Vector2 m_visualOffset;
  float m_visualAngle = 0.0f;
  std::int32_t m_blend = 2;
  std::int32_t m_secondBlend = 0;
  ColorRGBA m_color{0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t m_defaultMode = 0;
  std::int32_t m_forceMode = 0;
  std::int32_t m_shadowEnabled = 0;
  std::int32_t m_shadowRotates = 0;
  Vector2 m_shadowSize{1.8f, 0.3f};
  FilePath m_shadowTexture;
  float m_shadowAlpha = 1.0f;
  float m_shadowRayLength = 4.0f;
  Vector3 m_shadowOffset;
  /// Degrees; 0 = no slope limit.
  float m_shadowMaxSlope = 0.0f;
};

/// A shadow vertex: position, packed colour 0xAARRGGBB, texture coordinate (24 bytes). The
/// colour is swizzled to the renderer's byte order (red first) when the vertex is uploaded.
struct ShadowVertex {
  Vector3 pos;
  std::uint32_t color = 0;
  Vector2 uv;
};
static_assert(sizeof(ShadowVertex) == 24, "shadow vertices are 24 bytes");

/// The ground shadow owned by a graphic component.
struct GraphicShadow {
  DynamicMesh mesh;
  /// The actor's resource entry of the shadow texture (0: none), and the texture itself.
  std::uint32_t textureResource = 0;
  ResourceHandle texture;
  bool ownsTextureResource = false;
  ShadowVertex vertices[10];
  Vector3 points[5];
  std::uint32_t firstPoint = 1;
  std::uint32_t lastPoint = 3;
  bool visible = false;
  float strength = 1.0f;
  float scale = 1.0f;
};

class GraphicComponent : public ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(GraphicComponent, 0x804757feu, ActorComponent)
  ORV_DECLARE_CREATABLE(GraphicComponent)

 public:
  GraphicComponent() = default;
  ~GraphicComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;

  /// Nothing here (the animation components use it).
  virtual void acceptRecord(const void* record48) {}
  /// The box the drawn extent covers, in world units.
  virtual BoundingBox2 computeLocalBoundingBox();

  const ColorRGBA& getPrimaryColor() const { return m_primaryColor; }
  const ColorRGBA& getSecondaryColor() const { return m_secondaryColor; }
  void setPrimaryColor(const ColorRGBA& color) { m_primaryColor = color; }

  void updateAlphaFade(float dt);
  /// Lays the ground shadow for the actor (angleRad: the caller's angle).
  void updateShadow(float angleRad);
  void buildShadowVertices();
  void drawShadow();
  void createShadowBuffers();
  void releaseShadowBuffers();
  void releaseShadow();
  /// Adds the template's shadow texture to the actor once and finds its resource.
  void requestShadowTexture();

  GFXIndexBuffer* getPatchIndexBuffer();
  GFXIndexBuffer* getPatchIndexBufferFor(std::uint32_t columns, std::uint32_t rows);

  float getAlpha() const { return m_alpha; }
  std::int32_t getMode() const { return m_mode; }
  void setMode(std::int32_t mode) { m_mode = mode; }
  std::int32_t getDrawOnSecondList() const { return m_drawOnSecondList; }
  const std::uint32_t* getPatchGrid() const { return m_patchGrid; }
  void setPatchGrid(std::uint32_t columns, std::uint32_t rows) {
    m_patchGrid[0] = columns;
    m_patchGrid[1] = rows;
  }
  GraphicShadow* getShadow() const { return m_shadow.get(); }
  const GraphicComponent_Template* getGraphicTemplate() const;

 protected:
  std::uint32_t m_patchGrid[2] = {2, 2};
  float m_alpha = 1.0f;
  float m_fadeStartAlpha = 1.0f;
  float m_fadeTargetAlpha = 1.0f;
  float m_fadeDuration = 0.0f;
  float m_fadeRemaining = 0.0f;
  std::uint32_t m_pauseWhenFaded = 0;
  std::uint32_t m_destroyWhenFaded = 0;
  std::int32_t m_drawOnSecondList = 0;
  ColorRGBA m_primaryColor{1.0f, 1.0f, 1.0f, 0.0f};
  ColorRGBA m_secondaryColor{1.0f, 1.0f, 1.0f, 1.0f};
  std::uint32_t m_materialWord = 0;
  std::uint32_t m_storedWord = 0;
  std::int32_t m_mode = -1;
  std::unique_ptr<GraphicShadow> m_shadow;
};

}  // namespace ORV
