#include "engine/templates/TemplateClientList.h"

#include <algorithm>

#include "engine/templates/TemplateDatabase.h"

namespace ORV {

TemplateClientList::~TemplateClientList() { releaseAll(); }

void TemplateClientList::add(NameId pathId) {
  if (contains(pathId)) return;
  m_pathIds.push_back(pathId);
  if (TemplateDatabase* database = TemplateDatabase::instance()) database->addClient(pathId, this);
}

void TemplateClientList::releaseAll() {
  // take the list first: removing the last client unloads a template, which
  // must not find this list half-walked
  std::vector<NameId> ids;
  ids.swap(m_pathIds);
  if (TemplateDatabase* database = TemplateDatabase::instance()) {
    for (NameId id : ids) database->removeClient(id, this);
  }
}

bool TemplateClientList::contains(NameId pathId) const {
  return std::find(m_pathIds.begin(), m_pathIds.end(), pathId) != m_pathIds.end();
}

}  // namespace ORV
