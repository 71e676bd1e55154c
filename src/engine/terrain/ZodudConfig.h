#pragma once
// ZodudConfig: the shared description of how a terrain piece (Zodud) is
// dressed: which build method runs, the texture entries of its strips and
// fill, their colours, materials and UV animation, band sizes and offsets,
// corner and arc settings, collision settings, vertex animation and fluid
// simulation settings. A resource of type 3 read once from its cooked file
// (the path + ".ckd") and shared by every piece that names the same path.
//
// The configuration owns a dependency group holding the textures, animation
// tracks and game materials it names; loading it physically loads the group.
//
// The build never writes into a configuration: what it corrects (method,
// offsets, factors, densities) lives in the build's own settings, so a
// configuration always equals its file and one piece's build cannot change
// the next one's.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ColorRGBA.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/NarrowString.h"
#include "engine/core/Vector2.h"
#include "engine/core/WideString.h"
#include "engine/render/DynamicMesh.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/terrain/build/ZodudBuildMethod.h"

namespace ORV {

class CSerializerObject;
class ResourceGroup;
class AnimMeshInstance;
class AnimTrackRef;

/// Packed vertex colours: 0xAABBGGRR in memory (red in the lowest byte); files
/// store the bytes alpha, red, green, blue.
inline std::uint32_t packedColorToFile(std::uint32_t c) {
  return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}
inline std::uint32_t packedColorFromFile(std::uint32_t f) { return packedColorToFile(f); }
inline std::uint32_t packedAlpha(std::uint32_t c) { return c >> 24; }
inline std::uint32_t withAlpha(std::uint32_t c, std::uint32_t alpha) {
  return (c & 0x00FFFFFFu) | (alpha << 24);
}

/// Collision settings of the runs drawn with one texture entry (48 bytes on file).
struct ZodudCollisionConfig {
  float m_offset = 0.0f;
  std::uint32_t m_enabled = 0;
  std::uint32_t m_word1 = 0;
  std::uint32_t m_word2 = 0;
  Vector2 m_extraPoint1;
  Vector2 m_extraPoint2;
  Vector2 m_extraPoint3;
  Vector2 m_extraPoint4;

  void serialize(CSerializerObject& serializer);
  bool operator==(const ZodudCollisionConfig&) const = default;
};

/// Vertex animation of waving strips and overlays (44 bytes on file).
struct ZodudVertexAnimConfig {
  float m_waveSpeed = 0.0f;
  float m_phaseStep = 0.0f;
  Vector2 m_weight{1.0f, 1.0f};
  Vector2 m_oscillatorStep;
  Vector2 m_amplitude{1.0f, 1.0f};
  float m_oscillatorStep3 = 0.0f;
  std::uint32_t m_useFixedDirection = 0;
  float m_direction = 0.0f;

  void serialize(CSerializerObject& serializer);
  /// Runs when the wave speed and one amplitude component are non-zero.
  bool isAnimated() const { return m_waveSpeed != 0.0f && (m_amplitude.x != 0.0f || m_amplitude.y != 0.0f); }
};

/// One simulated fluid layer.
struct ZodudFluidLayerConfig {
  float m_limit = 3.4028235e38f;
  ColorRGBA m_color = ColorRGBA::white();
  FilePath m_materialA;
  FilePath m_materialB;
  float m_value1 = -1000.0f;
  /// Runtime only, not stored; 1.0 when the piece loads.
  float m_scale = 1.0f;
  std::int32_t m_value2 = 0;
  std::uint32_t m_value3 = 0;
  std::uint32_t m_value4 = 0;
  float m_value5 = -3.4028235e38f;

  void serialize(CSerializerObject& serializer);
};

/// A fluid side: enable word, then four values.
struct ZodudFluidSide {
  std::uint32_t m_enabled = 0;
  float m_values[4] = {0.0f, 1.0f, 1.0f, 0.0f};
};

/// One texture entry of a configuration.
class ZodudTextureConfig {
 public:
  static constexpr std::uint32_t kTypeTexture = 0;
  static constexpr std::uint32_t kTypeAnimated = 1;

  ZodudTextureConfig();
  ~ZodudTextureConfig();
  ZodudTextureConfig(ZodudTextureConfig&&) noexcept;
  ZodudTextureConfig& operator=(ZodudTextureConfig&&) noexcept;

  void serialize(CSerializerObject& serializer);
  /// Adds what the entry names to the configuration's dependency group.
  void requestResources(ResourceGroup& group);
  /// Deletes the animation instance and the track reference.
  void dropAnimation();

  std::uint32_t m_type = kTypeTexture;
  WideString m_name;
  FilePath m_gameMaterial;
  ResourceHandle m_texture;
  ResourceHandle m_texture2;
  /// Packed vertex colour of the strip.
  std::uint32_t m_color = 0xFF00FFFFu;
  ZodudCollisionConfig m_collision;
  ZodudCollisionConfig m_collision2;
  Vector2 m_uvScrollSpeed;
  float m_uvRotationSpeed = 0.0f;
  /// Alpha at the free ends of strips.
  std::uint8_t m_alpha1 = 0;
  /// Alpha of the top vertices.
  std::uint8_t m_alpha2 = 0;
  float m_fillOffset = 0.5f;
  std::unique_ptr<AnimMeshInstance> m_animInstance;
  std::unique_ptr<AnimTrackRef> m_animTrackRef;
  std::uint32_t m_animParams[8] = {};
  std::uint32_t m_animColor = 0;
  std::uint32_t m_animOverride[4] = {};
  float m_animTimeOffset = 0.0f;
  MeshMaterial m_material;
  WideString m_texturePath;
  WideString m_texturePath2;
  WideString m_animPath;
};

class ZodudConfig final : public Resource {
  ORV_DECLARE_CLASS_WITH_ID(ZodudConfig, 0xfeefd98du, Resource)
  ORV_DECLARE_CREATABLE(ZodudConfig)

 public:
  /// Where a piece without a configuration of its own turns.
  static constexpr const char* kDefaultPath = "misc/defaultdata/defaultzodudconfig.fcg";
  static constexpr std::uint32_t kMaxFluidLayers = 3;
  static constexpr std::uint32_t kDirectionSectors = 17;
  static constexpr std::uint32_t kQuadrants = 4;

  /// A configuration as a plain data object (no manager holds it; deleted directly).
  ZodudConfig() : ZodudConfig(FilePath()) { markUnmanaged(); }
  explicit ZodudConfig(const FilePath& path);
  ~ZodudConfig() override;

  /// The creator the resource loader calls for type 3.
  static Resource* create(const FilePath& path) { return new ZodudConfig(path); }

  // ---- resource operations ------------------------------------------------
  std::uint32_t getType() const override { return ResourceType::kZodudConfig; }
  ResourceGroup* getDependencyGroup() const override;
  bool existsOnDisk() const override { return true; }
  bool isPlainResource() const override { return false; }
  void setStatic(bool isStaticValue) override;
  void releaseData() override { unload(); }
  /// One physical user on the dependency group (the first loads it).
  void load() override;
  /// Drops every entry's animation, then one physical user of the dependency group.
  void unload() override;
  bool loadData() override {
    load();
    return true;
  }

  // ---- data ---------------------------------------------------------------
  /// Reads or writes the whole cooked stream. A read that meets more than three
  /// fluid layers, or a layer count other than the stored layers, fails the stream.
  void serialize(CSerializerObject& serializer, std::uint32_t flags = 0);
  /// Releases the entries' resources, destroys the entries, sets the index tables
  /// to 17 and 4 entries of -1.
  void reset();
  /// Adds everything the configuration names to its dependency group.
  void requestResources();
  /// The field path of the first value a build reads from the configuration that is not
  /// a finite number, e.g. "textures[1].collision.offset"; empty when all are.
  std::string findNonFiniteValue() const;
  /// The build method the configuration names (a number of 10 or more is built as Strip).
  ZodudBuildMethod buildMethod() const { return zodudBuildMethodOf(m_buildMethod); }
  /// The NameId of the game material path (invalid when empty).
  NameId gameMaterialId() const { return m_gameMaterial.isEmpty() ? NameId() : m_gameMaterial.getNameId(); }

  std::vector<std::int32_t> m_directionTextureIndices;
  std::vector<std::int32_t> m_quadrantTextureIndices;
  std::vector<ZodudTextureConfig> m_textures;
  NameId m_regionType;
  /// The first of the two stored region types (not consulted; kept for writing back).
  NameId m_regionTypeFirst;
  FilePath m_gameMaterial;
  FilePath m_gameMaterialEnd;
  FilePath m_gameMaterialStart;
  std::uint32_t m_animFrameStamp = 0;
  std::uint32_t m_collisionFlip = 0;
  std::int32_t m_collisionMode = 0;
  std::uint32_t m_useObjectScale = 0;
  float m_reserved1 = -2.0f;
  std::uint32_t m_reserved2 = 0;
  float m_depth = 0.0f;
  std::uint32_t m_useDepth = 0;
  float m_edgeOffset = 0.5f;
  Vector2 m_vertexDepthOffsets;
  float m_edgeIntersectMargin = 0.75f;
  float m_sectorHalfAngle = 0.7853982f;
  std::uint32_t m_invertFlipU = 0;
  std::uint32_t m_invertFlipV = 0;
  std::uint32_t m_scaleHeightWithLength = 1;
  std::uint32_t m_updateType = 0;
  float m_collisionTolerance = 0.075f;
  float m_cornerFactor = 1.5f;
  float m_height = 2.0f;
  float m_width = 2.0f;
  std::uint32_t m_buildMethod = 1;
  float m_minLengthFactor = 0.1f;
  float m_minLengthFactorAlt = 0.1f;
  std::uint32_t m_useArcLength = 1;
  std::uint32_t m_fillUseArcs = 0;
  std::uint32_t m_collisionUseArcs = 0;
  float m_arcSubdivision = 4.0f;
  float m_fillArcSubdivision = 2.0f;
  float m_collisionArcSubdivision = 2.0f;
  ZodudCollisionConfig m_collision;
  float m_fillLineOffset = 0.5f;
  float m_fillUvAngle = 0.0f;
  Vector2 m_fillUvScale{2.0f, 2.0f};
  /// -1: no fill (the file always sets it; -1 until then).
  std::int32_t m_fillTextureIndex = -1;
  ZodudVertexAnimConfig m_vertexAnim;
  std::uint32_t m_colorAdd = 0;
  std::uint32_t m_reserved3 = 0;
  NameId m_auxId;
  float m_fluidDamping = 0.98f;
  float m_fluidHeightStep = 0.04f;
  float m_fluidRestPull = 0.05f;
  float m_fluidImpulseA = 0.0f;
  float m_fluidImpulseB = 0.0f;
  float m_fluidImpulseRange = 0.0f;
  float m_fluidRestLevel = 0.5f;
  float m_fluidPropagation = 0.01f;
  float m_fluidUpperLimit = 1.0f;
  float m_fluidLowerLimit = 0.0f;
  float m_fluidInfluence = -0.005f;
  float m_fluidSegmentLength = 0.1f;
  std::uint32_t m_fluidSegmentStep = 1;
  float m_fluidParamA = 10.0f;
  float m_fluidParamB = 10.0f;
  float m_fluidInfluenceRange = 1.0f;
  std::int32_t m_fluidRampOut = 0;
  std::int32_t m_fluidRampIn = 0;
  std::uint32_t m_fluidParamC = 0;
  std::uint32_t m_fluidParamD[2] = {0, 0};
  std::uint32_t m_fluidParamE[2] = {0, 0};
  ZodudFluidSide m_fluidSideA;
  ZodudFluidSide m_fluidSideB;
  float m_fluidSurfaceFactor = 0.03f;
  float m_fluidLengthFactor = 1.0f;
  std::uint32_t m_fluidLayerCount = 1;
  float m_fluidMaxSpeed = 3.4028235e38f;
  std::uint32_t m_fluidCollisionSides = 1;
  std::vector<ZodudFluidLayerConfig> m_fluidLayers;
  std::map<NameId, std::int32_t> m_auxValues;
  std::int32_t m_secondaryTextureIndex = -1;
  float m_overlayScale = 1.0f;
  float m_overlayDensity = 1.0f;
  std::uint32_t m_texturesRequested = 0;
  NarrowString m_path;
  NameId m_pathId;
  /// The leading word of the file (written as 0 by our tools).
  std::uint32_t m_reserved0 = 0;

 private:
  ResourceHandle m_dependencyGroup;
};

/// Reads the cooked file of path (its text + ".ckd") into the registered
/// configuration of that path, creating it when none is registered. A missing
/// file prints "WARNING ! Missing file !!! Missing file: <path>"; a damaged one is
/// reported with its name and position. Both answer null, and a configuration
/// created for a damaged file is released again.
ZodudConfig* loadZodudConfig(const FilePath& path);

/// Frees the default configuration pieces fell back to: it is held static (never
/// unloaded) for the whole run, so no user's release frees it. The engine calls
/// this at shut-down, once no piece is left and while the resource manager exists.
void releaseDefaultZodudConfig();

}  // namespace ORV
