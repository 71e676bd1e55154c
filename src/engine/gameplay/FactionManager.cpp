/*
 * Turns the rows of a template file into a lookup table and answers bit questions about pairs of
 * factions. loadFactionConfig passes the loaded rows to setTable, which copies them, so queries
 * never touch the template. The member query and the free functions both end in interactionFlags,
 * which checks the bounds; the free functions read 0 while the singleton does not exist.
 */
#include "engine/gameplay/FactionManager.h"

#include "engine/core/FilePath.h"
#include "engine/core/SerializeContainers.h"
#include "engine/templates/TemplateDatabase.h"

namespace ORV {

void FactionManager_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  // a row takes at least its count word, a cell its own word
  serializeContainer(
      serializer, "rows", m_rows,
      [](CSerializerObject& s, std::vector<std::uint32_t>& row) { serializePlainList(s, "cells", row); }, 4);
}

FactionManager::~FactionManager() {
  if (!m_isClient) return;
  if (TemplateDatabase* templates = TemplateDatabase::instance()) {
    templates->removeClient(FilePath::fromCString(kConfigPath).getNameId(), this);
  }
}

void FactionManager::loadFactionConfig() {
  TemplateDatabase* templates = TemplateDatabase::instance();
  if (templates == nullptr) return;
  const FilePath path = FilePath::fromCString(kConfigPath);
  // Keeps a repeated call from registering twice, and tells the destructor whether there is a
  // registration to withdraw.
  if (!m_isClient) {
    templates->addClient(path.getNameId(), this);
    m_isClient = true;
  }
  if (const FactionManager_Template* table = templates->getTemplate<FactionManager_Template>(this, path)) {
    setTable(table->m_rows);
  }
}

void FactionManager::setTable(const std::vector<std::vector<std::uint32_t>>& rows) {
  m_rows = rows;
  // The row count bounds the columns too: with 3 rows, column 3 answers 0 even if a row holds 4
  // cells.
  m_size = std::int32_t(m_rows.size());
}

std::uint32_t FactionManager::interactionFlags(std::uint32_t row, std::uint32_t column) const {
  const std::uint32_t size = std::uint32_t(m_size);
  if (row >= size || column >= size) return 0;
  const std::vector<std::uint32_t>& cells = m_rows[row];
  return column < cells.size() ? cells[column] : 0u;
}

bool FactionManager::hasInteractionBits(std::uint32_t row, std::uint32_t column, std::uint32_t mask) const {
  return (interactionFlags(row, column) & mask) != 0;
}

namespace {

// A negative faction wraps to a huge unsigned value, -1 to 4294967295, and so fails the size
// check.
std::uint32_t cellOf(std::int32_t row, std::int32_t column) {
  const FactionManager* factions = FactionManager::instance();
  return factions != nullptr ? factions->interactionFlags(std::uint32_t(row), std::uint32_t(column)) : 0u;
}

}  // namespace

bool testFactionTargetBit(std::int32_t row, std::int32_t column) {
  return (cellOf(row, column) & FactionManager::kTargetBit) != 0;
}

bool queryFactionHitBits(std::int32_t row, std::int32_t column, std::uint32_t* hurts) {
  const std::uint32_t cell = cellOf(row, column);
  // The two answers are independent: cell 6 gives hurts 1 and true, cell 4 gives hurts 1 and
  // false.
  if (hurts != nullptr) *hurts = (cell >> 2) & 1u;
  return (cell & FactionManager::kHitBit) != 0;
}

}  // namespace ORV
