#pragma once
// ResourceRepository: the interface of an index-keyed memory manager. Resources
// live in a fixed table addressed by an integer index; each entry is created on
// first use by the concrete repository and looked up by name through the
// entries' names.

#include <cstdint>
#include <string>

#include "framework/resources/ResourceFactory.h"

namespace Vesk {

class Resource;

/// The up to six creation arguments a use by index passes on, unchanged, to the
/// concrete repository's createResource. Their meaning belongs to the subclass.
struct ResourceArgs {
  intptr_t values[6] = {0, 0, 0, 0, 0, 0};
};

class ResourceRepository : public ResourceFactory {
 public:
  ~ResourceRepository() override = default;

  using ResourceFactory::loadRes;
  using ResourceFactory::releaseRes;
  using ResourceFactory::unuseRes;
  using ResourceFactory::useRes;

  /// Allocation count + 1; the first use creates the resource with the arguments.
  virtual Resource* useRes(int index, const ResourceArgs& args) = 0;
  Resource* useRes(int index) { return useRes(index, ResourceArgs{}); }
  /// Allocation count - 1; at 0 the resource is deleted (deferred while deferring).
  virtual void unuseRes(int index) = 0;
  /// Load count + 1; 0 -> 1 runs the resource's load. Never deferred.
  virtual void loadRes(int index) = 0;
  /// Load count - 1; 1 -> 0 runs the resource's release (deferred while deferring).
  virtual void releaseRes(int index) = 0;
  /// Records releases and unuses instead of running them, until endDeferral.
  virtual void beginDeferral() = 0;
  /// Replays, entry by entry, the recorded releases and then the recorded unuses.
  virtual void endDeferral() = 0;
  /// Use and load in one step. Returns null for an index outside the table or when
  /// the resource cannot be created.
  virtual Resource* useAndLoad(int index) = 0;
  /// Unuse and release in one step; at allocation 0 the data is released and the
  /// resource deleted. An index outside the table does nothing.
  virtual void unuseAndRelease(int index) = 0;
  /// The same on the resource's own index; null does nothing.
  virtual void unuseAndRelease(Resource* res) = 0;
  /// Builds the resource of an index (the concrete repository).
  virtual Resource* createResource(int index, const ResourceArgs& args) = 0;
  /// Name of an index.
  virtual std::string getResourceName(int index) = 0;
  /// First index whose name equals the given one (byte for byte), or -1.
  virtual int getIndexByName(const std::string& name) = 0;
  /// Deletes the resource of an index and clears the entry; counts are kept.
  virtual void deleteResource(int index) = 0;
};

}  // namespace Vesk
