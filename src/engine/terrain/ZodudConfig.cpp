/*
 * Holds the data side of a terrain piece's configuration: its binary layout, a check for
 * non-finite numbers, and the requests for the textures, animation tracks and game materials it
 * names. loadZodudConfig opens the file, finds or creates the resource, empties it and lets
 * serialize fill it; a stream that fails or has bytes left over is refused. serialize brings in
 * paths and numbers, and requestResources later turns the paths into resources in the
 * configuration's dependency group. That group is the shared state: load and unload count its
 * physical users, and reset takes the entries' textures out of it. So the entries have to be
 * emptied while the group handle is still valid, an order the destructor keeps.
 */
#include "engine/terrain/ZodudConfig.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/animation/AnimMeshInstance.h"
#include "engine/animation/AnimTrackRef.h"
#include "engine/animation/AnimationDependenciesMap.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/SerializeContainers.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/templates/TemplateDatabase.h"
#include "engine/terrain/ZodudFrameServices.h"
#include "framework/files/FileMgr.h"
#include "platform/Log.h"

namespace ORV {

namespace {

/// A packed colour field: the file holds alpha, red, green, blue.
void serializePacked(CSerializerObject& s, const char* name, std::uint32_t& color) {
  // The same steps serve both directions. Writing sends out the converted copy, and reading
  // replaces the copy before it is converted back. A write leaves color unchanged because the two
  // conversions undo each other, so they have to be changed together.
  std::uint32_t onFile = packedColorToFile(color);
  s.serializeU32(name, onFile);
  color = packedColorFromFile(onFile);
}

// Both halves go out under one name, so their order alone tells x from y.
void serializePair(CSerializerObject& s, const char* name, Vector2& pair) {
  s.serializeF32(name, pair.x);
  s.serializeF32(name, pair.y);
}

void serializeIndexVector(CSerializerObject& s, const char* name, std::vector<std::int32_t>& list) {
  serializePlainList(s, name, list);
}

/// Fails a reading stream with what was found (the binary reader; the content
/// tool checks its descriptions on the binary form it writes).
void failRead(CSerializerObject& s, const std::string& found) {
  // With a serializer that is not the binary one the cast gives null and the stream is not failed.
  if (auto* binary = dynamic_cast<CSerializerObjectBinary*>(&s))
    binary->getArchive()->fail("at most 3 fluid layers, as many as the layer count", found);
}

/// Loads the game material at path (when not empty) and adds its group to group.
void requestGameMaterial(const FilePath& path, ResourceGroup& group) {
  // An empty path means that no material is named. Without a template database the request is
  // dropped and nothing is reported to the caller.
  if (path.isEmpty()) return;
  if (TemplateDatabase* templates = TemplateDatabase::instance()) templates->requestTemplate(path, &group);
}

}  // namespace

// ---- records --------------------------------------------------------------------------

void ZodudCollisionConfig::serialize(CSerializerObject& s) {
  // The order of these calls is the order of the values in the binary stream. Moving, adding or
  // dropping one shifts everything read after it. This record is embedded three times, twice in
  // each texture entry and once in the configuration itself, so a change here alters the layout in
  // all three places.
  s.serializeF32("offset", m_offset);
  s.serializeU32("enabled", m_enabled);
  s.serializeU32("word1", m_word1);
  s.serializeU32("word2", m_word2);
  serializePair(s, "extraPoint1", m_extraPoint1);
  serializePair(s, "extraPoint2", m_extraPoint2);
  serializePair(s, "extraPoint3", m_extraPoint3);
  serializePair(s, "extraPoint4", m_extraPoint4);
}

void ZodudVertexAnimConfig::serialize(CSerializerObject& s) {
  s.serializeF32("waveSpeed", m_waveSpeed);
  s.serializeF32("phaseStep", m_phaseStep);
  serializePair(s, "weight", m_weight);
  serializePair(s, "oscillatorStep", m_oscillatorStep);
  serializePair(s, "amplitude", m_amplitude);
  s.serializeF32("oscillatorStep3", m_oscillatorStep3);
  s.serializeU32("useFixedDirection", m_useFixedDirection);
  s.serializeF32("direction", m_direction);
}

void ZodudFluidLayerConfig::serialize(CSerializerObject& s) {
  s.serializeF32("limit", m_limit);
  s.serializeColor("color", m_color);
  s.serializeFilePath("materialA", m_materialA);
  s.serializeFilePath("materialB", m_materialB);
  s.serializeF32("value1", m_value1);
  s.serializeI32("value2", m_value2);
  s.serializeU32("value3", m_value3);
  // value5 comes before value4 in the stream; sorting these calls by name would swap the two when
  // existing files are read.
  s.serializeF32("value5", m_value5);
  s.serializeU32("value4", m_value4);
}

ZodudTextureConfig::ZodudTextureConfig() = default;
ZodudTextureConfig::~ZodudTextureConfig() = default;
// Because the moves are noexcept, a std::vector of entries relocates them by moving when it grows.
ZodudTextureConfig::ZodudTextureConfig(ZodudTextureConfig&&) noexcept = default;
ZodudTextureConfig& ZodudTextureConfig::operator=(ZodudTextureConfig&&) noexcept = default;

// Drops the animation objects but leaves m_texture alone: the resource stays in the dependency
// group until ZodudConfig::reset removes it.
void ZodudTextureConfig::dropAnimation() {
  m_animInstance.reset();
  m_animTrackRef.reset();
}

void ZodudTextureConfig::serialize(CSerializerObject& s) {
  // The animation objects are not part of the stream, so without this an entry read a second time
  // would keep those of its former content. The type and the material set here are starting
  // values, which the calls further down replace.
  if (s.isReading()) {
    m_type = kTypeTexture;
    dropAnimation();
    m_gameMaterial = FilePath();
  }
  s.serializeWideString("texturePath", m_texturePath);
  s.serializeWideString("texturePath2", m_texturePath2);
  s.serializeWideString("animPath", m_animPath);
  // No count is written for these words, so the length of the array is itself part of the file
  // layout. The same holds for animOverride and for the seven material parameters below.
  for (std::uint32_t& word : m_animParams) s.serializeU32("animParams", word);
  serializePacked(s, "animColor", m_animColor);
  for (std::uint32_t& word : m_animOverride) s.serializeU32("animOverride", word);
  s.serializeF32("animTimeOffset", m_animTimeOffset);
  s.serializeFilePath("gameMaterial", m_gameMaterial);
  s.serializeWideString("name", m_name);
  serializePacked(s, "color", m_color);
  // closeGroup belongs to an openGroup that returned true; when the group does not open, the
  // record keeps the values it had.
  if (s.openGroup("collision")) {
    m_collision.serialize(s);
    s.closeGroup();
  }
  if (s.openGroup("collision2")) {
    m_collision2.serialize(s);
    s.closeGroup();
  }
  serializePair(s, "uvScrollSpeed", m_uvScrollSpeed);
  s.serializeF32("uvRotationSpeed", m_uvRotationSpeed);
  s.serializeU8("alpha1", m_alpha1);
  s.serializeU8("alpha2", m_alpha2);
  s.serializeU32("blendMode", m_material.blendMode);
  s.serializeU32("materialKind", m_material.materialKind);
  for (int i = 0; i < 7; ++i) s.serializeU32("materialParams", m_material.params[i]);
  s.serializeU32("type", m_type);
  s.serializeF32("fillOffset", m_fillOffset);
}

// The type decides which path fills m_texture: texturePath for a plain texture, animPath for an
// animated entry. With both paths set and the animated type, just animPath is asked for here, as
// an animation track. texturePath2 is requested whatever the type. An empty path, or a type that
// is neither of the two, leaves the handle as it was.
void ZodudTextureConfig::requestResources(ResourceGroup& group) {
  if (!m_texturePath.isEmpty() && m_type == kTypeTexture)
    m_texture = group.addResourceByPath(ResourceType::kTexture, FilePath::fromWideString(m_texturePath));
  if (!m_texturePath2.isEmpty())
    m_texture2 = group.addResourceByPath(ResourceType::kTexture, FilePath::fromWideString(m_texturePath2));
  if (!m_animPath.isEmpty() && m_type == kTypeAnimated)
    m_texture = group.addResourceByPath(ResourceType::kAnimTrack, FilePath::fromWideString(m_animPath));
  requestGameMaterial(m_gameMaterial, group);
}

// ---- the configuration ----------------------------------------------------------------

ZodudConfig::ZodudConfig(const FilePath& path) : Resource(path) {
  path.copyToNarrowString(m_path);
  m_pathId = path.isEmpty() ? NameId() : path.getNameId();
  // -1 stands for no texture entry, and requestResources skips it. Both lists get their full
  // length at once, so each sector and quadrant has a slot before anything is read.
  m_directionTextureIndices.assign(kDirectionSectors, -1);
  m_quadrantTextureIndices.assign(kQuadrants, -1);
  // Without a resource manager the handle stays unset, which is why the methods that use the group
  // test it for null first.
  if (ResourceManager* resources = ResourceManager::instance())
    m_dependencyGroup = resources->getOrCreateResource(ResourceType::kGroup, FilePath());
}

ZodudConfig::~ZodudConfig() {
  // The order matters: unload gives back the physical user and reset removes the textures, and
  // both reach the group through m_dependencyGroup. Releasing the group first would leave them
  // nothing to work on.
  unload();
  reset();
  if (m_dependencyGroup.isValid()) {
    if (ResourceManager* resources = ResourceManager::instance()) resources->release(m_dependencyGroup);
    m_dependencyGroup.reset();
  }
  removeFromAnimatedTextureLists(this);
}

ResourceGroup* ZodudConfig::getDependencyGroup() const {
  // The unchecked cast holds because the constructor stores nothing but a kGroup resource in this
  // handle.
  return static_cast<ResourceGroup*>(m_dependencyGroup.get());
}

// The group follows the configuration's flag, so the two switch together;
// releaseDefaultZodudConfig relies on this when it sets the flag back to false.
void ZodudConfig::setStatic(bool isStaticValue) {
  Resource::setStatic(isStaticValue);
  if (ResourceGroup* group = getDependencyGroup()) group->setStatic(isStaticValue);
}

// Reads no file and requests nothing: it adds one physical user to the group. The values come from
// loadZodudConfig and the group's members from requestResources.
void ZodudConfig::load() {
  if (ResourceGroup* group = getDependencyGroup()) group->addPhysicalUser();
}

void ZodudConfig::unload() {
  for (ZodudTextureConfig& entry : m_textures) entry.dropAnimation();
  ResourceGroup* group = getDependencyGroup();
  // The destructor calls unload even when load never ran or unload already has, so the count is
  // tested first: at 0 nothing is removed and it cannot go below zero.
  if (group != nullptr && group->getPhysicalUsers() > 0) group->removePhysicalUser();
}

// Puts back the texture entries and the two index lists; the other settings stay until serialize
// overwrites them. The textures must leave the group before the list is cleared, because the
// entries hold the handles that name them. A second call in a row finds no entries and does no
// harm.
void ZodudConfig::reset() {
  ResourceGroup* group = getDependencyGroup();
  for (ZodudTextureConfig& entry : m_textures) {
    if (group != nullptr && entry.m_texture.isValid()) group->removeResource(entry.m_texture);
    if (group != nullptr && entry.m_texture2.isValid()) group->removeResource(entry.m_texture2);
  }
  m_textures.clear();
  m_directionTextureIndices.assign(kDirectionSectors, -1);
  m_quadrantTextureIndices.assign(kQuadrants, -1);
}

void ZodudConfig::requestResources() {
  // Set before the group is tested, so the request counts as made even when there is no group.
  // Reading a configuration puts it back to 0, since the entries read then have paths but no
  // resources yet.
  m_texturesRequested = 1;
  ResourceGroup* group = getDependencyGroup();
  if (group == nullptr) return;
  for (std::int32_t index : m_directionTextureIndices) {
    // The indices come straight from the file and may point anywhere. With three entries, -1 and 3
    // are skipped and 2 is used. The test for negatives has to come before the cast, which would
    // turn -1 into a huge unsigned value.
    if (index < 0 || std::size_t(index) >= m_textures.size()) continue;
    ZodudTextureConfig& entry = m_textures[std::size_t(index)];
    if (entry.m_texturePath.isEmpty()) continue;
    const bool animated = entry.m_type == ZodudTextureConfig::kTypeAnimated;
    // an animation brings its skeleton, textures and patch banks, as its dependency map names them
    if (animated) {
      collectAnimDependencies(*group, entry.m_texturePath,
                              getAnimDependenciesPath(entry.m_texturePath, WideString::fromCString("PC")),
                              nullptr);
    }
    entry.m_texture = group->addResourceByPath(animated ? ResourceType::kAnimTrack : ResourceType::kTexture,
                                               FilePath::fromWideString(entry.m_texturePath));
  }
  // the game materials the collision names load with the configuration (their
  // feedback sounds and particles join its group)
  for (const FilePath* material : {&m_gameMaterial, &m_gameMaterialEnd, &m_gameMaterialStart})
    requestGameMaterial(*material, *group);
  // Reaches the entries that no direction sector names as well, such as those used by a quadrant,
  // the fill or the secondary texture.
  for (ZodudTextureConfig& entry : m_textures) entry.requestResources(*group);
  // Goes by the records present, not by m_fluidLayerCount: a count of 2 without records requests
  // nothing.
  for (const ZodudFluidLayerConfig& layer : m_fluidLayers) {
    requestGameMaterial(layer.m_materialA, *group);
    requestGameMaterial(layer.m_materialB, *group);
  }
}

namespace {

/// Walks named values and keeps the path of the first that is not finite. A value's path is
/// "[scope[index].][group.]field"; it is written out only for that first value, so a walk
/// over finite values allocates nothing.
class FiniteCheck {
 public:
  /// The values that follow are fields of scope[index]; a null scope: of the configuration.
  void enter(const char* scope, std::size_t index) {
    // The pointer is kept, not the text, so the string has to live until a later value is checked.
    // The callers pass literals.
    m_scope = scope;
    m_index = index;
  }
  void value(const char* field, float v) { value(nullptr, field, v); }
  void value(const char* field, Vector2 v) { value(nullptr, field, v); }
  void value(const char* group, const char* field, float v) {
    // Once a value has been kept, later ones change nothing, so the path stays that of the first.
    // NaN and both infinities count as not finite.
    if (!m_found && !std::isfinite(v)) keep(group, field);
  }
  void value(const char* group, const char* field, Vector2 v) {
    // Both components report under the same field name; the path does not tell x from y.
    value(group, field, v.x);
    value(group, field, v.y);
  }
  void collision(const char* group, const ZodudCollisionConfig& c) {
    value(group, "offset", c.m_offset);
    value(group, "extraPoint1", c.m_extraPoint1);
    value(group, "extraPoint2", c.m_extraPoint2);
    value(group, "extraPoint3", c.m_extraPoint3);
    value(group, "extraPoint4", c.m_extraPoint4);
  }
  bool found() const { return m_found; }
  std::string& first() { return m_first; }

 private:
  // Builds the path from its optional parts. After enter("textures", 2), a bad offset in the group
  // "collision" gives "textures[2].collision.offset"; with a null scope and a null group, a bad
  // depth gives just "depth".
  void keep(const char* group, const char* field) {
    m_found = true;
    if (m_scope != nullptr) m_first.append(m_scope).append("[").append(std::to_string(m_index)).append("].");
    if (group != nullptr) m_first.append(group).append(".");
    m_first.append(field);
  }

  const char* m_scope = nullptr;
  std::size_t m_index = 0;
  bool m_found = false;
  std::string m_first;
};

}  // namespace

// Returns an empty string when no checked value is bad. "First" follows the order of this walk
// (texture entries, the configuration's own values, fluid layers), not the order in the file. The
// fields are listed by hand, so a float added to the configuration has to be added here too, or a
// NaN in it goes unreported.
std::string ZodudConfig::findNonFiniteValue() const {
  FiniteCheck check;
  for (std::size_t i = 0; i < m_textures.size() && !check.found(); ++i) {
    const ZodudTextureConfig& entry = m_textures[i];
    check.enter("textures", i);
    check.collision("collision", entry.m_collision);
    check.value("uvScrollSpeed", entry.m_uvScrollSpeed);
    check.value("uvRotationSpeed", entry.m_uvRotationSpeed);
    check.value("fillOffset", entry.m_fillOffset);
  }
  // Leaves the scope of the last entry; without this a bad depth would be reported as a field of
  // that texture entry.
  check.enter(nullptr, 0);
  // The table has no column for a group, so the vertexAnim names carry theirs in the text and give
  // the same path as a call with a group would.
  const std::pair<const char*, float> values[] = {
      {"depth", m_depth},
      {"edgeOffset", m_edgeOffset},
      {"edgeIntersectMargin", m_edgeIntersectMargin},
      {"sectorHalfAngle", m_sectorHalfAngle},
      {"collisionTolerance", m_collisionTolerance},
      {"cornerFactor", m_cornerFactor},
      {"height", m_height},
      {"width", m_width},
      {"minLengthFactor", m_minLengthFactor},
      {"minLengthFactorAlt", m_minLengthFactorAlt},
      {"overlayDensity", m_overlayDensity},
      {"overlayScale", m_overlayScale},
      {"arcSubdivision", m_arcSubdivision},
      {"fillArcSubdivision", m_fillArcSubdivision},
      {"collisionArcSubdivision", m_collisionArcSubdivision},
      {"fillLineOffset", m_fillLineOffset},
      {"fillUvAngle", m_fillUvAngle},
      {"vertexAnim.waveSpeed", m_vertexAnim.m_waveSpeed},
      {"vertexAnim.phaseStep", m_vertexAnim.m_phaseStep},
      {"vertexAnim.oscillatorStep3", m_vertexAnim.m_oscillatorStep3},
      {"vertexAnim.direction", m_vertexAnim.m_direction},
      {"fluidDamping", m_fluidDamping},
      {"fluidHeightStep", m_fluidHeightStep},
      {"fluidRestPull", m_fluidRestPull},
      {"fluidImpulseA", m_fluidImpulseA},
      {"fluidImpulseB", m_fluidImpulseB},
      {"fluidImpulseRange", m_fluidImpulseRange},
      {"fluidRestLevel", m_fluidRestLevel},
      {"fluidPropagation", m_fluidPropagation},
      {"fluidUpperLimit", m_fluidUpperLimit},
      {"fluidLowerLimit", m_fluidLowerLimit},
      {"fluidInfluence", m_fluidInfluence},
      {"fluidSegmentLength", m_fluidSegmentLength},
      {"fluidParamA", m_fluidParamA},
      {"fluidParamB", m_fluidParamB},
      {"fluidInfluenceRange", m_fluidInfluenceRange},
      {"fluidSurfaceFactor", m_fluidSurfaceFactor},
      {"fluidLengthFactor", m_fluidLengthFactor},
      {"fluidMaxSpeed", m_fluidMaxSpeed},
  };
  for (const auto& [name, value] : values) check.value(name, value);
  check.collision("collision", m_collision);
  check.value("vertexDepthOffsets", m_vertexDepthOffsets);
  check.value("fillUvScale", m_fillUvScale);
  check.value("vertexAnim.weight", m_vertexAnim.m_weight);
  check.value("vertexAnim.oscillatorStep", m_vertexAnim.m_oscillatorStep);
  check.value("vertexAnim.amplitude", m_vertexAnim.m_amplitude);
  // The pairs hold pointers, so the sides are not copied. The path names the side but not which of
  // its values is bad, for example "fluidSideA.values".
  for (const auto& [side, name] :
       {std::pair{&m_fluidSideA, "fluidSideA"}, std::pair{&m_fluidSideB, "fluidSideB"}}) {
    for (float value : side->m_values) check.value(name, "values", value);
  }
  for (std::size_t i = 0; i < m_fluidLayers.size() && !check.found(); ++i) {
    const ZodudFluidLayerConfig& layer = m_fluidLayers[i];
    check.enter("fluidLayers", i);
    check.value("limit", layer.m_limit);
    check.value("value1", layer.m_value1);
    check.value("value5", layer.m_value5);
  }
  // first() returns a reference, so a plain return would copy the string; check ends here and its
  // text can be moved out.
  return std::move(check.first());
}

// One routine both reads and writes, and the sequence of calls is the file format. The steps under
// isReading clear what a read would otherwise mix with former content. If the outer group does not
// open, the method returns with nothing changed and reports nothing itself; the caller has to ask
// the serializer.
void ZodudConfig::serialize(CSerializerObject& s, std::uint32_t /*flags*/) {
  if (!s.openGroup("ZodudConfig")) return;
  s.serializeU32("reserved0", m_reserved0);
  // Has to run before the new entries are read: the old handles are needed to take the old
  // textures out of the group, and they are lost with the old list.
  if (s.isReading()) reset();
  serializeIndexVector(s, "directionTextureIndices", m_directionTextureIndices);
  serializeIndexVector(s, "quadrantTextureIndices", m_quadrantTextureIndices);
  if (s.isReading()) m_textures.clear();
  serializeContainer(
      s, "textures", m_textures, [](CSerializerObject& e, ZodudTextureConfig& entry) { entry.serialize(e); },
      100);
  s.serializeI32("fillTextureIndex", m_fillTextureIndex);
  s.serializeFilePath("gameMaterial", m_gameMaterial);
  s.serializeFilePath("gameMaterialEnd", m_gameMaterialEnd);
  s.serializeFilePath("gameMaterialStart", m_gameMaterialStart);
  // The region type is stored twice; the second one is the one used. The first
  // is kept as read so that a file is written back byte for byte.
  s.serializeNameId("regionTypeFirst", m_regionTypeFirst);
  s.serializeU32("collisionFlip", m_collisionFlip);
  s.serializeF32("collisionTolerance", m_collisionTolerance);
  s.serializeI32("collisionMode", m_collisionMode);
  s.serializeNameId("regionType", m_regionType);
  // Reading replaces the path and id that the constructor took from the resource's own path with
  // those stored in the file.
  s.serializeNarrowString("path", m_path);
  s.serializeNameId("pathId", m_pathId);
  s.serializeU32("useObjectScale", m_useObjectScale);
  s.serializeF32("reserved1", m_reserved1);
  s.serializeU32("reserved2", m_reserved2);
  s.serializeF32("edgeOffset", m_edgeOffset);
  s.serializeF32("depth", m_depth);
  s.serializeU32("useDepth", m_useDepth);
  s.serializeF32("edgeIntersectMargin", m_edgeIntersectMargin);
  s.serializeF32("sectorHalfAngle", m_sectorHalfAngle);
  s.serializeF32("cornerFactor", m_cornerFactor);
  s.serializeF32("height", m_height);
  s.serializeF32("width", m_width);
  s.serializeU32("buildMethod", m_buildMethod);
  s.serializeF32("minLengthFactor", m_minLengthFactor);
  s.serializeF32("minLengthFactorAlt", m_minLengthFactorAlt);
  s.serializeF32("overlayDensity", m_overlayDensity);
  s.serializeF32("overlayScale", m_overlayScale);
  s.serializeU32("useArcLength", m_useArcLength);
  s.serializeU32("fillUseArcs", m_fillUseArcs);
  s.serializeU32("collisionUseArcs", m_collisionUseArcs);
  s.serializeF32("arcSubdivision", m_arcSubdivision);
  s.serializeF32("fillArcSubdivision", m_fillArcSubdivision);
  s.serializeF32("collisionArcSubdivision", m_collisionArcSubdivision);
  s.serializeU32("reserved3", m_reserved3);
  if (s.openGroup("collision")) {
    m_collision.serialize(s);
    s.closeGroup();
  }
  s.serializeF32("fillLineOffset", m_fillLineOffset);
  s.serializeF32("fillUvAngle", m_fillUvAngle);
  serializePair(s, "fillUvScale", m_fillUvScale);
  if (s.openGroup("vertexAnim")) {
    m_vertexAnim.serialize(s);
    s.closeGroup();
  }
  serializePacked(s, "colorAdd", m_colorAdd);
  s.serializeF32("fluidDamping", m_fluidDamping);
  s.serializeF32("fluidHeightStep", m_fluidHeightStep);
  s.serializeF32("fluidRestPull", m_fluidRestPull);
  s.serializeF32("fluidImpulseA", m_fluidImpulseA);
  s.serializeF32("fluidImpulseB", m_fluidImpulseB);
  s.serializeF32("fluidImpulseRange", m_fluidImpulseRange);
  s.serializeF32("fluidRestLevel", m_fluidRestLevel);
  s.serializeF32("fluidPropagation", m_fluidPropagation);
  s.serializeF32("fluidUpperLimit", m_fluidUpperLimit);
  s.serializeF32("fluidLowerLimit", m_fluidLowerLimit);
  s.serializeF32("fluidInfluence", m_fluidInfluence);
  s.serializeF32("fluidSegmentLength", m_fluidSegmentLength);
  s.serializeU32("fluidSegmentStep", m_fluidSegmentStep);
  s.serializeF32("fluidParamA", m_fluidParamA);
  s.serializeF32("fluidParamB", m_fluidParamB);
  s.serializeF32("fluidInfluenceRange", m_fluidInfluenceRange);
  s.serializeI32("fluidRampOut", m_fluidRampOut);
  s.serializeI32("fluidRampIn", m_fluidRampIn);
  s.serializeU32("fluidParamC", m_fluidParamC);
  for (std::uint32_t& word : m_fluidParamD) s.serializeU32("fluidParamD", word);
  for (std::uint32_t& word : m_fluidParamE) s.serializeU32("fluidParamE", word);
  // The pairs are copies, but side is a pointer, so reading writes into the members. When one
  // side's group does not open, the other is still tried.
  for (auto [side, name] : {std::pair{&m_fluidSideA, "fluidSideA"}, std::pair{&m_fluidSideB, "fluidSideB"}}) {
    if (!s.openGroup(name)) continue;
    s.serializeU32("enabled", side->m_enabled);
    for (float& value : side->m_values) s.serializeF32("values", value);
    s.closeGroup();
  }
  s.serializeF32("fluidSurfaceFactor", m_fluidSurfaceFactor);
  s.serializeF32("fluidLengthFactor", m_fluidLengthFactor);
  s.serializeF32("fluidMaxSpeed", m_fluidMaxSpeed);
  s.serializeU32("fluidLayerCount", m_fluidLayerCount);
  // reset does not touch the layers, so a configuration read again has to drop its old ones here.
  // The same goes for auxValues below.
  if (s.isReading()) m_fluidLayers.clear();
  serializeContainer(
      s, "fluidLayers", m_fluidLayers,
      [](CSerializerObject& e, ZodudFluidLayerConfig& layer) { layer.serialize(e); }, 64);
  // A stream that has already failed is not judged, since its counts need not be what the file
  // holds.
  if (s.isReading() && !s.hasFailed()) {
    // A configuration may carry no layer records (only fluids read them); with
    // records there are at most three, as many as the layer count says.
    const std::size_t layers = m_fluidLayers.size();
    // No records with a count of 2 pass, and so do two records with a count of 2. Two records with
    // a count of 3 fail because they differ, and four with a count of 4 fail on the maximum.
    if (layers > kMaxFluidLayers || m_fluidLayerCount > kMaxFluidLayers ||
        (layers != 0 && layers != m_fluidLayerCount)) {
      // Marks the stream as failed but does not return: the remaining calls still run, and
      // loadZodudConfig finds the failure through hasFailed.
      failRead(s, std::to_string(layers) + " layer records for a layer count of " +
                      std::to_string(m_fluidLayerCount));
    }
  }
  s.serializeU32("fluidCollisionSides", m_fluidCollisionSides);
  s.serializeI32("secondaryTextureIndex", m_secondaryTextureIndex);
  serializePair(s, "vertexDepthOffsets", m_vertexDepthOffsets);
  s.serializeU32("invertFlipU", m_invertFlipU);
  s.serializeU32("invertFlipV", m_invertFlipV);
  s.serializeU32("scaleHeightWithLength", m_scaleHeightWithLength);
  s.serializeNameId("auxId", m_auxId);
  if (s.isReading()) m_auxValues.clear();
  serializeKeyedMap(
      s, "auxValues", m_auxValues, [](CSerializerObject& e, std::int32_t& v) { e.serializeI32("value", v); },
      4);
  s.serializeU32("updateType", m_updateType);
  if (s.isReading()) m_texturesRequested = 0;
  s.closeGroup();
}

// ---- loading --------------------------------------------------------------------------

ZodudConfig* loadZodudConfig(const FilePath& path) {
  // The file is opened before any resource is looked up, so a missing file creates nothing and
  // leaves a configuration loaded earlier as it was. A configuration already registered is read
  // again in place: pointers to it stay valid and see the new values. The result is a raw pointer,
  // null on failure, and the textures and materials are not requested here.
  ResourceManager* resources = ResourceManager::instance();
  // without a file manager (a tool, a test without files) nothing can be read
  if (resources == nullptr || path.isEmpty() || Vesk::FileMgr::findSingleton() == nullptr) return nullptr;
  const WideString text = path.toWideString();
  CSerializerObjectBinaryFile serializer;
  if (!serializer.openPath(text, true)) {
    const Platform::DataError error = serializer.getDataError();
    if (error.isMissing()) {
      Platform::logLine("ZODUD", "WARNING ! Missing file !!! Missing file: %s", text.toUtf8().get());
    } else {
      Platform::logLine("ZODUD", "%s", error.message().c_str());
    }
    return nullptr;
  }
  ResourceHandle handle;
  bool created = false;
  // Looked up first because getOrCreateResource does not say whether it made the resource, and the
  // failure path below needs to know.
  if (!resources->findResource(handle, path.getNameId(), ResourceType::kZodudConfig)) {
    handle = resources->getOrCreateResource(ResourceType::kZodudConfig, path);
    created = true;
  }
  auto* config = static_cast<ZodudConfig*>(handle.get());
  if (config == nullptr) return nullptr;
  config->reset();
  config->serialize(serializer, SerializeFlags::kData);
  // records carry no length: bytes after the configuration are damage, not something to skip
  if (serializer.hasFailed() || !serializer.getArchive()->expectEnd("the end of the configuration")) {
    Platform::logLine("ZODUD", "%s", serializer.getDataError().message().c_str());
    // no half-read configuration stays in use
    config->reset();
    // A configuration that existed before this call may be in use elsewhere, so it is emptied but
    // not released.
    if (created) resources->release(handle);
    return nullptr;
  }
  // Reached only after a complete read, so a refused file is never marked as loaded by this call.
  resources->markLoaded(config);
  return config;
}

// Does nothing without a resource manager or when the default was never loaded. Calling it again
// is harmless: the default is then either gone or no longer static.
void releaseDefaultZodudConfig() {
  ResourceManager* resources = ResourceManager::instance();
  if (resources == nullptr) return;
  ResourceHandle handle;
  const FilePath path = FilePath::fromCString(ZodudConfig::kDefaultPath);
  if (!resources->findResource(handle, path.getNameId(), ResourceType::kZodudConfig)) return;
  Resource* config = handle.get();
  // a default named by a piece itself is held and freed like any configuration
  if (config == nullptr || !config->isStatic()) return;
  // Its dependency group and textures were made static with it: they go back to
  // counting. The users it gained while static let go now (their releases were
  // ignored then); the last one deletes it.
  config->setStatic(false);
  // The count is read once, before the first release. With three users the loop releases three
  // times; asking config for its count again after the last one would touch a deleted object.
  for (std::uint32_t users = config->getLogicalUsers(); users > 0; --users) resources->releasePointer(config);
}

}  // namespace ORV
