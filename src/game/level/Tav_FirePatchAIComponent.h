#pragma once
// Tav_FirePatchAIComponent: a burning strip along the curve of its actor's
// BezierCurveComponent. The strip is a row of small textured tiles that light
// one after another as a fire front runs along the curve, loop a frame
// animation from their texture's atlas while they burn, and go out behind an
// extinction front. An optional front layer draws leading flames in a band
// just ahead of the fire front. While it burns, the strip hurts the actors
// touching it (one PunchStim per actor per update, however many quads of the
// hurting area it touches); an extinguishable fire is put out by a successful
// hit or by another actor's polyline touching it.
//
// Switched by EventGeneric "open" (light) and "close" (put out), and by the
// template's two animation markers.
//
// Template stream: the graphic component template's fields, then tileLength,
// tileWidth, tileSpacing, reservedFloat, offsetMin, offsetMax, sizeMin,
// sizeMax (f32), framePeriodMin, framePeriodMax (u32), spreadSpeed (f32),
// igniteFrameStart, igniteFrameEnd, burnFrameStart, burnFrameEnd,
// reservedFrame, extinguishFrameEnd, frontReservedFrame,
// frontIgniteFrameEnd, frontBurnFrameStart, frontBurnFrameEnd,
// frontExtinguishFrameStart, frontExtinguishFrameEnd (u32), hasFrontLayer
// (i32), frontLength, frontOffset (f32), texture, frontTexture (paths),
// subdivisionLength (f32), faction (u32), hitStep, hitWidth, hitFrontMargin,
// backMargin (f32), flipMode (u32), zOffset (f32), igniteMarker,
// extinguishMarker (NameId), extinguishable, stopSpreadWhenExtinguishing,
// cullTiles (i32).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/GraphicComponent.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysShape.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class BezierCurve;
class BezierCurveComponent;
class BezierPatch;
class Texture;

class Tav_FirePatchAIComponent_Template final : public GraphicComponent_Template {
  ORV_DECLARE_CLASS(Tav_FirePatchAIComponent_Template, GraphicComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_FirePatchAIComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  float m_tileLength = 1.0f;
  float m_tileWidth = 1.0f;
  float m_tileSpacing = 1.0f;
  float m_reservedFloat = 1.0f;
  float m_offsetMin = 0.0f;
  float m_offsetMax = 0.0f;
  float m_sizeMin = 1.0f;
  float m_sizeMax = 1.0f;
  std::uint32_t m_framePeriodMin = 2;
  std::uint32_t m_framePeriodMax = 2;
  /// Units per second, both fronts.
  float m_spreadSpeed = 10.0f;
  std::uint32_t m_igniteFrameStart = 0;
  std::uint32_t m_igniteFrameEnd = 0;
  std::uint32_t m_burnFrameStart = 0;
  std::uint32_t m_burnFrameEnd = 0;
  std::uint32_t m_reservedFrame = 0;
  std::uint32_t m_extinguishFrameEnd = 0;
  std::uint32_t m_frontReservedFrame = 0;
  std::uint32_t m_frontIgniteFrameEnd = 0;
  std::uint32_t m_frontBurnFrameStart = 0;
  std::uint32_t m_frontBurnFrameEnd = 0;
  std::uint32_t m_frontExtinguishFrameStart = 0;
  std::uint32_t m_frontExtinguishFrameEnd = 0;
  std::int32_t m_hasFrontLayer = 0;
  float m_frontLength = 2.0f;
  float m_frontOffset = 0.0f;
  FilePath m_texture;
  FilePath m_frontTexture;
  /// 0 or less: the patch's automatic subdivision.
  float m_subdivisionLength = 0.1f;
  std::uint32_t m_faction = 0;
  float m_hitStep = 2.0f;
  float m_hitWidth = 1.0f;
  float m_hitFrontMargin = 0.0f;
  float m_backMargin = 0.0f;
  /// 0 every second tile mirrored (the first, third, ...), 1 none, 2 all.
  std::uint32_t m_flipMode = 0;
  float m_zOffset = 0.0f;
  NameId m_igniteMarker;
  NameId m_extinguishMarker;
  std::int32_t m_extinguishable = 0;
  std::int32_t m_stopSpreadWhenExtinguishing = 0;
  std::int32_t m_cullTiles = 0;
};

class Tav_FirePatchAIComponent final : public GraphicComponent {
  ORV_DECLARE_CLASS(Tav_FirePatchAIComponent, GraphicComponent)
  ORV_DECLARE_CREATABLE(Tav_FirePatchAIComponent)

 public:
  enum State : std::int32_t { kOut = 0, kSpreading = 1, kBurning = 2, kGoingOut = 3 };
  enum TileState : std::int32_t { kTileOut = 0, kTileBurning = 1, kTileIgniting = 2, kTileGoingOut = 3 };

  struct Tile {
    std::unique_ptr<BezierPatch> patch;
    float start = 0.0f;
    float length = 0.0f;
    float width = 0.0f;
    float offset = 0.0f;
    std::int32_t mirrored = 0;
    std::uint32_t frame = 0;
    std::uint32_t period = 0;
    std::int32_t state = kTileOut;
    BoundingBox2 box;
  };

  Tav_FirePatchAIComponent();
  ~Tav_FirePatchAIComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return true; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onDeactivated() override {}
  void onEvent(Event* event) override;
  void update(float dt) override;
  void draw() override;
  /// The curve of the actor's BezierCurveComponent, or null without one.
  virtual const BezierCurve* getCurve() const;

  /// Out -> spreading; other states ignore it.
  void light();
  /// Spreading or burning -> going out; other states ignore it.
  void putOut();

  std::int32_t getState() const { return m_state; }
  float getFront() const { return m_front; }
  float getBack() const { return m_back; }
  const std::vector<Tile>& getTiles() const { return m_tiles; }
  const std::vector<Tile>& getFrontTiles() const { return m_frontTiles; }
  /// Left and right points of each sample of the hurting area (world), interleaved.
  const std::vector<Vector2>& getHitPoints() const { return m_hitPoints; }
  /// Rebuilds the hurting area from the fronts (the end of every draw).
  void rebuildHitArea();

 private:
  struct Layer {
    ResourceHandle texture;
    std::uint32_t entry = 0;
  };

  const Tav_FirePatchAIComponent_Template& fireTemplate() const;
  void buildTiles();
  void animateMainTiles();
  void animateFrontTiles();
  void hurt();
  void growBox();
  void drawLayer(std::vector<Tile>& tiles, const Layer& layer, float bias);
  void drawTile(Tile& tile, const Layer& layer, float bias);
  Vector2 toWorld(Vector2 local) const;
  /// Point and unit tangent (actor space) at a distance; false when the curve has no segment there.
  bool sampleCurve(float distance, Vector2& point, Vector2& tangent, std::uint32_t* segment = nullptr,
                   float* parameter = nullptr, float* derivativeLength = nullptr) const;
  bool isTileSeen(const Tile& tile) const;

  std::int32_t m_state = kOut;
  float m_front = 0.0f;
  float m_back = 0.0f;
  bool m_frontLayer = false;
  std::int32_t m_cull = 1;
  bool m_built = false;
  std::uint32_t m_updateCount = 0;
  float m_density = 0.0f;
  BezierCurveComponent* m_curve = nullptr;
  Layer m_mainLayer;
  Layer m_frontLayerData;
  std::vector<Tile> m_tiles;
  std::vector<Tile> m_frontTiles;
  std::vector<Vector2> m_hitPoints;
  PhysShapePolygon m_hitShape;
};

}  // namespace ORV
