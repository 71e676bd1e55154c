#pragma once
// ResourceFactory: the by-name half of a name-keyed memory manager (sounds and
// textures are created by name). AbstractResourceFactory holds the records and
// implements both halves; a concrete factory supplies createResource.

#include <string>

namespace Vesk {

class Resource;

class ResourceFactory {
 public:
  virtual ~ResourceFactory() = default;

  /// Allocation count + 1 for the name; the first use creates the resource. Returns it.
  virtual Resource* useRes(const std::string& name) = 0;
  /// Allocation count - 1; at 0 the resource is deleted.
  virtual void unuseRes(const std::string& name) = 0;
  /// Load count + 1; 0 -> 1 runs the resource's load.
  virtual void loadRes(const std::string& name) = 0;
  /// Load count - 1; 1 -> 0 runs the resource's release.
  virtual void releaseRes(const std::string& name) = 0;
};

}  // namespace Vesk
