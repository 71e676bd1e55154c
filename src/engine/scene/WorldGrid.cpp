// World cell grid: four rows of square cells (20, 80, 320 and 1280 units)
// over -2500..2500. Placed objects are entered in the cells of their box on
// the row that fits their size; each frame only the cells in view of the
// camera views are visited, and only their objects are made current. Cells in
// view refresh once every 8 frames by phase, or at once when dirty; at most 5
// actors per row become ready per frame; objects of cells that left the view
// release their resources.
#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/actors/Pickable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneActorAccess.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "framework/Assert.h"
#include "platform/Log.h"

namespace ORV {

namespace {

// Edges that only touch count as overlapping, so a box ending exactly on a cell border belongs to
// both neighbours.
bool overlaps(const BoundingBox2& a, const BoundingBox2& b) {
  return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y;
}

// Equal edges count as inside, so a view identical to the main one is treated as covered by it.
bool inside(const BoundingBox2& inner, const BoundingBox2& outer) {
  return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
         inner.max.y <= outer.max.y;
}

float area(const BoundingBox2& box) { return (box.max.x - box.min.x) * (box.max.y - box.min.y); }

// z is tested on its own because a NaN or plus-infinite depth skips the parallax widening in
// registerInCells and would leave the box looking finite.
bool isFinite(const BoundingBox2& box, float z) {
  return std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.max.x) &&
         std::isfinite(box.max.y) && std::isfinite(z);
}

// Takes 64 bits so a far-off coordinate is clamped before it is narrowed. With 250 columns, 260
// becomes 249 and -3 becomes 0; count must be at least 1.
std::int32_t clampIndex(std::int64_t value, std::uint32_t count) {
  return std::int32_t(std::clamp<std::int64_t>(value, 0, std::int64_t(count) - 1));
}

}  // namespace

// A 30 x 30 box first fits row 1 (80 units), but its area of 900 is below 0.625 x 6400 = 4000, so
// it drops to row 0 and spans several 20-unit cells. A 70 x 70 box has 4900 and stays on row 1.
// Boxes too large for rows 0 to 2 start at row 3.
std::uint32_t World::chooseRow(float width, float height) {
  std::uint32_t row = 3;
  for (std::uint32_t r = 0; r < 3; ++r) {
    if (kCellSizes[r] > width && kCellSizes[r] > height) {
      row = r;
      break;
    }
  }
  // The row >= 1 test keeps the unsigned row from wrapping below 0. The step down happens once at
  // most, so a long thin 1000 x 1 box goes from row 3 to row 2 and no further.
  if (row >= 1 && width * height < 0.625f * kCellSizes[row] * kCellSizes[row]) --row;
  return row;
}

// Creates the cell on first use; the index grid stores its position in m_cells[row]. Callers must
// clamp column and line to the row's grid first, as the assert only checks the 16-bit range. The
// returned reference holds until another cell is created on the same row, since the vector may
// then reallocate.
World::Cell& World::cellAt(std::uint32_t row, std::uint32_t column, std::uint32_t line) {
  VESK_ASSERT_TEXT(column <= 65534 && line <= 65534, "cell coordinate out of range");
  std::uint16_t& index = m_cellIndex[row][std::size_t(line) * kGridColumns[row] + column];
  if (index == kNoCell) {
    // Row 0 has the most cells, 250 x 250 = 62500, so a position fits 16 bits and cannot collide
    // with kNoCell.
    index = std::uint16_t(m_cells[row].size());
    Cell cell;
    const float size = kCellSizes[row];
    // Column 125 of row 0 spans -2500 + 125 x 20 = 0 to 20.
    cell.box = {{-kGridExtent + float(column) * size, -kGridExtent + float(line) * size},
                {-kGridExtent + float(column + 1) * size, -kGridExtent + float(line + 1) * size}};
    // Spreads the resource requests of refreshVisibleRow over eight frames by column: column 10
    // gets phase 2, and every cell of one column shares its phase.
    cell.phase = std::uint8_t(column & 7u);
    m_cells[row].push_back(std::move(cell));
    // Keeps the bounds around all cells created on the row; collectRectCells clips views to them,
    // so a cell left out here could be missed.
    m_rowBounds[row].addBox(m_cells[row].back().box);
  }
  return m_cells[row][index];
}

// Looks up without creating, so taking an object out leaves no new empty cells behind.
const World::Cell* World::findCell(std::uint32_t row, std::uint32_t column, std::uint32_t line) const {
  if (!hasGrid() || column >= kGridColumns[row] || line >= kGridColumns[row]) return nullptr;
  const std::uint16_t index = m_cellIndex[row][std::size_t(line) * kGridColumns[row] + column];
  return index == kNoCell ? nullptr : &m_cells[row][index];
}

// Works in three ways: removal by the recorded box, refusal of a box that is not finite, or entry
// by the current box, where cells that are no longer covered are left first. Without a grid it
// does nothing.
void World::registerInCells(Pickable& object, bool remove) {
  if (!hasGrid()) return;
  const ObjectType type = object.getObjectType();
  VESK_ASSERT_TEXT(type == ObjectType::Zodud || type == ObjectType::Actor || std::uint32_t(type) == 7,
                   "object type without cells");
  const ObjectHandle handle = object.getHandle();
  // The low end rounds down and the high end rounds up, both inclusive, so the range can hold one
  // cell more than the box touches. On row 0, x from 5 to 15 gives columns 125 and 126, though the
  // box lies in 125 alone; refreshCell drops such extra entries. A box beyond the grid is clamped
  // to the border cells.
  auto forEachCell = [](std::uint32_t row, const BoundingBox2& box, auto&& fn) {
    const float size = kCellSizes[row];
    const std::uint32_t count = kGridColumns[row];
    const std::int32_t c0 = clampIndex(std::int64_t(std::floor((box.min.x + kGridExtent) / size)), count);
    const std::int32_t c1 = clampIndex(std::int64_t(std::ceil((box.max.x + kGridExtent) / size)), count);
    const std::int32_t l0 = clampIndex(std::int64_t(std::floor((box.min.y + kGridExtent) / size)), count);
    const std::int32_t l1 = clampIndex(std::int64_t(std::ceil((box.max.y + kGridExtent) / size)), count);
    for (std::int32_t l = l0; l <= l1; ++l)
      for (std::int32_t c = c0; c <= c1; ++c) fn(std::uint32_t(c), std::uint32_t(l));
  };

  if (remove) {
    const std::uint32_t row = object.getCellRow();
    // An object with no recorded box or row has no cells to leave.
    if (row >= kRowCount || object.getCellBox().isEmpty()) return;
    // The recorded box is used, not the current one: the object may have moved since it was
    // entered.
    forEachCell(row, object.getCellBox(), [&](std::uint32_t c, std::uint32_t l) {
      if (const Cell* cell = findCell(row, c, l)) const_cast<Cell*>(cell)->objects.removeBySwap(handle);
    });
    object.setCellFlags(std::uint8_t(object.getCellFlags() & ~kRegisteredInCellsBit));
    return;
  }
  if (object.getUpdateAllowed() == 0) return;

  BoundingBox2 box = object.getLocalBox().translated({object.getPos().x, object.getPos().y});
  // Only objects with negative z are widened. At z = -10 with factors (0.5, 0.3), the box grows by
  // 5 on the left and right and by 3 at the bottom and top.
  const float d = 0.0f - object.getPos().z;
  if (d >= 0.00001f) {
    box.min = {box.min.x - d * m_parallax.x, box.min.y - d * m_parallax.y};
    box.max = {box.max.x + d * m_parallax.x, box.max.y + d * m_parallax.y};
  }
  if (!isFinite(box, object.getPos().z)) {
    // a NaN or infinite box has no cells (its conversion to a cell index is undefined)
    if (m_nonFiniteObjects.insert(handle.value()).second) {
      Platform::logLine("WORLD", "object %s has a box that is not finite: kept out of the cell grid",
                        object.getName().cStr() != nullptr ? object.getName().cStr() : "");
    }
    // Leaves the cells of the last finite box. The remove branch returns before any box is
    // computed, so this call cannot recurse again.
    registerInCells(object, true);
    object.resetCellRegistration();
    return;
  }
  const std::uint32_t row = chooseRow(box.max.x - box.min.x, box.max.y - box.min.y);
  if (!object.cellRegistrationDiffers(box, row)) return;

  const bool wasRegistered = !object.getCellBox().isEmpty() && object.getCellRow() < kRowCount;
  if (wasRegistered) {
    const std::uint32_t oldRow = object.getCellRow();
    const BoundingBox2 oldBox = object.getCellBox();
    // Must run while the record still holds the old box and row. If the row changed, every old
    // cell is left, even where the boxes overlap.
    forEachCell(oldRow, oldBox, [&](std::uint32_t c, std::uint32_t l) {
      const Cell* cell = findCell(oldRow, c, l);
      if (cell == nullptr) return;
      // cells the new box covers on the same row keep the object
      if (oldRow == row && overlaps(cell->box, box)) return;
      const_cast<Cell*>(cell)->objects.removeBySwap(handle);
    });
  }
  // A spawned actor entering for the first time marks its cells dirty, so refreshVisibleRow
  // requests its resources as soon as they are in view instead of waiting for their phase.
  const bool spawnedNewcomer =
      !wasRegistered && object.isKindOf(Actor::kClassId) && static_cast<const Actor&>(object).isSpawned();
  object.setCellRegistration(box, row);
  const bool alreadyIn = (object.getCellFlags() & kRegisteredInCellsBit) != 0;
  forEachCell(row, box, [&](std::uint32_t c, std::uint32_t l) {
    Cell& cell = cellAt(row, c, l);
    // The world's depth range only widens here; removing an object does not narrow it again.
    m_minDepth = std::min(m_minDepth, object.getPos().z);
    m_maxDepth = std::max(m_maxDepth, object.getPos().z);
    // Cells kept from the old box already hold the handle; the contains test limits it to one
    // entry per cell.
    if (!alreadyIn || !cell.objects.contains(handle)) {
      if (!cell.objects.contains(handle)) cell.objects.push(handle);
    }
    if (spawnedNewcomer) cell.flags |= kCellDirty;
  });
  object.setCellFlags(std::uint8_t(object.getCellFlags() | kRegisteredInCellsBit));
}

// ---- per frame ----------------------------------------------------------------

BoundingBox2 World::visibleBoxOf(Pickable& object) const {
  if (object.getCellFlags() & kFixedBoxBit) return object.getCellBox();
  BoundingBox2 box = object.getLocalBox().translated({object.getPos().x, object.getPos().y});
  const float d = 0.0f - object.getPos().z;
  if (d >= 0.00001f) {
    box.min = {box.min.x - d * m_parallax.x, box.min.y - d * m_parallax.y};
    box.max = {box.max.x + d * m_parallax.x, box.max.y + d * m_parallax.y};
  }
  // Joining the recorded box keeps a moving object in the cells it was entered in until
  // registerInCells records a new box.
  if (!object.getCellBox().isEmpty()) box.addBox(object.getCellBox());
  return box;
}

// Marks the cell's objects visible for the frame and prunes entries that no longer belong.
// lastRefresh limits this to one run per frame, even when several views cover the cell.
void World::refreshCell(Cell& cell, std::uint32_t frame) {
  if (cell.lastRefresh == frame) return;
  cell.lastRefresh = frame;
  const BoundingBox2& camera = WorldManager::mainCameraRectangle();
  const BoundingBox2 widenedCell{{cell.box.min.x - 0.1f, cell.box.min.y - 0.1f},
                                 {cell.box.max.x + 0.1f, cell.box.max.y + 0.1f}};
  // Removal swaps another entry into slot i, so i only advances when the entry is kept.
  for (std::uint32_t i = 0; i < cell.objects.size();) {
    auto* object = resolveHandleAs<Pickable>(cell.objects[i]);
    if (object == nullptr) {
      // an object that died without leaving its cells
      cell.objects.removeIndexBySwap(i);
      continue;
    }
    const BoundingBox2 box = visibleBoxOf(*object);
    const std::uint8_t bits = object->getCellFlags();
    // An InView object outside the main camera stays in the cell but is not marked, even if an
    // extra view shows it. The exception is one with kActivateWithCellBit that is not active yet:
    // it goes on to the test below.
    if (object->getUpdateType() == UpdateType::InView && !overlaps(box, camera) &&
        (!(bits & kActivateWithCellBit) || object->isActive())) {
      ++i;
      continue;
    }
    // Fixed-box objects are not pruned by position. Others must still reach the cell, with a
    // margin of 0.1 units against rounding at the borders.
    if ((bits & kFixedBoxBit) || overlaps(box, widenedCell)) {
      object->markVisible(frame);
      ++i;
    } else {
      cell.objects.removeIndexBySwap(i);
    }
  }
  cell.flags |= kCellRefreshed;
}

// Adds the row's non-empty cells under rect to m_visible. A frameArg of 1 collects them without
// refreshing them or noting them as visited.
void World::collectRectCells(std::uint32_t row, const BoundingBox2& rect, std::uint32_t frameArg) {
  if (m_cells[row].empty()) return;
  const BoundingBox2& bounds = m_rowBounds[row];
  // Clipping comes before the conversion to cell indices, so even a rectangle as wide as the float
  // range gives small, valid numbers.
  const BoundingBox2 clamped{{std::max(rect.min.x, bounds.min.x), std::max(rect.min.y, bounds.min.y)},
                             {std::min(rect.max.x, bounds.max.x), std::min(rect.max.y, bounds.max.y)}};
  if (clamped.isEmpty()) return;
  const float size = kCellSizes[row];
  const std::uint32_t count = kGridColumns[row];
  std::int64_t c0 = std::int64_t(std::floor((clamped.min.x + kGridExtent) / size));
  std::int64_t c1 = std::int64_t(std::floor((clamped.max.x + kGridExtent) / size));
  std::int64_t l0 = std::int64_t(std::floor((clamped.min.y + kGridExtent) / size));
  std::int64_t l1 = std::int64_t(std::floor((clamped.max.y + kGridExtent) / size));
  // An end index equal to count is accepted: a right edge at 2500 on row 0 gives 5000 / 20 = 250,
  // which the clamp below turns into 249.
  if (c0 < 0 || l0 < 0 || c1 >= std::int64_t(count) + 1 || l1 >= std::int64_t(count) + 1) return;
  // Limits a view to 101 cells per axis around its centre: 0 to 249 becomes 74 to 174. Only row 0
  // has enough columns for this to apply.
  auto narrow = [](std::int64_t& first, std::int64_t& last) {
    if (last - first > 100) {
      const std::int64_t centre = (first + last) / 2;
      first = centre - 50;
      last = centre + 50;
    }
  };
  narrow(c0, c1);
  narrow(l0, l1);
  c0 = clampIndex(c0, count);
  c1 = clampIndex(c1, count);
  l0 = clampIndex(l0, count);
  l1 = clampIndex(l1, count);
  for (std::int64_t l = l0; l <= l1; ++l) {
    for (std::int64_t c = c0; c <= c1; ++c) {
      const std::uint16_t index = m_cellIndex[row][std::size_t(l) * count + std::size_t(c)];
      if (index == kNoCell) continue;
      Cell& cell = m_cells[row][index];
      if (cell.objects.isEmpty()) continue;
      if (frameArg != 1) {
        refreshCell(cell, frameArg);
        m_visitedCells[row].push_back(index);
      }
      // Views may overlap, so a cell can come up twice; it is listed once, so refreshVisibleRow
      // handles it once.
      if (std::find(m_visible[row].begin(), m_visible[row].end(), index) == m_visible[row].end())
        m_visible[row].push_back(index);
    }
  }
}

void World::collectVisibleCells(std::uint32_t row, std::uint32_t frame) {
  // Last frame's refreshed flags have to be cleared before the list naming those cells is emptied.
  for (std::uint16_t index : m_visitedCells[row]) m_cells[row][index].flags &= std::uint8_t(~kCellRefreshed);
  m_visitedCells[row].clear();
  m_visible[row].clear();
  const BoundingBox2 main = WorldManager::mainCameraRectangle();
  collectRectCells(row, main, frame);
  for (const BoundingBox2& view : m_extraViews) {
    if (inside(view, main)) continue;
    // A view apart from the main one, or containing it, is collected in full. One that partly
    // overlaps has to pass the strip test below.
    bool own = !overlaps(view, main) || inside(main, view);
    if (!own) {
      // the strips of the view outside the main view
      const float half = area(view) / 2.0f;
      const float height = view.max.y - view.min.y;
      const float width = view.max.x - view.min.x;
      const float left = std::max(0.0f, main.min.x - view.min.x) * height;
      const float right = std::max(0.0f, view.max.x - main.max.x) * height;
      const float bottom = std::max(0.0f, main.min.y - view.min.y) * width;
      const float top = std::max(0.0f, view.max.y - main.max.y) * width;
      // A single strip must exceed half the view's area. For a 100 x 100 view, 60 units sticking
      // out on the right give 6000 > 5000 and it is collected; 50 units give exactly 5000 and it
      // is not.
      own = left > half || right > half || bottom > half || top > half;
    }
    if (own) collectRectCells(row, view, frame);
  }
}

// Requests resources for cells in view. It also strikes each of them from m_previousVisible,
// leaving there just the cells that went out of view, which releaseLeftCells relies on.
void World::refreshVisibleRow(std::uint32_t row, std::uint32_t frame) {
  std::uint32_t newlyReady = 0;
  std::vector<std::uint16_t>& previous = m_previousVisible[row];
  for (std::uint16_t index : m_visible[row]) {
    previous.erase(std::remove(previous.begin(), previous.end(), index), previous.end());
    Cell& cell = m_cells[row][index];
    const bool dirty = (cell.flags & kCellDirty) != 0;
    // On frame 21, 21 & 7 = 5, so clean cells in columns 5, 13, 21 and so on take their turn.
    if (!dirty && (frame & 7u) != cell.phase) continue;
    cell.flags &= std::uint8_t(~kCellDirty);
    for (ObjectHandle handle : cell.objects) {
      auto* object = resolveHandleAs<Pickable>(handle);
      if (object == nullptr) continue;
      // requesting stamps the frame even when the object already holds its resources
      object->requestResources();
      // Only checks that succeed use up the row's budget. An actor passed over once it is spent
      // waits for its cell's next turn, since the dirty flag is already cleared.
      if (isActorObject(*object) && newlyReady <= 4 && !object->isResourcesReady()) {
        if (object->checkResourcesReady()) ++newlyReady;
      }
    }
  }
}

void World::releaseLeftCells(std::uint32_t row, std::uint32_t frame) {
  if (!m_releaseOnLeave) return;
  for (std::uint16_t index : m_previousVisible[row]) {
    for (ObjectHandle handle : m_cells[row][index].objects) {
      auto* object = resolveHandleAs<Pickable>(handle);
      if (object == nullptr || object->getUpdateAllowed() == 0) continue;
      // An object spanning several cells may have been requested this frame through one still in
      // view; its frame stamp then keeps its resources.
      if (object->getLastResourceRequestFrame() != frame) object->releaseResources();
    }
  }
}

void World::updateGridCells(std::uint32_t frame) {
  for (std::uint32_t row = 0; row < kRowCount; ++row) collectVisibleCells(row, frame);
  // Held objects are marked whatever cell they are in, so they count as visible even out of every
  // view.
  for (Scene* scene : m_scenes) {
    for (Pickable* held : scene->getHeld()) held->markVisible(frame);
  }
}

// Must follow updateGridCells for the same frame, which fills m_visible. Within a row the order is
// fixed: the refresh reduces the previous list to the left cells, the release uses it, and only
// then is it replaced.
void World::refreshGridRows(std::uint32_t frame) {
  for (std::uint32_t row = 0; row < kRowCount; ++row) {
    refreshVisibleRow(row, frame);
    releaseLeftCells(row, frame);
    m_previousVisible[row] = m_visible[row];
  }
}

}  // namespace ORV
