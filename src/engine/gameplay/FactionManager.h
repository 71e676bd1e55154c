#pragma once
// FactionManager: who targets, reacts to hits from and is hurt by whom. A
// square table of bit masks read from "vesk/factionconfig.isg" at the end of
// engine start-up: cell[row][column], the row being the asking faction (the
// searcher, or the receiver of a hit), the column the faction asked about.
// Bit 0 (1): the row targets the column; bit 1 (2): the row reacts to hits
// from the column; bit 2 (4): hits from the column hurt the row. Other bits
// are kept and returned unchanged.
//
// A missing file leaves the table empty and every query answers 0; factions
// outside the table (negative ones included) answer 0, and so does a cell past
// the end of a short row.

#include <cstdint>
#include <vector>

#include "engine/core/TemplateSingleton.h"
#include "engine/events/Event.h"
#include "engine/templates/TemplateObj.h"

namespace ORV {

/// The loaded form of the faction file: the rows, each its cells, column 0 first.
class FactionManager_Template final : public TemplateObj {
  ORV_DECLARE_CLASS(FactionManager_Template, TemplateObj)
  ORV_DECLARE_CREATABLE(FactionManager_Template)

 public:
  FactionManager_Template() = default;
  explicit FactionManager_Template(const FilePath& path) : TemplateObj(path) {}

  /// u32 row count; per row a u32 cell count and the u32 cells.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  std::vector<std::vector<std::uint32_t>> m_rows;
};

class FactionManager final : public TemplateSingleton<FactionManager>, public IEventListener {
 public:
  static constexpr const char* kConfigPath = "vesk/factionconfig.isg";
  static constexpr std::uint32_t kTargetBit = 1;
  static constexpr std::uint32_t kHitBit = 2;
  static constexpr std::uint32_t kHurtBit = 4;

  FactionManager() = default;
  /// Leaves the file's clients (the database unloads it when no client is left).
  ~FactionManager() override;

  void onEvent(Event* event) override {}

  /// Becomes a client of the faction file and copies its table; without the
  /// file the table stays empty. Run once, after class registration.
  void loadFactionConfig();
  /// Copies rows in as the table (what the loader does with the file's rows).
  void setTable(const std::vector<std::vector<std::uint32_t>>& rows);

  /// The cell, or 0 when row or column (unsigned) is not below the table size.
  std::uint32_t interactionFlags(std::uint32_t row, std::uint32_t column) const;
  /// Both below the size and cell & mask non-zero.
  bool hasInteractionBits(std::uint32_t row, std::uint32_t column, std::uint32_t mask) const;
  std::int32_t getSize() const { return m_size; }

 private:
  std::vector<std::vector<std::uint32_t>> m_rows;
  std::int32_t m_size = 0;
  bool m_isClient = false;
};

/// The row faction targets the column faction (bit 0).
bool testFactionTargetBit(std::int32_t row, std::int32_t column);
/// The row faction reacts to hits from the column faction (bit 1); hurts,
/// when given, gets bit 2 (0 or 1).
bool queryFactionHitBits(std::int32_t row, std::int32_t column, std::uint32_t* hurts);

}  // namespace ORV
