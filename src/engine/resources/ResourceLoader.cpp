/*
 * Turns a type number and a path into a new resource through one process-wide table of creator
 * functions. The virtual creators pass their fixed type to createByTable, which calls the
 * installed function or answers null for an empty slot. A type's creator must therefore be
 * installed with setCreator before its first request.
 */
#include "engine/resources/ResourceLoader.h"

#include <array>
#include <cstdio>

namespace ORV {

namespace {

// The table is built on the first call, so setCreator may run even during static initialisation.
std::array<ResourceLoader::CreateFn, ResourceType::kMapCount>& creatorTable() {
  static std::array<ResourceLoader::CreateFn, ResourceType::kMapCount> table{};
  return table;
}

std::uint32_t s_emptyTextureCount = 0;

}  // namespace

Resource* ResourceLoader::createTexture(const FilePath& path) {
  return createByTable(ResourceType::kTexture, path);
}

Resource* ResourceLoader::createEmptyTexture() {
  char name[48];
  // Counting up gives each empty texture its own path: the first is createEmptyImage_0.dummy, the
  // next createEmptyImage_1.dummy.
  std::snprintf(name, sizeof(name), "createEmptyImage_%u.dummy", s_emptyTextureCount++);
  return createByTable(ResourceType::kTexture, FilePath::fromCString(name));
}

Resource* ResourceLoader::createSound(const FilePath& path) {
  return createByTable(ResourceType::kSound, path);
}

Resource* ResourceLoader::createAnimSkeleton(const FilePath& path) {
  return createByTable(ResourceType::kAnimSkeleton, path);
}

Resource* ResourceLoader::createAnimPatchBank(const FilePath& path) {
  return createByTable(ResourceType::kAnimPatchBank, path);
}

Resource* ResourceLoader::createAnimTrack(const FilePath& path) {
  return createByTable(ResourceType::kAnimTrack, path);
}

Resource* ResourceLoader::createAnimDependenciesMap(const FilePath& path) {
  return createByTable(ResourceType::kAnimDependenciesMap, path);
}

// ---- type table ----------------------------------------------------------------------

void ResourceLoader::setCreator(std::uint32_t type, CreateFn create) {
  // A type out of range is ignored without a report.
  if (type < ResourceType::kMapCount) creatorTable()[type] = create;
}

ResourceLoader::CreateFn ResourceLoader::getCreator(std::uint32_t type) {
  return type < ResourceType::kMapCount ? creatorTable()[type] : nullptr;
}

Resource* ResourceLoader::createByTable(std::uint32_t type, const FilePath& path) {
  CreateFn create = getCreator(type);
  return create != nullptr ? create(path) : nullptr;
}

}  // namespace ORV
