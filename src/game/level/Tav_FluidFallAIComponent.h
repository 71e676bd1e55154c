#pragma once
// Tav_FluidFallAIComponent: a stream of fluid (a waterfall, a lava fall)
// poured down the curve of its actor's CurveComponent. A stream's head runs
// down the curve at the instance speed; once stopped, its tail follows and
// the stream drains away. The part between tail and head is drawn as one
// textured BezierPatch per curve segment, fading in at the head and out at a
// draining tail, the texture scrolling along the flow (and stepping through
// its atlas frames when it has one). A stream may hurt what it touches (one
// PunchStim per actor per update) and may carry a standable polyline along
// its length; a stream that does both keeps the two point lists apart.
// Several streams can live at once: a stopped stream drains while a new one
// falls.
//
// Switched by EventGeneric "open" (start), "close" (stop) and 0x18751be5 (a
// full stream at once), and toggled by EventTrigger unless the template
// ignores it.
//
// Template stream: the graphic component template's fields, then texture
// (path), uvLength, subdivisionLength, hitStep, hitWidthScale, fadeLength
// (f32), hurts (i32), faction (u32), delayedStart (i32), startDelay (f32),
// atlasFramePeriod (u32), startFx, headFx, reservedFx, splashFx, startFx2
// (NameId), hasPlatform (i32), platformStep (f32), platformMaterial (path),
// zOffset (f32), triggerIgnored (i32).
// Instance stream: the graphic component's fields, uvMode (enum), then with
// data flags startsFlowing (i32), startWidth, width, speed (f32).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/GraphicComponent.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysShape.h"
#include "engine/resources/ResourceHandle.h"
#include "game/level/Tav_AIDataRegistration.h"

namespace ORV {

class BezierPatch;
class CurveComponent;
class FXControllerComponent;
class ProceduralPolyline;

class Tav_FluidFallAIComponent_Template final : public GraphicComponent_Template {
  ORV_DECLARE_CLASS(Tav_FluidFallAIComponent_Template, GraphicComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_FluidFallAIComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
  /// The subdivision density.
  void onTemplateLoaded() override;

  FilePath m_texture;
  /// Stream length per texture repeat; 0 or less: one repeat over the drawn stream.
  float m_uvLength = 0.0f;
  float m_subdivisionLength = 0.1f;
  float m_hitStep = 1.0f;
  float m_hitWidthScale = 0.2f;
  float m_fadeLength = 2.0f;
  std::int32_t m_hurts = 0;
  std::uint32_t m_faction = 0;
  std::int32_t m_delayedStart = 0;
  float m_startDelay = 5.0f;
  /// Updates per atlas frame; 0: no atlas animation.
  std::uint32_t m_atlasFramePeriod = 10;
  NameId m_startFx;
  NameId m_headFx;
  NameId m_reservedFx;
  NameId m_splashFx;
  NameId m_startFx2;
  std::int32_t m_hasPlatform = 0;
  float m_platformStep = 2.0f;
  FilePath m_platformMaterial;
  float m_zOffset = 0.0f;
  std::int32_t m_triggerIgnored = 0;

  // derived
  float m_density = 0.0f;
};

class Tav_FluidFallAIComponent final : public GraphicComponent {
  ORV_DECLARE_CLASS(Tav_FluidFallAIComponent, GraphicComponent)
  ORV_DECLARE_CREATABLE(Tav_FluidFallAIComponent)

 public:
  /// The full-stream signal's id.
  static constexpr NameId kFullStreamId{0x18751be5u};

  enum StreamState : std::uint32_t { kDead = 0, kWaiting = 1, kFalling = 2, kFull = 3, kDraining = 4 };
  enum FxSlot : std::uint32_t { kStartFx = 0, kStartFx2 = 1, kHeadFx = 2, kSplashFx = 3 };

  struct Stream {
    Stream();
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    float head = 0.0f;
    float tail = 0.0f;
    float lead = 0.0f;
    float scroll = 0.0f;
    float waitTimer = 0.0f;
    float tailDelay = 0.0f;
    float drawnLength = 0.0f;
    /// The texture's u from the drawn stream's start to its end at the last drawing.
    float uStart = 0.0f;
    float uEnd = 0.0f;
    std::int32_t tailFading = 0;
    std::uint32_t state = kDead;
    std::array<std::uint32_t, 4> fxRows{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::vector<std::unique_ptr<BezierPatch>> patches;
    /// Per segment: start and end width.
    std::vector<Vector2> widths;
    /// Hurting outline: left and right of each sample, relative to the actor position.
    std::vector<Vector2> hitPairs;
    /// Standable points, world.
    std::vector<Vector2> platformPoints;
    PhysShapePolygon hitShape;
    std::unique_ptr<ProceduralPolyline> platform;
  };

  Tav_FluidFallAIComponent() = default;
  ~Tav_FluidFallAIComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return true; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onDeactivated() override;
  void onDepthChanged(float oldZ, float newZ) override;
  void onActorClearComponents() override;
  void onEvent(Event* event) override;
  void update(float dt) override;
  void draw() override;

  /// A new stream, unless one is flowing.
  void start();
  /// Every waiting, falling or full stream drains.
  void stop();
  /// A new full stream (always).
  void addFullStream();

  bool isFlowing() const { return m_flowing != 0; }
  const std::vector<std::unique_ptr<Stream>>& getStreams() const { return m_streams; }
  std::uint32_t getAtlasFrame() const { return m_atlasFrame; }

  // instance data
  std::int32_t m_uvMode = 0;
  std::int32_t m_startsFlowing = 1;
  float m_startWidth = 2.0f;
  float m_width = 5.0f;
  /// Units per second.
  float m_speed = 10.0f;

 private:
  struct Piece {
    std::uint32_t segment = 0;
    float t0 = 0.0f;
    float t1 = 1.0f;
    /// Distance of the piece's start from the curve's start, and its length.
    float from = 0.0f;
    float length = 0.0f;
    float width0 = 0.0f;
    float width1 = 0.0f;
    Vector2 points[4];
  };

  const Tav_FluidFallAIComponent_Template& fallTemplate() const;
  Stream& newStream();
  void enterWaiting(Stream& stream);
  void enterFalling(Stream& stream);
  void advance(Stream& stream, float dt);
  void drawStream(Stream& stream);
  /// The pieces between tail and head (the whole curve for a full stream).
  void collectPieces(const Stream& stream, std::vector<Piece>& pieces) const;
  float alphaAt(const Stream& stream, float s, float x) const;
  void sampleOutline(Stream& stream, const std::vector<Piece>& pieces, float x);
  void samplePlatform(Stream& stream, const std::vector<Piece>& pieces, float x);
  void playFx(Stream& stream, FxSlot slot, NameId fx);
  void stopFx(Stream& stream, FxSlot slot);
  void placeFx(const Stream& stream, FxSlot slot, const Vector3& at);

  CurveComponent* m_curve = nullptr;
  FXControllerComponent* m_fx = nullptr;
  std::int32_t m_flowing = 1;
  ResourceHandle m_texture;
  std::uint32_t m_textureEntry = 0;
  std::uint32_t m_atlasFrame = 0;
  std::uint32_t m_updateCount = 0;
  Tav_AIDataRegistration m_aiData;
  std::vector<std::unique_ptr<Stream>> m_streams;
};

}  // namespace ORV
