/*
 * Turns a template's sub-animations into time windows on loaded tracks and plays them with a
 * cursor. The template's onLoaded builds the name table and bakes the list of needed files; a
 * SubAnimSet then makes entries in setTemplate, requests resources in loadResources and looks the
 * tracks up in resolve, which answers 0 while one is not there and may be called again. Windows
 * and patch bank bindings live in the template's SubAnim objects, so sets on one template share
 * them. SubAnimState reads the window through its set, and advance ends in setCursor, which wraps
 * or stops the cursor and collects markers.
 */
#include "engine/animation/SubAnimSet.h"

#include <cmath>
#include <string>

#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimResources.h"
#include "engine/animation/AnimTrack.h"
#include "engine/animation/AnimationDependenciesMap.h"
#include "engine/animation/IAnimMetronomes.h"
#include "engine/animation/PbkRedirect.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "framework/files/FileMgr.h"
#include "platform/Log.h"

namespace ORV {

namespace {

std::string narrow(const WideString& text) {
  NarrowString n = NarrowString::fromWideText(text.cStr());
  return std::string(n.view());
}

std::string pathText(const FilePath& path) {
  char buffer[FilePath::kTextBufferSize] = {};
  path.toCString(buffer);
  return std::string(buffer);
}

// The two texts are joined as they stand with no '/' added, so a base path that names a directory
// must end with one.
FilePath joinedPath(const WideString& basePath, const FilePath& trackPath) {
  return FilePath::fromCString((narrow(basePath) + pathText(trackPath)).c_str());
}

/// The patch bank beside a texture: the same path ending in ".pbk".
FilePath bankPathOf(const FilePath& texturePath) {
  FilePath bank = texturePath;
  bank.changeExtension(".pbk");
  return bank;
}

/// The resource of type on path when it exists (no user added).
ResourceHandle findExisting(std::uint32_t type, const FilePath& path) {
  ResourceHandle handle;
  ResourceManager* manager = ResourceManager::instance();
  if (manager == nullptr || !manager->findResource(handle, path.getNameId(), type)) return ResourceHandle();
  return handle.isValid() && handle.get()->getType() == type ? handle : ResourceHandle();
}

// Equal limits pass, so a single point is a valid box, while an inverted one such as min FLT_MAX
// and max -FLT_MAX counts as holding nothing.
bool validBox(const BoundingBox2& box) { return box.min.x <= box.max.x && box.min.y <= box.max.y; }

}  // namespace

// Rounds to the nearest frame, halves upward: 1.4 frames gives 1, 1.5 gives 2 and -0.5 gives 0.
// isAtEnd and setCursor compare such frames rather than seconds.
std::int32_t animFrameOf(float seconds) {
  return std::int32_t(std::floor(seconds / kAnimFrameSeconds + 0.5f));
}

namespace {

const IAnimMetronomes* s_metronomes = nullptr;

}  // namespace

void setAnimMetronomes(const IAnimMetronomes* metronomes) { s_metronomes = metronomes; }

const IAnimMetronomes* animMetronomes() { return s_metronomes; }

float metronomePhase(std::uint32_t index, float offset, float rate) {
  return s_metronomes != nullptr ? s_metronomes->getSyncPhase(index, offset, rate) : 0.0f;
}

float metronomeBeatFraction(std::uint32_t index) {
  return s_metronomes != nullptr ? s_metronomes->getSyncBeatFraction(index) : 0.0f;
}

// ============================================================================
// [SECTION] SubAnim
// ============================================================================

void SubAnim::resolveWindow(const AnimTrack& track) {
  // A start above 1e-5 counts as already set and is kept, so resolveTrack can call this again
  // without moving the window.
  if (m_start <= 1e-5f && m_startMarker.isValid()) {
    const float f = track.findEventFrame(AnimAnimationEvent::kClassId, m_startMarker);
    if (f >= 0.0f) m_start = f * kAnimFrameSeconds;
  }
  if (m_end <= 1e-5f) {
    if (!m_endMarker.isValid()) {
      m_end = track.getDuration();
    } else {
      const float f = track.findEventFrame(AnimAnimationEvent::kClassId, m_endMarker);
      // One frame is added so that the marker's own frame belongs to the window: a marker on frame
      // 10 ends it 11 frames in. A marker the track lacks falls back to the whole duration.
      m_end = f >= 0.0f ? (f + 1.0f) * kAnimFrameSeconds : track.getDuration();
    }
  }
}

// Succeeds only once the track resource exists and holds its track, so null can simply mean not
// loaded yet. On success the sub-animation has one logical user on the track and its window is
// worked out.
AnimTrack* SubAnim::resolveTrack(const WideString& basePath) {
  ResourceManager* manager = ResourceManager::instance();
  if (manager == nullptr) return nullptr;
  ResourceHandle handle;
  const FilePath full = joinedPath(basePath, m_trackPath);
  if (!manager->findResource(handle, full.getNameId(), ResourceType::kAnimTrack)) return nullptr;
  Resource* resource = handle.get();
  if (resource == nullptr || resource->getType() != ResourceType::kAnimTrack) return nullptr;
  AnimTrack* track = static_cast<AnimTrackResource*>(resource)->getTrack();
  if (track == nullptr) return nullptr;
  // Only a different resource changes the users. The old one is released before its handle is
  // overwritten, and a repeated call with the same track adds no second user.
  if (m_trackRef.m_track != handle) {
    if (m_trackRef.m_track.isValid()) manager->release(m_trackRef.m_track);
    m_trackRef.m_track = handle;
    manager->addLogicalUser(m_trackRef.m_track);
  }
  resolveWindow(*track);
  return track;
}

void SubAnim::serializeFields(CSerializerObject& s) {
  s.serializeNameId("name", m_name);
  s.serializeFilePath("track", m_trackPath);
  s.serializeF32("rate", m_rate);
  s.serializeI32("loop", m_loop);
  s.serializeI32("root", m_root);
  s.serializeI32("reverse", m_reverse);
  s.serializeI32("mirror", m_mirror);
  s.serializeNameId("startMarker", m_startMarker);
  s.serializeNameId("endMarker", m_endMarker);
  s.serializeI32("phaseDriven", m_phaseDriven);
  s.serializeI32("metronomeSynced", m_metronomeSynced);
  s.serializeU32("syncOffset", m_syncOffset);
  s.serializeF32("syncRate", m_syncRate);
  s.serializeI32("takesPhaseOffset", m_takesPhaseOffset);
  s.serializeF32("shadowFactor", m_shadowFactor);
  std::int32_t metronome = std::int32_t(m_metronome);
  s.serializeEnumBegin("metronome", metronome);
  s.serializeEnumLabel(0, "0");
  s.serializeEnumLabel(1, "1");
  s.serializeEnumLabel(2, "2");
  s.serializeEnumLabel(3, "3");
  s.serializeEnumEnd();
  m_metronome = metronome >= 0 && metronome <= 3 ? std::uint32_t(metronome) : 0;
}

// Gives back the logical users bindPatchBanks took, one for each texture and bank, then drops the
// bindings and the table of their indices together, since an index left behind would point past
// the empty list.
void SubAnim::releaseBindings() {
  ResourceManager* manager = ResourceManager::instance();
  for (AnimTrackRef::Binding& binding : m_trackRef.m_bindings) {
    if (manager == nullptr) break;
    for (ResourceHandle& texture : binding.m_textures) {
      if (texture.isValid()) manager->release(texture);
    }
    for (AnimPatchBankResource* bank : binding.m_banks) {
      ResourceHandle handle(bank);
      if (handle.isValid()) manager->release(handle);
    }
  }
  m_trackRef.m_bindings.clear();
  m_trackRef.m_bindingTable.clear();
}

// ============================================================================
// [SECTION] template
// ============================================================================

SubAnimSet_Template::SubAnimSet_Template() = default;

SubAnimSet_Template::~SubAnimSet_Template() {
  ResourceManager* manager = ResourceManager::instance();
  for (SubAnim& sub : m_subAnims) {
    sub.releaseBindings();
    if (manager != nullptr && sub.m_trackRef.m_track.isValid()) manager->release(sub.m_trackRef.m_track);
  }
}

void SubAnimSet_Template::serializeFields(CSerializerObject& s) {
  serializeContainer(
      s, "subAnims", m_subAnims, [](CSerializerObject& c, SubAnim& a) { a.serializeFields(c); }, 16);
  serializeContainer(
      s, "banks", m_bankEntries,
      [](CSerializerObject& c, SubAnimBankEntry& e) {
        c.serializeNameId("filter", e.m_subAnimFilter);
        c.serializeNameId("bank", e.m_bankName);
        c.serializeFilePath("texture", e.m_texturePath);
        c.serializeU32("variant", e.m_variantKey);
      },
      16);
  serializeContainer(
      s, "excluded", m_excludedTextures,
      [](CSerializerObject& c, NarrowString& t) { c.serializeNarrowString("VAL", t); }, 4);
  std::int32_t baked = std::int32_t(m_baked);
  s.serializeI32("baked", baked);
  m_baked = baked != 0 ? 1 : 0;
  serializeContainer(
      s, "bakedPaths", m_bakedPaths, [](CSerializerObject& c, FilePath& p) { c.serializeFilePath("VAL", p); },
      12);
  serializePlainList(s, "bakedTypes", m_bakedTypes);
  s.serializeF32("minX", m_bounds.min.x);
  s.serializeF32("minY", m_bounds.min.y);
  s.serializeF32("maxX", m_bounds.max.x);
  s.serializeF32("maxY", m_bounds.max.y);
  serializePlainList(s, "trackNames", m_trackNames);
  serializePlainList(s, "trackIndices", m_trackIndices);
}

// Runs after the fields are read and before sets use the template. It clears the resolved flag,
// rebuilds the name table and, unless the data came baked, works out the files the tracks need
// with their joint bounds.
void SubAnimSet_Template::onLoaded(const WideString& basePath) {
  m_resolved = 0;
  m_nameKeys.clear();
  m_nameValues.clear();
  for (std::size_t i = 0; i < m_subAnims.size(); ++i) {
    const NameId name = m_subAnims[i].m_name;
    bool replaced = false;
    for (std::size_t k = 0; k < m_nameKeys.size(); ++k) {
      if (m_nameKeys[k] == name) {
        // A repeated name keeps its first slot but points to the latest sub-animation: with names
        // A, B, A the table holds A at 2 and B at 1.
        m_nameValues[k] = std::int32_t(i);
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      m_nameKeys.push_back(name);
      m_nameValues.push_back(std::int32_t(i));
    }
  }
  // A set without sub-animations or bank entries has nothing to bake: it stays
  // unbaked, so that what was read writes back the same.
  if (m_baked != 0 || (m_subAnims.empty() && m_bankEntries.empty())) return;
  m_baked = 1;

  // Both passes read optional data files: without a file manager (a tool, a test) they are skipped.
  const bool withFiles = Vesk::FileMgr::findSingleton() != nullptr;
  // Redirects: a directory's "redirectPatchBank.rpb" may point a texture path elsewhere.
  for (SubAnimBankEntry& entry : m_bankEntries) {
    if (!withFiles) break;
    const std::string texture = pathText(entry.m_texturePath);
    const std::size_t slash = texture.find_last_of('/');
    // The directory keeps its closing '/', so the redirect file name can be appended directly; a
    // texture path without a '/' gives an empty directory and thus the bare file name.
    const std::string directory = slash == std::string::npos ? std::string() : texture.substr(0, slash + 1);
    PbkRedirect redirects;
    if (const Platform::DataError error = loadAnimDataFile(
            redirects, WideString::fromCString((directory + kPbkRedirectFileName).c_str()), false, false)) {
      // the redirect file is optional: only a damaged one is worth a line
      if (!error.isMissing()) Platform::logLine("ANIM", "redirects not read: %s", error.message().c_str());
      continue;
    }
    WideString target;
    // The lookup key is the full texture path, directory included. The target replaces the entry's
    // own path, so the bank path that bankPathOf derives from it moves along.
    if (redirects.findRedirect(WideString::fromCString(texture.c_str()), target)) {
      entry.m_texturePath = FilePath::fromWideString(target);
    }
  }

  if (m_subAnims.empty()) return;
  const bool withMap =
      withFiles && AnimManager::instance() != nullptr && ResourceManager::instance() != nullptr;
  const FilePath mapPath = getAnimDependenciesPath(basePath, WideString::fromCString("PC"));
  for (SubAnim& sub : m_subAnims) {
    const std::string full = narrow(basePath) + pathText(sub.m_trackPath);
    if (full.size() >= 256) {
      Platform::logLine("ANIM", "track path of %s is 256 characters or more, refused",
                        pathText(sub.m_trackPath).c_str());
      continue;
    }
    const FilePath path = FilePath::fromCString(full.c_str());
    bool known = false;
    for (const FilePath& p : m_bakedPaths) known = known || p == path;
    if (known) continue;
    const std::string name = pathText(FilePath::fromCString(pathText(sub.m_trackPath).c_str()));
    const std::string base =
        name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    m_trackNames.push_back(NameId::fromStdString(base.substr(0, base.find('.'))).value());
    // Taken before the path is appended, so it is the track's own position. Dependencies follow in
    // the same list: a first track with 3 new files fills positions 0 to 3, and the next new track
    // gets 4.
    m_trackIndices.push_back(std::int32_t(m_bakedPaths.size()));
    m_bakedPaths.push_back(path);
    m_bakedTypes.push_back(ResourceType::kAnimTrack);
    // The track's skeleton, textures and banks, and its bounds, from the dependency map
    // (a track the map does not know adds the point (0, 0)).
    BoundingBox2 bounds{{0.0f, 0.0f}, {0.0f, 0.0f}};
    if (withMap) {
      // loadResources pairs the two lists by position, so a path and its type have to be added
      // together.
      listAnimDependencies(m_bakedPaths, m_bakedTypes, WideString::fromCString(full.c_str()), mapPath,
                           &bounds);
    }
    if (!validBox(bounds)) continue;
    // The first valid box replaces an invalid start value; later ones widen it. Boxes from (0, 0)
    // to (2, 3) and from (-1, 1) to (1, 5) join into (-1, 0) to (2, 5).
    if (!validBox(m_bounds)) {
      m_bounds = bounds;
    } else {
      m_bounds.min = {std::min(m_bounds.min.x, bounds.min.x), std::min(m_bounds.min.y, bounds.min.y)};
      m_bounds.max = {std::max(m_bounds.max.x, bounds.max.x), std::max(m_bounds.max.y, bounds.max.y)};
    }
  }
}

// Answers 1 only when every sub-animation has its track. A missing one does not stop the loop, so
// those already loaded are bound now; bank entries without a loaded pair do not hold back the
// answer.
std::uint32_t SubAnimSet_Template::resolve(const WideString& basePath) {
  m_resolved = 1;
  // The loaded bank and texture of each bank entry (both or neither).
  std::vector<std::pair<ResourceHandle, ResourceHandle>> pairs;
  pairs.reserve(m_bankEntries.size());
  for (const SubAnimBankEntry& entry : m_bankEntries) {
    ResourceHandle bank = findExisting(ResourceType::kAnimPatchBank, bankPathOf(entry.m_texturePath));
    ResourceHandle texture = findExisting(ResourceType::kTexture, entry.m_texturePath);
    if (bank.isValid() && texture.isValid()) {
      pairs.emplace_back(bank, texture);
    } else {
      // An empty pair keeps position i in step with bank entry i, which bindPatchBanks relies on.
      pairs.emplace_back();
    }
  }
  for (SubAnim& sub : m_subAnims) {
    const AnimTrack* track = sub.resolveTrack(basePath);
    if (track == nullptr) {
      m_resolved = 0;
      continue;
    }
    bindPatchBanks(sub, *track, pairs);
  }
  return m_resolved;
}

// Groups the bank entries that fit this sub-animation by variant: each variant gets one binding,
// with its textures and banks in parallel. Usable entries with variants 5, 7 and 5 give binding 0
// with two banks and binding 1 with one.
void SubAnimSet_Template::bindPatchBanks(
    SubAnim& sub, const AnimTrack& track,
    const std::vector<std::pair<ResourceHandle, ResourceHandle>>& pairs) const {
  ResourceManager* manager = ResourceManager::instance();
  // A second resolve binds afresh: the earlier bindings give their users back first.
  sub.releaseBindings();
  if (manager == nullptr) return;
  for (std::size_t i = 0; i < m_bankEntries.size() && i < pairs.size(); ++i) {
    const SubAnimBankEntry& entry = m_bankEntries[i];
    // A filter of 0xFFFFFFFF accepts every sub-animation; otherwise the names must match.
    if (entry.m_subAnimFilter.value() != 0xFFFFFFFFu && entry.m_subAnimFilter != sub.m_name) continue;
    std::size_t j = 0;
    while (j < track.m_patchBankNames.size() && track.m_patchBankNames[j] != entry.m_bankName) ++j;
    if (j >= track.m_patchBankNames.size() || j >= track.m_patchBanks.size()) continue;
    ResourceHandle bank = pairs[i].first;
    ResourceHandle texture = pairs[i].second;
    if (!bank.isValid() || !texture.isValid()) continue;
    AnimTrackRef& ref = sub.m_trackRef;
    const NameId variant(entry.m_variantKey);
    std::int32_t b = ref.m_bindingTable.find(variant);
    if (b < 0) {
      b = std::int32_t(ref.m_bindings.size());
      ref.m_bindings.emplace_back();
      ref.m_bindingTable.set(variant, std::uint32_t(b));
    }
    AnimTrackRef::Binding& binding = ref.m_bindings[std::size_t(b)];
    // The size before the push is the index the bank gets below. If a bank name repeats within a
    // variant, the table leads to the later one.
    binding.m_bankTable.set(entry.m_bankName, std::uint32_t(binding.m_banks.size()));
    manager->addLogicalUser(texture);
    manager->addLogicalUser(bank);
    binding.m_textures.push_back(texture);
    binding.m_banks.push_back(static_cast<AnimPatchBankResource*>(bank.get()));
  }
}

std::int32_t SubAnimSet_Template::findIndex(NameId name) const {
  for (std::size_t k = 0; k < m_nameKeys.size(); ++k) {
    if (m_nameKeys[k] == name) return m_nameValues[k];
  }
  return -1;
}

// ============================================================================
// [SECTION] entries and the runtime set
// ============================================================================

void SubAnimEntry::setSubAnim(SubAnim* subAnim) {
  // Pointing the entry at the sub-animation it already owns must not destroy it; only a different
  // pointer drops the owned one.
  if (m_owned.get() != subAnim) m_owned.reset();
  m_subAnim = subAnim;
}

void SubAnimEntry::setPhaseOffset(float offset) {
  if (m_subAnim != nullptr && m_subAnim->m_takesPhaseOffset != 0) m_phaseOffset = offset;
}

SubAnimSet::SubAnimSet() = default;

SubAnimSet::~SubAnimSet() { clear(); }

// Entries and bank handles point into the template's own lists, so the template has to outlive
// this use and must not change those lists meanwhile. Entry i stands for sub-animation i, which
// findSubAnimIndex depends on.
void SubAnimSet::setTemplate(SubAnimSet_Template* setTemplate) {
  clear();
  m_template = setTemplate;
  if (setTemplate == nullptr) return;
  for (SubAnim& sub : setTemplate->m_subAnims) {
    auto entry = std::make_unique<SubAnimEntry>();
    entry->m_subAnim = &sub;
    m_entries.push_back(std::move(entry));
  }
  for (const SubAnimBankEntry& bankEntry : setTemplate->m_bankEntries) {
    SubAnimBankHandles handles;
    handles.m_entry = &bankEntry;
    m_bankHandles.push_back(handles);
  }
}

ResourceGroup* SubAnimSet::getOwnGroup() const {
  Resource* resource = m_ownGroup.get();
  return resource != nullptr && resource->getType() == ResourceType::kGroup
             ? static_cast<ResourceGroup*>(resource)
             : nullptr;
}

// With a group, the group takes the resource. Without one the set keeps the handle in m_held and
// adds a physical user, and clear gives both back.
ResourceHandle SubAnimSet::request(ResourceGroup* group, std::uint32_t type, const FilePath& path) {
  if (group != nullptr) return group->addResourceByPath(type, path);
  ResourceManager* manager = ResourceManager::instance();
  if (manager == nullptr) return ResourceHandle();
  ResourceHandle handle = manager->getOrCreateResource(type, path);
  if (!handle.isValid()) return handle;
  for (const ResourceHandle& held : m_held) {
    if (held == handle) {
      // Already held: the extra user that came with the handle is given back, so each resource
      // stays in the list once.
      manager->release(handle);
      return held;
    }
  }
  manager->addPhysicalUserByHandle(handle);
  m_held.push_back(handle);
  return handle;
}

// Needs setTemplate first. Tracks go to the set's own group and the bank entries' files straight
// to the actor's group; without an actor group and an own group both end up in m_held. The actor's
// group must still exist when clear runs, as clear removes resources from it.
void SubAnimSet::loadResources(ResourceGroup* actorGroup, const WideString& basePath) {
  ResourceManager* manager = ResourceManager::instance();
  if (manager == nullptr) return;
  // The set's own group lives in the actor's: the actor waits for the tracks with its other resources.
  m_ownerGroup = actorGroup;
  if (actorGroup != nullptr && !m_ownGroup.isValid()) {
    m_ownGroup = actorGroup->addResourceByPath(ResourceType::kGroup, FilePath());
    // The set's own user: the group outlives a clearing of the actor's group.
    if (m_ownGroup.isValid()) manager->addLogicalUser(m_ownGroup);
  }
  ResourceGroup* own = getOwnGroup();
  if (!m_entries.empty()) {
    // The baked list serves only with a valid box; otherwise just the tracks are requested, and
    // holdTrackDependencies takes users on their files once the tracks are found.
    const bool baked =
        m_template != nullptr && !m_template->m_bakedPaths.empty() && validBox(m_template->m_bounds);
    if (baked) {
      // The baked list: the tracks and everything they need.
      for (std::size_t i = 0; i < m_template->m_bakedPaths.size() && i < m_template->m_bakedTypes.size();
           ++i) {
        request(own, m_template->m_bakedTypes[i], m_template->m_bakedPaths[i]);
      }
    } else {
      for (const auto& entry : m_entries) {
        if (entry->m_subAnim != nullptr)
          request(own, ResourceType::kAnimTrack, joinedPath(basePath, entry->m_subAnim->m_trackPath));
      }
    }
  }
  if (m_template == nullptr) return;
  const auto excluded = [this](const FilePath& texture) {
    const std::string text = pathText(texture);
    for (const NarrowString& name : m_template->m_excludedTextures) {
      if (std::string(name.view()) == text) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < m_bankHandles.size() && i < m_template->m_bankEntries.size(); ++i) {
    const SubAnimBankEntry& entry = m_template->m_bankEntries[i];
    if (excluded(entry.m_texturePath)) continue;
    m_bankHandles[i].m_bank =
        request(actorGroup, ResourceType::kAnimPatchBank, bankPathOf(entry.m_texturePath));
    m_bankHandles[i].m_texture = request(actorGroup, ResourceType::kTexture, entry.m_texturePath);
  }
  // Excluded textures and their banks stay out of the own group, even when the baked list named them.
  for (const NarrowString& name : m_template->m_excludedTextures) {
    const FilePath texture = FilePath::fromCString(std::string(name.view()).c_str());
    for (const ResourceHandle& handle : {findExisting(ResourceType::kTexture, texture),
                                         findExisting(ResourceType::kAnimPatchBank, bankPathOf(texture))}) {
      if (!handle.isValid()) continue;
      if (own != nullptr) {
        own->removeResource(handle);
        continue;
      }
      // Without an own group the list to purge is m_held, where a resource occurs at most once;
      // the loop stops after erase, which makes the iterator invalid.
      for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        if (*it != handle) continue;
        manager->removePhysicalUserByHandle(*it);
        manager->release(*it);
        m_held.erase(it);
        break;
      }
    }
  }
}

// Index and name are read before the entry moves into the list. Clearing m_ready makes the set
// count as not ready until the next resolve finds the new track, even when the template is
// resolved.
void SubAnimSet::addPrivateSubAnim(std::unique_ptr<SubAnimEntry> entry, const WideString& basePath) {
  const std::int32_t index = std::int32_t(m_entries.size());
  const NameId name = entry->m_subAnim != nullptr ? entry->m_subAnim->m_name : NameId();
  m_entries.push_back(std::move(entry));
  m_privateIndices.push_back(index);
  m_privateKeys.push_back(name);
  m_privateValues.push_back(index);
  m_ready = 0;
  (void)basePath;
}

// The template's result is shared, so a second set finds m_resolved set and skips that work;
// private sub-animations are looked up on each call. One missing track gives 0, and the call can
// be repeated after more loading.
std::uint32_t SubAnimSet::resolve(const WideString& basePath) {
  m_ready = 1;
  if (m_template != nullptr && m_template->m_resolved == 0) m_ready = m_template->resolve(basePath);
  for (std::int32_t index : m_privateIndices) {
    SubAnim* sub = m_entries[std::size_t(index)]->m_subAnim;
    if (sub == nullptr || sub->resolveTrack(basePath) == nullptr) m_ready = 0;
  }
  if (isReady() != 0) holdTrackDependencies();
  return m_ready;
}

// Keeps each track's skeleton, textures and banks with one logical and one physical user per
// resource. A resource already in m_held is skipped, so repeated calls or tracks sharing a texture
// add no further users.
void SubAnimSet::holdTrackDependencies() {
  ResourceManager* manager = ResourceManager::instance();
  if (manager == nullptr) return;
  auto hold = [&](const ResourceHandle& handle) {
    if (!handle.isValid()) return;
    for (const ResourceHandle& held : m_held) {
      if (held == handle) return;
    }
    ResourceHandle copy = handle;
    manager->addLogicalUser(copy);
    manager->addPhysicalUserByHandle(copy);
    m_held.push_back(copy);
  };
  for (const auto& entry : m_entries) {
    const AnimTrack* track = entry->m_subAnim != nullptr ? entry->m_subAnim->getTrack() : nullptr;
    if (track == nullptr) continue;
    hold(track->m_skeletonResource);
    for (const ResourceHandle& texture : track->m_textures) hold(texture);
    for (AnimPatchBankResource* bank : track->m_patchBanks) hold(ResourceHandle(bank));
  }
}

std::uint32_t SubAnimSet::isReady() const {
  const std::uint32_t resolved = m_template != nullptr ? m_template->m_resolved : 1;
  // m_ready counts only when private sub-animations exist and the template is done: a resolved
  // template with a missing private track answers 0, and without private ones the template alone
  // decides.
  if (!m_privateIndices.empty() && resolved != 0) return m_ready;
  return resolved;
}

void SubAnimSet::setPhaseOffset(float offset) {
  // Compared with the last offset applied, so several tiny changes still take effect once they add
  // up to 1e-5.
  if (std::fabs(offset - m_phaseOffset) < 1e-5f) return;
  m_phaseOffset = offset;
  for (const auto& entry : m_entries) entry->setPhaseOffset(offset);
}

// Template names win over private ones. Template duplicates lead to the last one listed, private
// duplicates to the first added.
std::int32_t SubAnimSet::findSubAnimIndex(NameId name) const {
  if (m_template != nullptr) {
    const std::int32_t index = m_template->findIndex(name);
    if (index >= 0 && index < getEntryCount()) return index;
  }
  for (std::size_t k = 0; k < m_privateKeys.size(); ++k) {
    if (m_privateKeys[k] == name) return m_privateValues[k] < getEntryCount() ? m_privateValues[k] : -1;
  }
  return -1;
}

SubAnimEntry* SubAnimSet::findSubAnim(NameId name) const { return getEntry(findSubAnimIndex(name)); }

SubAnimEntry* SubAnimSet::getEntry(std::int32_t index) const {
  if (index < 0 || index >= getEntryCount()) return nullptr;
  return m_entries[std::size_t(index)].get();
}

// Bank handles leave the actor's group while m_ownerGroup is still known, then the own group
// leaves it and loses the set's user, and the users behind m_held go last. Entry pointers handed
// out by getEntry are invalid afterwards.
void SubAnimSet::clear() {
  m_entries.clear();
  m_privateIndices.clear();
  m_privateKeys.clear();
  m_privateValues.clear();
  ResourceManager* manager = ResourceManager::instance();
  // The banks and textures of the bank entries leave the actor's group they joined.
  if (m_ownerGroup != nullptr) {
    for (SubAnimBankHandles& handles : m_bankHandles) {
      if (handles.m_bank.isValid()) m_ownerGroup->removeResource(handles.m_bank);
      if (handles.m_texture.isValid()) m_ownerGroup->removeResource(handles.m_texture);
    }
  }
  m_bankHandles.clear();
  if (m_ownGroup.isValid() && manager != nullptr) {
    if (m_ownerGroup != nullptr) m_ownerGroup->removeResource(m_ownGroup);
    manager->release(m_ownGroup);
  }
  m_ownGroup.reset();
  m_ownerGroup = nullptr;
  if (manager != nullptr) {
    for (ResourceHandle& handle : m_held) {
      manager->removePhysicalUserByHandle(handle);
      manager->release(handle);
    }
  }
  m_held.clear();
  m_template = nullptr;
}

// ============================================================================
// [SECTION] playing state
// ============================================================================

void SubAnimState::setSubAnim(std::int32_t index) {
  if (m_set == nullptr || index >= m_set->getEntryCount()) {
    m_index = index;
    return;
  }
  m_index = index;
  const SubAnimEntry* entry = m_set->getEntry(index);
  if (entry == nullptr || entry->m_subAnim == nullptr) return;
  const SubAnim& sub = *entry->m_subAnim;
  m_synced = (sub.m_phaseDriven != 0 || sub.m_metronomeSynced != 0) ? 1 : 0;
  m_loop = sub.m_loop != 0 ? 1 : 0;
  m_rate = sub.m_rate;
  m_reverse = sub.m_reverse != 0 ? 1 : 0;
  // The window should be resolved before this: until then the cursor starts from limits that
  // resolveWindow may still change.
  m_cursor = m_reverse != 0 ? sub.m_end : sub.m_start;
}

SubAnimEntry* SubAnimState::getSubAnim() const {
  return m_set != nullptr ? m_set->getEntry(m_index) : nullptr;
}

void SubAnimState::rewind() {
  const SubAnimEntry* entry = getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr) return;
  m_cursor = m_reverse != 0 ? entry->m_subAnim->m_end : entry->m_subAnim->m_start;
}

bool SubAnimState::isAtEnd() const {
  const SubAnimEntry* entry = getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr) return false;
  const SubAnim& sub = *entry->m_subAnim;
  // Compares whole frames, so with the end on frame 30 a forward cursor at 29.6 frames already
  // counts as at the end.
  return m_reverse != 0 ? animFrameOf(m_cursor) <= animFrameOf(sub.m_start)
                        : animFrameOf(m_cursor) >= animFrameOf(sub.m_end);
}

float SubAnimState::getProgress() const {
  const SubAnimEntry* entry = getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr) return 0.0f;
  const SubAnim& sub = *entry->m_subAnim;
  const float length = sub.m_end - sub.m_start;
  // A window of no length is one frame at its end: always complete.
  if (std::fabs(length) <= 1e-5f) return 1.0f;
  const float origin = m_reverse != 0 ? sub.m_end : sub.m_start;
  // Measured from where play begins: in a window from 1 to 3 seconds a cursor at 2.5 gives 0.75
  // forward and 0.25 in reverse.
  return std::fabs(m_cursor - origin) / length;
}

void SubAnimState::advance(float dt, std::vector<AnimMarkerEvent*>* events) {
  const SubAnimEntry* entry = getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr) return;
  const SubAnim& sub = *entry->m_subAnim;
  float next = m_cursor;
  if (m_synced == 0) {
    const float d = m_rate * dt * sub.m_rate;
    next = m_reverse != 0 ? m_cursor - d : m_cursor + d;
  } else if (sub.m_metronomeSynced != 0) {
    // Follows its metronome: the offset in half beats, plus the entry's phase offset.
    const float offset =
        float(sub.m_syncOffset) * 0.5f * metronomeBeatFraction(sub.m_metronome) + entry->m_phaseOffset;
    // With a sync offset of 3, a beat fraction of 0.25 and an entry offset of 0.1 the metronome
    // gets 3 * 0.5 * 0.25 + 0.1 = 0.475.
    const float phase = metronomePhase(sub.m_metronome, offset, sub.m_syncRate);
    next = sub.m_start + phase * (sub.m_end - sub.m_start);
  } else {
    // m_phase maps straight onto the window: 0.25 in a window from 1 to 3 seconds gives 1.5.
    next = sub.m_start + m_phase * (sub.m_end - sub.m_start);
  }
  setCursor(next, events);
}

// Moves the cursor to x, wraps or stops it at the window's limits, and notes the frame ranges
// passed on the way, from which the markers are collected. A loop or a jump against the play
// direction splits the way into two ranges, the most the local array can hold.
void SubAnimState::setCursor(float x, std::vector<AnimMarkerEvent*>* events) {
  const SubAnimEntry* entry = getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr) {
    m_cursor = x;
    return;
  }
  const SubAnim& sub = *entry->m_subAnim;
  const std::int32_t oldFrame = animFrameOf(m_cursor);
  m_cursor = x;
  const std::int32_t newFrame = animFrameOf(x);
  const std::int32_t s = animFrameOf(sub.m_start);
  const std::int32_t e = animFrameOf(sub.m_end);
  const float length = sub.m_end - sub.m_start;
  // A window of no length is one frame at its end (fmod by 0 would give NaN).
  const bool empty = std::fabs(length) <= 1e-5f;
  std::int32_t ranges[4];
  int rangeCount = 0;
  auto add = [&](std::int32_t a, std::int32_t b) {
    ranges[rangeCount * 2] = a;
    ranges[rangeCount * 2 + 1] = b;
    ++rangeCount;
  };
  if (m_reverse == 0 && newFrame >= e) {
    if (m_loop != 0 && !empty) {
      // Carries the overshoot over: in a window from 1 to 3 seconds, x = 3.5 lands on 1.5. Frame
      // rounding can bring x here slightly before the end; it then goes to the start.
      m_cursor = x > sub.m_end ? sub.m_start + std::fmod(x - sub.m_start, length) : sub.m_start;
      add(oldFrame, e);
      add(s, animFrameOf(m_cursor));
    } else {
      m_cursor = sub.m_end;
      add(oldFrame, e);
    }
  } else if (m_reverse != 0 && newFrame <= s) {
    if (m_loop != 0 && !empty) {
      // Adding 1024 lengths keeps the fmod argument positive for an x below the start: from 1 to 3
      // seconds, x = 0.5 gives fmod(2047.5, 2) = 1.5 and the cursor 2.5. This holds while x is
      // less than 1024 lengths below the start.
      m_cursor =
          x < sub.m_start ? sub.m_start + std::fmod(length * 1024.0f + x - sub.m_start, length) : sub.m_end;
      add(s, oldFrame);
      add(animFrameOf(m_cursor), e);
    } else {
      m_cursor = empty ? sub.m_end : sub.m_start;
      add(s, oldFrame);
    }
  } else if (m_reverse == 0) {
    if (oldFrame < newFrame) {
      add(oldFrame, newFrame);
    } else if (oldFrame > newFrame) {
      // A jump back in forward play, as when a phase wraps, counts as passing the end: from frame
      // 28 to 2 in a window of 0 to 30 the ranges are 28 to 30 and 0 to 2.
      add(oldFrame, e);
      add(s, newFrame);
    }
  } else {
    if (newFrame < oldFrame) {
      add(newFrame, oldFrame);
    } else if (newFrame > oldFrame) {
      // The mirror case in reverse play: from frame 2 to 28 the ranges are 0 to 2 and 28 to 30.
      add(s, oldFrame);
      add(newFrame, e);
    }
  }
  // The cursor is already moved by now; without a list or a track only the markers are left out.
  if (events == nullptr) return;
  const AnimTrack* track = sub.getTrack();
  if (track == nullptr) return;
  // Only the markers this sub-animation adds are tagged: the list is shared by
  // every sub-animation playing on the component.
  const std::size_t first = events->size();
  for (int r = 0; r < rangeCount; ++r) {
    track->collectEvents(*events, false, float(ranges[r * 2]), float(ranges[r * 2 + 1]));
  }
  for (std::size_t i = first; i < events->size(); ++i) (*events)[i]->m_subAnimName = sub.m_name;
}

void SubAnimState::serializeFields(CSerializerObject& s) {
  s.serializeI32("index", m_index);
  s.serializeF32("phase", m_phase);
  s.serializeF32("rate", m_rate);
  s.serializeF32("cursor", m_cursor);
  // The two flags pass through signed locals and come back as 0 or 1, whatever non-zero number was
  // read.
  std::int32_t synced = std::int32_t(m_synced);
  std::int32_t loop = std::int32_t(m_loop);
  s.serializeI32("synced", synced);
  s.serializeI32("loop", loop);
  m_synced = synced != 0 ? 1 : 0;
  m_loop = loop != 0 ? 1 : 0;
}

}  // namespace ORV
