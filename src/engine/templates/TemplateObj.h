#pragma once
// Template base classes. A template holds the constant data that many engine
// objects of one kind share (an actor file, a component's settings, a game
// material); the template database loads each template file once and shares
// it by the NameId of its path.
//
//   TemplateObjBase   base of every template (file templates and the
//                     component templates an actor template owns)
//   TemplateObj       a template read from its own cooked file: it carries the
//                     path and a pending flag (set from construction and after
//                     reading until the first onLoaded has run)
//
// A concrete template lists its fields once in serializeFields; serialize
// wraps them in a group.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/CSerializerObject.h"
#include "engine/core/FilePath.h"
#include "engine/core/IRTTIObject.h"

namespace ORV {

class ResourceGroup;

class TemplateObjBase : public IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(TemplateObjBase)

 public:
  TemplateObjBase() = default;
  TemplateObjBase(const TemplateObjBase&) = delete;
  TemplateObjBase& operator=(const TemplateObjBase&) = delete;
  ~TemplateObjBase() override = default;

  /// Opens a group, serializeFields, closes the group.
  virtual void serialize(CSerializerObject& serializer, std::uint32_t flags);
  /// Reads or writes the template's fields in stream order.
  virtual void serializeFields(CSerializerObject& serializer, std::uint32_t flags) = 0;
};

class TemplateObj : public TemplateObjBase {
  ORV_DECLARE_CLASS(TemplateObj, TemplateObjBase)

 public:
  /// Empty path, pending.
  TemplateObj() = default;
  /// The template of a file, pending until its first onLoaded.
  explicit TemplateObj(const FilePath& path) : m_path(path) {}

  /// One-time step after reading, run by the database once the template is
  /// first used. The base answers true; the answer has no further effect.
  virtual bool onLoaded() { return true; }
  /// The resources the template's users need, or null (actor and material
  /// templates hold a group; the database adds it to a requester's group).
  virtual ResourceGroup* getResourceGroup() const { return nullptr; }

  const FilePath& getPath() const { return m_path; }
  void setPath(const FilePath& path) { m_path = path; }
  bool isPending() const { return m_pending != 0; }
  void setPending(bool isPendingValue) { m_pending = isPendingValue ? 1u : 0u; }

 private:
  std::uint32_t m_pending = 1;
  FilePath m_path;
};

/// Deletes and removes every element after index whose class id equals the
/// element at index (later duplicates of a class keep only their first
/// occurrence); the others keep their order. Answers whether any was removed.
template <class T>
bool removeLaterDuplicateClasses(std::vector<T*>& list, std::size_t index) {
  if (index >= list.size()) return false;
  const ClassId id = list[index]->getClassId();
  bool removed = false;
  for (std::size_t k = index + 1; k < list.size();) {
    if (list[k] != nullptr && list[k]->getClassId() == id) {
      delete list[k];
      list.erase(list.begin() + std::ptrdiff_t(k));
      removed = true;
    } else {
      ++k;
    }
  }
  return removed;
}

template <class T>
bool removeLaterDuplicateClasses(std::vector<std::unique_ptr<T>>& list, std::size_t index) {
  if (index >= list.size()) return false;
  const ClassId id = list[index]->getClassId();
  const auto before = list.size();
  auto sameClass = [id](const std::unique_ptr<T>& p) { return p != nullptr && p->getClassId() == id; };
  list.erase(std::remove_if(list.begin() + std::ptrdiff_t(index) + 1, list.end(), sameClass), list.end());
  return list.size() != before;
}

}  // namespace ORV
