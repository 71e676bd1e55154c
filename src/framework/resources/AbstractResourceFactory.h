#pragma once
// AbstractResourceFactory: a memory manager whose resources are keyed by name
// (their getResourceName). Asking twice for the same name returns the same
// object; the last unuse deletes it, and a later use creates a new one.

#include <map>
#include <string>

#include "framework/resources/AbstractResourceMemMgr.h"
#include "framework/resources/ResourceFactory.h"

namespace Vesk {

class AbstractResourceFactory : public AbstractResourceMemMgr, public ResourceFactory {
 public:
  struct Allocation {
    Resource* resource = nullptr;
    int32_t nbAlloc = 0;
    int32_t nbLoad = 0;
  };

  AbstractResourceFactory() = default;
  /// Derived factories drain the deferred queue in their own destructor
  /// (performDeferredUnuses) while createResource and the counts are still reachable.
  ~AbstractResourceFactory() override = default;

  // Keyed by object.
  void useRes(Resource* res) override;
  void unuseRes(Resource* res) override;
  void loadRes(Resource* res) override;
  void releaseRes(Resource* res) override;
  void releaseAll() override;
  void reloadAll() override;

  // Keyed by name.
  Resource* useRes(const std::string& name) override;
  void unuseRes(const std::string& name) override;
  void loadRes(const std::string& name) override;
  void releaseRes(const std::string& name) override;

  /// Makes the resource of a name; its getResourceName must return that name.
  virtual Resource* createResource(const std::string& name) = 0;

  /// The record of a name ({null, 0, 0} when none). For diagnostics and tests.
  Allocation getAllocation(const std::string& name) const;
  /// The number of names whose resource exists now.
  std::size_t getLiveCount() const;

 private:
  Allocation& recordOf(const std::string& name) { return m_allocations[name]; }
  void giveUp(const std::string& name, Allocation& allocation);
  void releaseLoaded(const std::string& name, Allocation& allocation);

  std::map<std::string, Allocation> m_allocations;
};

}  // namespace Vesk
