#pragma once
// AbstractResourceRepository: a fixed table of counted resources addressed by
// index, with name lookup and deferred release. Base of the file, texture,
// drawable and font repositories.
//
// Each entry holds at most one resource with an allocation count (the object
// exists while it is above 0) and a load count (the data is in memory while it
// is above 0). The resource records this repository as its memory manager and
// its entry index as its memory index; every check compares against those.
// Misuse (bad index, foreign resource, unuse while loaded, release below zero,
// name mismatch) stops the program through an assertion.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/resources/AbstractResourceMemMgr.h"
#include "framework/resources/repositories/ResourceRepository.h"

namespace Vesk {

class AbstractResourceRepository : public AbstractResourceMemMgr, public ResourceRepository {
 public:
  struct ResourceEntry {
    Resource* resource = nullptr;
    uint16_t allocCmpt = 0;
    uint16_t loadCmpt = 0;
    uint16_t pendingRelease = 0;
    uint16_t pendingUnuse = 0;
  };

  /// A table of `size` empty entries; it never grows.
  explicit AbstractResourceRepository(size_t size);
  /// Performs the queued deferred unuses. Resources still held are not deleted:
  /// a repository lives for the whole run.
  ~AbstractResourceRepository() override;

  // ---- keyed by object (memory-manager interface) --------------------------
  void useRes(Resource* res) override;
  void unuseRes(Resource* res) override;
  void loadRes(Resource* res) override;
  void releaseRes(Resource* res) override;
  /// The resource's release for every entry whose data is loaded; counts unchanged.
  void releaseAll() override;
  /// The resource's load for every entry whose data is loaded; counts unchanged.
  void reloadAll() override;

  // ---- keyed by name -------------------------------------------------------
  Resource* useRes(const std::string& name) override;
  void unuseRes(const std::string& name) override;
  void loadRes(const std::string& name) override;
  void releaseRes(const std::string& name) override;

  // ---- keyed by index ------------------------------------------------------
  using ResourceRepository::useRes;
  Resource* useRes(int index, const ResourceArgs& args) override;
  void unuseRes(int index) override;
  void loadRes(int index) override;
  void releaseRes(int index) override;
  void beginDeferral() override;
  void endDeferral() override;
  Resource* useAndLoad(int index) override;
  void unuseAndRelease(int index) override;
  void unuseAndRelease(Resource* res) override;
  /// The base has no names: stops with the assertion "false".
  std::string getResourceName(int index) override;
  int getIndexByName(const std::string& name) override;
  void deleteResource(int index) override;

  // ---- inspection (diagnostics and tests) ----------------------------------
  size_t getSize() const { return m_entries.size(); }
  /// The entry of an index (asserts the range).
  const ResourceEntry& getEntry(int index) const;
  bool isDeferring() const { return m_deferring; }

 protected:
  /// Asserts "num < entries.size()" then "num >= 0" and returns the entry.
  ResourceEntry& checkedEntry(int num);
  /// Asserts that the entry holds a resource of this repository at this index.
  void checkResource(const ResourceEntry& entry, int num) const;
  /// Stores a newly created resource in its entry and records this repository in it.
  void adopt(ResourceEntry& entry, int num, Resource* res);

 private:
  /// Index of a resource handed in by pointer, after the manager and range checks.
  int indexOf(Resource* res);

  bool m_deferring = false;
  std::vector<ResourceEntry> m_entries;
  std::map<std::string, int> m_nameIndexCache;
};

}  // namespace Vesk
