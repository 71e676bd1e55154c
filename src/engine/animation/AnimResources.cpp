/*
 * Connects animation data to the resource manager: creators make the resource objects, and
 * loadData has the animation manager read into them before marking them loaded. A track load goes
 * further, requesting a texture and a patch bank per bank name and handing them to the track.
 * Handles taken this way are given back through releaseDependencies, on release or before a new
 * load fills the lists. The dependency map differs, since setMap supplies its data and loading
 * reads nothing.
 */
#include "engine/animation/AnimResources.h"

#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimSkeleton.h"
#include "engine/animation/AnimationDependenciesMap.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceManager.h"
#include "framework/Assert.h"

namespace ORV {

void installAnimResourceTypes() {
  ResourceLoader::setCreator(ResourceType::kAnimTrack,
                             [](const FilePath& path) -> Resource* { return new AnimTrackResource(path); });
  ResourceLoader::setCreator(ResourceType::kAnimSkeleton, [](const FilePath& path) -> Resource* {
    return new AnimSkeletonResource(path);
  });
  ResourceLoader::setCreator(ResourceType::kAnimPatchBank, [](const FilePath& path) -> Resource* {
    return new AnimPatchBankResource(path);
  });
  ResourceLoader::setCreator(ResourceType::kAnimDependenciesMap, [](const FilePath& path) -> Resource* {
    return new AnimDependenciesMapResource(path);
  });
}

void uninstallAnimResourceTypes() {
  for (std::uint32_t type : {ResourceType::kAnimTrack, ResourceType::kAnimSkeleton,
                             ResourceType::kAnimPatchBank, ResourceType::kAnimDependenciesMap}) {
    ResourceLoader::setCreator(type, nullptr);
  }
}

namespace {

// Track, skeleton and patch bank loads need a live animation manager.
AnimManager& manager() {
  AnimManager* instance = AnimManager::instance();
  VESK_ASSERT_TEXT(instance != nullptr, "animation manager");
  return *instance;
}

}  // namespace

// ---- track -------------------------------------------------------------------------------

AnimTrackResource::AnimTrackResource(const FilePath& path) : Resource(path) {}

AnimTrackResource::~AnimTrackResource() {
  if (m_track) releaseData();
}

bool AnimTrackResource::loadData() {
  if (getLoadedWord() != 0 && m_track) return true;
  // On success loadTrack must have stored a track through setTrack, as the code below dereferences
  // m_track.
  if (!manager().loadTrack(*this, getPath(), ResourceHandle(), m_extra)) return false;
  ResourceManager* resources = ResourceManager::instance();
  resources->markLoaded(this);

  // Drops the handles of an earlier load, as the loop below appends to the lists.
  releaseDependencies();
  for (NameId name : m_patchBankNames) {
    const FilePath texturePath = FilePath::fromWideString(manager().getName(name));
    // Texture and bank share a path up to the extension: a name of hero.png gives hero.pbk.
    FilePath bankPath = texturePath;
    bankPath.changeExtension("pbk");
    ResourceHandle texture = resources->getResource(ResourceType::kTexture, texturePath);
    ResourceHandle bank = resources->getResource(ResourceType::kAnimPatchBank, bankPath);
    if (auto* bankResource = static_cast<AnimPatchBankResource*>(bank.get())) {
      // The bank keeps 1 only while both values are nonzero; a track with 0 clears it, and a later
      // track with 1 does not set it again.
      bankResource->m_extra = (m_extra != 0 && bankResource->m_extra != 0) ? 1u : 0u;
    }
    m_textures.push_back(texture);
    m_patchBanks.push_back(bank);
  }
  m_track->m_textures = m_textures;
  m_track->m_patchBanks.clear();
  // The track gets plain pointers while the handles stay here. A bank that came back null still
  // takes its slot, so index i matches m_patchBankNames in each list.
  for (const ResourceHandle& bank : m_patchBanks) {
    m_track->m_patchBanks.push_back(static_cast<AnimPatchBankResource*>(bank.get()));
  }
  return true;
}

void AnimTrackResource::releaseData() {
  if (m_track) {
    // The skeleton handle lives inside the track, so it is released before the track is deleted.
    if (m_track->m_skeletonResource.isValid())
      ResourceManager::instance()->release(m_track->m_skeletonResource);
    m_track.reset();
  }
  releaseDependencies();
}

void AnimTrackResource::releaseDependencies() {
  ResourceManager* resources = ResourceManager::instance();
  for (ResourceHandle& texture : m_textures) resources->release(texture);
  for (ResourceHandle& bank : m_patchBanks) resources->release(bank);
  m_textures.clear();
  m_patchBanks.clear();
  // The track's copies go too, so it keeps no pointer to a released bank. Coming from releaseData
  // the track is already gone; coming from loadData it is not.
  if (m_track) {
    m_track->m_textures.clear();
    m_track->m_patchBanks.clear();
  }
}

// ---- skeleton ------------------------------------------------------------------------------

AnimSkeletonResource::AnimSkeletonResource(const FilePath& path) : Resource(path) {}
// Defined here because the header only forward-declares AnimSkeleton, and unique_ptr needs the
// full type to delete it.
AnimSkeletonResource::~AnimSkeletonResource() = default;

bool AnimSkeletonResource::loadData() {
  if (!manager().loadSkeleton(*this, getPath(), WideString::fromCString("PC"), m_extra)) return false;
  ResourceManager::instance()->markLoaded(this);
  return true;
}

void AnimSkeletonResource::releaseData() { m_skeleton.reset(); }

void AnimSkeletonResource::setSkeleton(std::unique_ptr<AnimSkeleton> skeleton) {
  m_skeleton = std::move(skeleton);
}

// ---- patch bank ------------------------------------------------------------------------------

AnimPatchBankResource::AnimPatchBankResource(const FilePath& path) : Resource(path) {}
AnimPatchBankResource::~AnimPatchBankResource() = default;

bool AnimPatchBankResource::loadData() {
  if (!manager().loadPatchBank(*this, getPath(), m_extra)) return false;
  ResourceManager::instance()->markLoaded(this);
  return true;
}

void AnimPatchBankResource::releaseData() { m_bank.reset(); }

void AnimPatchBankResource::setBank(std::unique_ptr<AnimPatchBank> bank) { m_bank = std::move(bank); }

// ---- dependency map ----------------------------------------------------------------------------

AnimDependenciesMapResource::AnimDependenciesMapResource(const FilePath& path) : Resource(path) {}
AnimDependenciesMapResource::~AnimDependenciesMapResource() = default;

bool AnimDependenciesMapResource::loadData() {
  ResourceManager::instance()->markLoaded(this);
  return true;
}

void AnimDependenciesMapResource::setMap(std::unique_ptr<AnimationDependenciesMap> map) {
  m_map = std::move(map);
}

}  // namespace ORV
