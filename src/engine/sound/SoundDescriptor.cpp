/*
 * Reads and writes a sound descriptor with its playback parameters, loads one resource per variant
 * file and picks which variant to play. The files are serialized first, createResources then turns
 * them into handles, and only after that do the group calls and getVariant find anything to work
 * on. A sound entry, once given a descriptor by init, keeps an order list and a cursor between
 * calls so that chooseVariant can avoid repeats, shuffle or step through the files. The index it
 * returns counts files, and getVariant accepts it because handles are stored in file order.
 */
#include "engine/sound/SoundDescriptor.h"

#include <utility>

#include "engine/core/EngineRandom.h"
#include "engine/core/SerializeContainers.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundModifier.h"

namespace ORV {

// ============================================================================
// [SECTION] SoundParams
// ============================================================================

SoundParams::SoundParams() = default;
// Defined here because the header only forward-declares SoundModifier, and destroying the owned
// modifiers needs the complete type.
SoundParams::~SoundParams() = default;

// The call order is the stream layout, so moving, adding or dropping a field shifts every later
// one in existing data.
void SoundParams::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeU32("wordC", m_wordC);
  serializer.serializeI32("loop", m_loop);
  serializer.serializeEnumBegin("playMode", m_playMode);
  serializer.serializeEnumLabel(0, "PlayMode_First");
  serializer.serializeEnumLabel(1, "PlayMode_Random");
  serializer.serializeEnumLabel(2, "PlayMode_RandomNoRepeat");
  serializer.serializeEnumLabel(3, "PlayMode_Shuffle");
  serializer.serializeEnumLabel(4, "PlayMode_Sequence");
  serializer.serializeEnumLabel(5, "PlayMode_Parameter");
  serializer.serializeEnumEnd();
  serializer.serializeVolume("volumeMin", m_volumeMin);
  serializer.serializeVolume("volumeMax", m_volumeMax);
  serializer.serializeF32("floatD", m_floatD);
  serializer.serializeF32("floatE", m_floatE);
  serializer.serializeF32("pitchMin", m_pitchMin);
  serializer.serializeF32("pitchMax", m_pitchMax);
  serializer.serializeF32("floatF", m_floatF);
  serializer.serializeF32("floatG", m_floatG);
  serializer.serializeF32("floatH", m_floatH);
  serializer.serializeF32("floatI", m_floatI);
  serializer.serializeEnumBegin("secondEnum", m_secondEnum);
  static const char* const kSecondLabels[] = {"Second_0", "Second_1", "Second_2", "Second_3", "Second_4"};
  // The bound must match the label array: values 0 to 4 index its five strings.
  for (std::int32_t i = 0; i <= 4; ++i) serializer.serializeEnumLabel(i, kSecondLabels[i]);
  serializer.serializeEnumEnd();
  serializer.serializeU32("wordD", m_wordD);
  serializer.serializeU32("wordE", m_wordE);
  serializePolymorphicList(serializer, "modifiers", m_modifiers, soundModifierFactory(), flags);
}

// ============================================================================
// [SECTION] SoundDescriptor
// ============================================================================

SoundDescriptor::~SoundDescriptor() { releaseResources(); }

void SoundDescriptor::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  // Without the group nothing is serialized and the fields keep their values; closeGroup pairs
  // only with a successful open.
  if (!serializer.openGroup("SoundDescriptor")) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

void SoundDescriptor::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeNameId("name", m_name);
  serializer.serializeVolume("volume", m_volume);
  serializer.serializeNameId("secondId", m_secondId);
  serializer.serializeNameId("thirdId", m_thirdId);
  serializer.serializeU32("wordA", m_wordA);
  serializer.serializeU32("wordB", m_wordB);
  serializer.serializeI32("streamFlag", m_streamFlag);
  serializeFilePathVector(serializer, "files", m_files);
  if (!serializer.openGroup("params")) return;
  m_params.serializeFields(serializer, flags);
  serializer.closeGroup();
}

void SoundDescriptor::createResources() {
  // Dropping the old handles first keeps a repeated call from appending a second set, which would
  // break the match between handle index and file index.
  releaseResources();
  ResourceManager* manager = ResourceManager::instance();
  if (manager == nullptr) return;
  // a streamed descriptor would ask for a kind no manager makes: every
  // descriptor's variants are plain sounds, loaded whole
  for (const FilePath& file : m_files)
    m_resources.push_back(manager->getResource(ResourceType::kSound, file));
}

void SoundDescriptor::addResourcesToGroup(ResourceGroup& group) const {
  for (const ResourceHandle& handle : m_resources) {
    // An invalid handle stays in the list to hold its index, so it has to be skipped here.
    if (handle.isValid()) group.addResource(handle.get(), true, true);
  }
}

void SoundDescriptor::removeResourcesFromGroup(ResourceGroup& group) const {
  for (const ResourceHandle& handle : m_resources) {
    if (handle.isValid()) group.removeResource(handle);
  }
}

void SoundDescriptor::releaseResources() {
  ResourceManager* manager = ResourceManager::instance();
  for (ResourceHandle& handle : m_resources) {
    // With no manager left, the handles are just dropped by the clear below.
    if (manager != nullptr && handle.isValid()) manager->release(handle);
  }
  m_resources.clear();
}

Sound* SoundDescriptor::getVariant(std::uint32_t index) const {
  // Also covers resources not created yet, when chooseVariant can already return an index because
  // it counts files.
  if (index >= m_resources.size()) return nullptr;
  // Gives null if the resource is not a Sound.
  return dynamic_cast<Sound*>(m_resources[index].get());
}

// ============================================================================
// [SECTION] SoundEntry
// ============================================================================

void SoundEntry::init(const SoundDescriptor* descriptor, SoundComponent* owner) {
  m_descriptor = descriptor;
  m_owner = owner;
  const std::uint32_t n = descriptor != nullptr ? std::uint32_t(descriptor->m_files.size()) : 0;
  m_order.assign(n, 0);
  const std::int32_t mode = descriptor != nullptr ? descriptor->m_params.m_playMode : 0;
  // Only these modes read the order list; for the others it stays all zeros.
  if (mode == 3 || mode == 4) {
    for (std::uint32_t i = 0; i < n; ++i) m_order[i] = i;
  }
}

void SoundEntry::reset() {
  m_descriptor = nullptr;
  m_owner = nullptr;
  m_tag = NameId();
  m_order.clear();
}

namespace {

/// The next draw of the session's sound-variant stream.
std::uint32_t nextVariantDraw() { return engineRandomStream(EngineRandomStream::kSoundVariants).nextU32(); }

}  // namespace

void SoundEntry::shuffle() {
  // from the last position down to 1, each swapped with one before it
  for (std::uint32_t i = std::uint32_t(m_order.size()) - 1; i >= 1; --i) {
    // The draw modulo i lies in 0 to i - 1, so the entry at i always moves. It needs at least two
    // entries, which chooseVariant ensures by returning earlier for none or one.
    std::swap(m_order[i], m_order[nextVariantDraw() % i]);
  }
}

std::int32_t SoundEntry::chooseVariant() {
  if (m_descriptor == nullptr) return -1;
  const std::uint32_t n = std::uint32_t(m_descriptor->m_files.size());
  if (n == 0) return -1;
  // Returns without a draw, leaving the cursor untouched.
  if (n == 1) return 0;
  // an order list of another size (the descriptor was read again) is rebuilt
  if (m_order.size() != n) init(m_descriptor, m_owner);
  switch (m_descriptor->m_params.m_playMode) {
    case 0:
      return 0;
    case 1:
      return std::int32_t(nextVariantDraw() % n);
    case 2: {
      // At least two files exist here, so a choice other than the last one is available. On first
      // use the cursor is kNoCursor, which equals no index, so the first draw stands.
      std::uint32_t choice = nextVariantDraw() % n;
      while (choice == m_cursor) choice = nextVariantDraw() % n;
      m_cursor = choice;
      return std::int32_t(choice);
    }
    case 3:
      // kNoCursor is past any list, so the first call shuffles. With 3 files the cursor then goes
      // 0, 1, 2, each variant plays once, and at 3 the next call shuffles the current order again.
      if (m_cursor >= n) {
        shuffle();
        m_cursor = 0;
      }
      return std::int32_t(m_order[m_cursor++]);
    case 4:
      // From kNoCursor the unsigned addition wraps to 0, so the sequence starts at the first file.
      // With 3 files the cursor runs 0, 1, 2, then 2 + 1 reaches n and it returns to 0.
      m_cursor = m_cursor + 1 >= n ? 0 : m_cursor + 1;
      return std::int32_t(m_order[m_cursor]);
    default:
      // mode 5 has no parameter to choose with; other values are not modes
      return -1;
  }
}

}  // namespace ORV
