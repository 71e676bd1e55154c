#pragma once
// ResourceHandle: a pointer-sized reference to an engine resource (its own
// address); null is the invalid handle. Copying a handle adds no user: users
// are counted only through the resource manager's calls.

namespace ORV {

class Resource;

class ResourceHandle {
 public:
  ResourceHandle() = default;
  explicit ResourceHandle(Resource* resource) : m_resource(resource) {}

  /// Makes the handle invalid.
  void reset() { m_resource = nullptr; }
  bool isValid() const { return m_resource != nullptr; }
  /// The resource, or null.
  Resource* get() const { return m_resource; }

  friend bool operator==(const ResourceHandle& a, const ResourceHandle& b) = default;

 private:
  Resource* m_resource = nullptr;
};

}  // namespace ORV
