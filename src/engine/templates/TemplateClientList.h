#pragma once
// TemplateClientList: the template paths one object uses, for an object that
// uses several templates. The list's own address is the client it registers
// with the template database; releasing the list (or destroying it) removes
// that client from every path, so templates no one else uses are unloaded.

#include <vector>

#include "engine/core/NameId.h"

namespace ORV {

class TemplateClientList final {
 public:
  TemplateClientList() = default;
  TemplateClientList(const TemplateClientList&) = delete;
  TemplateClientList& operator=(const TemplateClientList&) = delete;
  /// releaseAll.
  ~TemplateClientList();

  /// Nothing when the id is listed; else appends it and, when the database
  /// exists, registers the list as a client of the path.
  void add(NameId pathId);
  /// Removes the list as a client of every path (when the database exists), then empties it.
  void releaseAll();
  /// Empties the list without telling the database (its records are gone).
  void forgetAll() { m_pathIds.clear(); }

  bool contains(NameId pathId) const;
  const std::vector<NameId>& getPathIds() const { return m_pathIds; }

 private:
  std::vector<NameId> m_pathIds;
};

}  // namespace ORV
