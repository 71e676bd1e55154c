/*
 * Reads cooked skeletons, patch banks and tracks into their resources, and keeps the shared list
 * of work that waits for the end of the frame. Each loader fills a fresh object, records its
 * approximate memory size and hands it to the resource last, so a failed read leaves the
 * resource's current data in place. Tracks also feed the name-to-path map, which later loads use
 * to find skeleton and bank paths. Queued entries stay until endFrame drops the poses, destroys
 * the remaining entries' animation instances and empties the list.
 */
#include "engine/animation/AnimManager.h"

#include <memory>
#include <utility>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimResources.h"
#include "engine/animation/AnimSkeleton.h"
#include "engine/animation/AnimTrack.h"
#include "engine/core/IdServer.h"
#include "engine/render/VertexWriter.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "framework/Assert.h"
#include "platform/Log.h"

namespace ORV {

namespace {

const WideString& platformPC() {
  static const WideString text = WideString::fromCString("PC");
  return text;
}

template <class T>
std::uint32_t capacityBytes(const std::vector<T>& values) {
  // Counts reserved rather than used elements: a vector holding 5 four-byte values with room for 8
  // gives 32. Memory owned by the elements themselves is not included, so callers add nested
  // vectors separately.
  return std::uint32_t(values.capacity() * sizeof(T));
}

}  // namespace

AnimManager::AnimManager() : m_vertexWriter(std::make_unique<VertexWriter>(5, 2048)) {
  installAnimResourceTypes();
}

AnimManager::~AnimManager() {
  // The group goes back to the resource manager while the animation resource types are still
  // installed.
  releaseDependencyGroup();
  uninstallAnimResourceTypes();
}

ResourceGroup* AnimManager::getDependencyGroup() {
  // The group is requested on first use and the handle kept, so later calls return the same group
  // until releaseDependencyGroup resets it.
  if (!m_dependencyGroup.isValid()) {
    ResourceManager* resources = ResourceManager::instance();
    VESK_ASSERT_TEXT(resources != nullptr, "resource manager");
    m_dependencyGroup = resources->getResource(ResourceType::kGroup, FilePath());
  }
  return static_cast<ResourceGroup*>(m_dependencyGroup.get());
}

void AnimManager::releaseDependencyGroup() {
  if (!m_dependencyGroup.isValid()) return;
  if (ResourceManager* resources = ResourceManager::instance()) resources->release(m_dependencyGroup);
  // The handle is cleared even when the resource manager is already gone, which makes a second
  // call do nothing.
  m_dependencyGroup.reset();
}

// ---- names ---------------------------------------------------------------------------------

const WideString& AnimManager::getName(NameId id) const {
  auto it = m_names.find(id);
  // An unknown id yields the shared empty string, so callers test isEmpty() rather than expect a
  // failure.
  return it != m_names.end() ? it->second : WideString::emptyString();
}

void AnimManager::addName(const WideString& text, NameId id) { m_names[id] = text; }

// ---- loaders ---------------------------------------------------------------------------------

bool AnimManager::loadSkeleton(AnimSkeletonResource& resource, const FilePath& path,
                               const WideString& platform, std::uint32_t extra) {
  auto skeleton = std::make_unique<AnimSkeleton>();
  if (const Platform::DataError error = readCookedAnimData(*skeleton, path.toWideString(), platform, extra)) {
    Platform::logLine("ANIM", "no skeleton: %s", error.message().c_str());
    return false;
  }
  // The size must be taken before the move below, which leaves the local pointer null.
  resource.m_dataSize = std::uint32_t(sizeof(AnimSkeleton)) + capacityBytes(skeleton->m_bones) +
                        capacityBytes(skeleton->m_restPose);
  resource.setSkeleton(std::move(skeleton));
  return true;
}

bool AnimManager::loadPatchBank(AnimPatchBankResource& resource, const FilePath& path, std::uint32_t extra) {
  auto bank = std::make_unique<AnimPatchBank>();
  if (const Platform::DataError error = readCookedAnimData(*bank, path.toWideString(), platformPC(), extra)) {
    Platform::logLine("ANIM", "no patch bank: %s", error.message().c_str());
    return false;
  }
  std::uint32_t size = std::uint32_t(sizeof(AnimPatchBank)) + capacityBytes(bank->m_templates) +
                       capacityBytes(bank->m_templateTable.keys) +
                       capacityBytes(bank->m_templateTable.values);
  // The bank's vector holds pointers, so its capacity covers only those; each template object and
  // its own vectors are added here. Every entry must be non-null.
  for (const auto& tpl : bank->m_templates) {
    size += std::uint32_t(sizeof(AnimTemplate)) + capacityBytes(tpl->m_bones) +
            capacityBytes(tpl->m_restPose) + capacityBytes(tpl->m_points) + capacityBytes(tpl->m_patches);
  }
  resource.m_dataSize = size;
  resource.setBank(std::move(bank));
  return true;
}

bool AnimManager::loadTrack(AnimTrackResource& resource, const FilePath& path, ResourceHandle group,
                            std::uint32_t extra) {
  auto track = std::make_unique<AnimTrack>();
  if (const Platform::DataError error =
          readCookedAnimData(*track, path.toWideString(), platformPC(), extra)) {
    Platform::logLine("ANIM", "no animation track: %s", error.message().c_str());
    return false;
  }

  // the file carries its names with their paths (already checked to stay under the data root)
  if (track->m_skeletonName.isValid()) addName(track->m_skeletonPath, track->m_skeletonName);
  for (std::size_t i = 0; i < track->m_patchBankNames.size(); ++i) {
    addName(track->m_patchBankPaths[i], track->m_patchBankNames[i]);
  }

  // Merge the track's bank table into the resource's: indices handed out once
  // stay, so every load of the track sees the same bank indices.
  const NameIdIndexTable& table = track->m_patchBankTable;
  // Example: with an empty resource table, a track whose names are [x, y] and whose keys run A->1,
  // B->0 gives A index 0 and B index 1, with names [y, x]. If a reload brings A and a new key C, A
  // keeps 0 and C is appended as 2.
  for (std::size_t i = 0; i < table.keys.size(); ++i) {
    const NameId key = table.keys[i];
    if (resource.m_patchBankTable.contains(key)) continue;
    const std::int32_t nameIndex = table.find(key);
    // a table entry naming no bank name is data that draws nothing
    if (nameIndex < 0 || std::size_t(nameIndex) >= track->m_patchBankNames.size()) continue;
    resource.m_patchBankTable.set(key, std::uint32_t(resource.m_patchBankNames.size()));
    resource.m_patchBankNames.push_back(track->m_patchBankNames[std::size_t(nameIndex)]);
  }
  // The track takes the merged table and names in place of its own, since its file indices may
  // differ from the resource's.
  track->m_patchBankTable = resource.m_patchBankTable;
  track->m_patchBankNames = resource.m_patchBankNames;
  track->m_patchBankPaths.clear();
  // Paths are rebuilt from the name map to stay parallel to the merged names, which can include
  // banks that only an earlier load of this resource listed.
  for (NameId name : track->m_patchBankNames) track->m_patchBankPaths.push_back(getName(name));

  resource.m_skeletonName = track->m_skeletonName;
  if (!track->m_skeletonResource.isValid()) {
    const WideString& skeletonPath = getName(track->m_skeletonName);
    // Without a skeleton name and a known path the load fails before setTrack, though the merged
    // bank table and skeleton name above are already stored in the resource.
    if (!track->m_skeletonName.isValid() || skeletonPath.isEmpty()) return false;
    ResourceManager* resources = ResourceManager::instance();
    VESK_ASSERT_TEXT(resources != nullptr, "resource manager");
    // The track also keeps a pointer to the resource's own path, so that pointer is good only as
    // long as the resource lives. A valid group gets the skeleton added to it as well.
    track->m_skeletonResource =
        resources->getResource(ResourceType::kAnimSkeleton, FilePath::fromWideString(skeletonPath));
    track->m_resourcePath = &resource.getPath();
    if (group.isValid()) resources->addToGroupIfGroup(group, track->m_skeletonResource);
  }

  std::uint32_t size = std::uint32_t(sizeof(AnimTrack)) + capacityBytes(track->m_patchBankNames) +
                       capacityBytes(track->m_keyRanges) + capacityBytes(track->m_keys) +
                       capacityBytes(track->m_layerKeys) + capacityBytes(track->m_rootPositions) +
                       capacityBytes(track->m_templateFrames) + capacityBytes(track->m_polylineFrames) +
                       capacityBytes(track->m_eventFrames) + capacityBytes(track->m_references);
  // The frame vectors counted above cover only the frame objects; the lists inside each frame are
  // separate allocations.
  for (const AnimTrackTemplateFrame& frame : track->m_templateFrames)
    size += capacityBytes(frame.m_templates);
  for (const AnimTrackPolylineFrame& frame : track->m_polylineFrames)
    size += capacityBytes(frame.m_polylines);
  for (const AnimTrackEventFrame& frame : track->m_eventFrames) size += capacityBytes(frame.m_events);
  resource.m_dataSize = size;
  resource.setTrack(std::move(track));
  return true;
}

// ---- pending list ----------------------------------------------------------------------------

void AnimManager::addPendingEntry(std::uint32_t kind, std::uint32_t key, const void* pointer) {
  m_pending.push_back({kind, key, pointer});
}

void AnimManager::removeActorEntries(std::uint32_t actorRef) {
  for (std::size_t i = 0; i < m_pending.size();) {
    if (m_pending[i].kind == kPendingInstanceDeletion && m_pending[i].key == actorRef) {
      // The last entry fills the gap, so list order is not kept. The index stays put because the
      // moved entry has not been checked yet: removing slot 1 of 4 puts the old slot 3 there, and
      // it is examined next.
      m_pending[i] = m_pending.back();
      m_pending.pop_back();
    } else {
      ++i;
    }
  }
}

bool AnimManager::findQueuedPose(const void* pose, std::uint32_t& outKey) const {
  // Matches by address, not by content, and returns the key of the first match; outKey is left
  // untouched when nothing matches.
  for (const PendingEntry& entry : m_pending) {
    if (entry.kind == kPendingPose && entry.pointer == pose) {
      outKey = entry.key;
      return true;
    }
  }
  return false;
}

void AnimManager::endFrame() {
  // Pose entries last one frame and are removed first, because the loop below reads every
  // remaining key as an actor handle.
  for (std::size_t i = 0; i < m_pending.size();) {
    if (m_pending[i].kind == kPendingPose) {
      m_pending[i] = m_pending.back();
      m_pending.pop_back();
    } else {
      ++i;
    }
  }
  for (const PendingEntry& entry : m_pending) {
    const ObjectHandle handle(entry.key);
    if (!handle.isValid() || IdServer::instance() == nullptr) continue;
    Actor* actor = resolveHandleAs<Actor>(handle);
    if (actor == nullptr) continue;
    // The cast gives null both for an actor without such a component and for a component that does
    // not own an instance, so either is skipped.
    if (auto* owner = dynamic_cast<IAnimInstanceOwner*>(actor->getAnimLightComponent()))
      owner->destroyAnimInstance();
  }
  m_pending.clear();
}

}  // namespace ORV
