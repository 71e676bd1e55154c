#pragma once
// SoundDescriptor: one named sound of an actor ("jump", an ambient loop): its
// variant files, the rule that chooses a variant, a volume and pitch range, a
// loop flag and the volume modifiers. SoundParams holds the playback part.
// SoundEntry is the playback state of one descriptor for one owner (the
// shuffled or sequenced order of its variants and the cursor in it).
//
// A descriptor holds one Sound resource (type 1) per variant file once
// createResources has run; each counts its live instances.
//
// Play modes (n files; n = 1 always chooses the single variant):
//   0 the first variant, 1 a random draw % n, 2 a random draw % n until it
//   differs from the previous choice, 3 shuffle, 4 sequence, 5 nothing (no
//   parameter id is ever set). Other values choose nothing. The draws come from
//   the session's sound-variant stream (EngineRandomStream::kSoundVariants), so
//   which variant plays never shifts the gameplay draws.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class CSerializerObject;
class ResourceGroup;
class Sound;
class SoundComponent;
class SoundModifier;

struct SoundParams {
  SoundParams();
  ~SoundParams();
  SoundParams(const SoundParams&) = delete;
  SoundParams& operator=(const SoundParams&) = delete;

  /// The fields in stream order (the caller opens the group).
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags);

  std::uint32_t m_wordC = 1;
  /// 1: the player loops.
  std::int32_t m_loop = 0;
  std::int32_t m_playMode = 0;
  float m_volumeMin = 1.0f;
  float m_volumeMax = 1.0f;
  float m_floatD = 0.0f;
  float m_floatE = 0.0f;
  float m_pitchMin = 1.0f;
  float m_pitchMax = 1.0f;
  float m_floatF = 0.0f;
  float m_floatG = 0.0f;
  float m_floatH = 0.0f;
  float m_floatI = 1.0f;
  std::int32_t m_secondEnum = 4;
  std::uint32_t m_wordD = 0xFFFFFFFFu;
  std::uint32_t m_wordE = 0xFFFFFFFFu;
  std::vector<std::unique_ptr<SoundModifier>> m_modifiers;
  /// Mode 5's parameter: never serialized, never set.
  NameId m_mode5Param;
};

class SoundDescriptor final {
 public:
  SoundDescriptor() = default;
  /// Releases every variant resource; the modifiers go with the parameters.
  ~SoundDescriptor();
  SoundDescriptor(const SoundDescriptor&) = delete;
  SoundDescriptor& operator=(const SoundDescriptor&) = delete;

  /// One group holding serializeFields.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags);

  /// One Sound resource (type 1) per file, replacing those held; streamed
  /// descriptors load the same way.
  void createResources();
  /// Adds every variant resource to group, each with a logical user.
  void addResourcesToGroup(ResourceGroup& group) const;
  void removeResourcesFromGroup(ResourceGroup& group) const;
  /// Gives back every variant resource.
  void releaseResources();

  std::uint32_t getVariantCount() const { return std::uint32_t(m_resources.size()); }
  /// The variant's resource, or null.
  Sound* getVariant(std::uint32_t index) const;

  NameId m_name;
  float m_volume = 1.0f;
  NameId m_secondId;
  NameId m_thirdId;
  std::uint32_t m_wordA = 0;
  std::uint32_t m_wordB = 0xFFFFFFFFu;
  std::int32_t m_streamFlag = 0;
  std::vector<FilePath> m_files;
  SoundParams m_params;

 private:
  std::vector<ResourceHandle> m_resources;
};

class SoundEntry final {
 public:
  static constexpr std::uint32_t kNoCursor = 0xFFFFFFFFu;

  /// Sizes the order list to the descriptor's files (0 .. n-1 for modes 3 and
  /// 4); the cursor is kept.
  void init(const SoundDescriptor* descriptor, SoundComponent* owner);
  /// Descriptor and owner cleared, tag invalid, order list emptied; the cursor stays.
  void reset();
  /// The variant index chosen by the descriptor's play mode, or -1.
  std::int32_t chooseVariant();

  const SoundDescriptor* getDescriptor() const { return m_descriptor; }
  SoundComponent* getOwner() const { return m_owner; }
  std::uint32_t getCursor() const { return m_cursor; }
  const std::vector<std::uint32_t>& getOrder() const { return m_order; }

  NameId m_tag;
  std::uint32_t m_ownsDescriptor = 0;

 private:
  void shuffle();

  std::vector<std::uint32_t> m_order;
  std::uint32_t m_cursor = kNoCursor;
  const SoundDescriptor* m_descriptor = nullptr;
  SoundComponent* m_owner = nullptr;
};

}  // namespace ORV
