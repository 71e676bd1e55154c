#pragma once
// The terrain build road. A ZodudBuilder is made for one build of one piece
// and owns everything the build works with: its working values (widths, UV
// step, counters, the corrected configuration values), the list table and the
// working containers the method passes fill. Every pass is handed the builder;
// nothing of a build outlives it but what it leaves on the piece.
//
// The passes run in a fixed order: the previous build is dropped and the
// working values are reset from the piece and its configuration and corrected,
// the list table is filled, the build method runs (methods/, one file per
// method: edge pass, runs, UV fit, strips, collision), then the fill, the mesh
// emission, the bounds and what the piece keeps for its updates.

#include <cstdint>
#include <vector>

#include "engine/terrain/build/ZodudBuildTypes.h"

namespace ORV {

class Zodud;
class ZodudConfig;
struct Matrix44;

class ZodudBuilder final {
 public:
  explicit ZodudBuilder(Zodud& zodud);
  ZodudBuilder(const ZodudBuilder&) = delete;
  ZodudBuilder& operator=(const ZodudBuilder&) = delete;

  /// The whole build of the piece. Skipped (and left pending) while rendering is disabled.
  void build();
  /// The first steps of a build: the previous build dropped, the working values reset from
  /// the piece and its configuration, then corrected (nothing is written into the
  /// configuration). A method's passes can run after it on their own.
  void start();

  Zodud& zodud() const { return m_zodud; }
  /// The piece's configuration; null without one.
  const ZodudConfig* config() const;
  bool isLoop() const;
  ZodudBuildState& state() { return m_state; }
  const ZodudBuildState& state() const { return m_state; }
  const ZodudBuildSettings& settings() const { return m_state.settings; }
  ZodudBuildMethod method() const { return m_state.settings.method; }
  ZodudBuildLists& lists() { return m_lists; }
  const ZodudListTable& listTable() const { return m_listTable; }
  /// The piece's transform the meshes are built with; null for a movable piece (its meshes
  /// stay in local space) and outside build().
  const Matrix44* transform() const { return m_transform; }
  /// The static index list of a texture entry's strips, or null (no such list).
  ZodudIndexList* staticList(std::int32_t entry);
  /// The slot of key (kind << 16 | index), or null.
  const ZodudListSlot* findList(std::uint32_t kind, std::int32_t index) const {
    return m_listTable.find(kind, index);
  }

  // ---- edges ----------------------------------------------------------------------------
  /// Neighbours of edge i, modulo the edge count (a closed piece wraps).
  std::uint32_t nextEdge(std::uint32_t i) const;
  std::uint32_t previousEdge(std::uint32_t i) const;
  /// The k-th edge of run.
  std::uint32_t runEdge(const ZodudEdgeRun& run, std::uint32_t k) const;
  /// True for an edge starting at a hole point while the build honours holes.
  bool isHole(const ZodudBuildEdge& edge) const;

 private:
  void resetState();
  void sanitizeSettings();
  void fillListTable(const ZodudConfig& config);
  void runMethod();
  void computeLocalBounds(const ZodudConfig& config);
  void buildRegionPolyline(const ZodudConfig& config);
  void finishFlags(const ZodudConfig& config, bool movable);
  void finishBoxes(bool movable);

  Zodud& m_zodud;
  ZodudBuildState m_state;
  ZodudListTable m_listTable;
  ZodudBuildLists m_lists;
  const Matrix44* m_transform = nullptr;
};

/// The whole build of a piece (ZodudBuilder(zodud).build()).
void buildFrieze(Zodud& zodud);
/// The first texture entry that is neither the secondary nor the fill entry and has a
/// texture path; -1 without one.
std::int32_t firstEdgeTextureEntry(const ZodudConfig& config);
/// Replaces the runs by one run over every edge with the edge texture entry; false without one.
bool addSingleRun(const ZodudBuilder& builder, std::vector<ZodudEdgeRun>& runs);

}  // namespace ORV
