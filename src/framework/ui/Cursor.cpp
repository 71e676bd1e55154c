/*
 * Keeps a pointer that is moved either freely by the stick or from point to point on a grid that
 * is filled from outside. Each execute first notes which presses only brought the mark up, then
 * moves according to the mode. A grid move picks a candidate cell, repairs it when it lies off the
 * filled cells, and from a real point takes it only if the new point lies the way that was
 * pressed; otherwise the cell goes back to the start. setMode empties the grid, so the points and
 * the wrap and search switches have to be set after it.
 */
#include "framework/ui/Cursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/device/LogicalScreen.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "platform/Log.h"

namespace Vesk {
namespace {

// An unset focus point has both coordinates at the lowest float.
constexpr float kEmpty = std::numeric_limits<float>::lowest();

bool inGrid(int32_t index) { return index >= 0 && index < Cursor::kGridSize; }

// Points closer than this on an axis stand level on it (a column's points drift by a few pixels).
constexpr float kLevelTolerance = 4.0f;

// The pad buttons whose presses the cursor judges: every number of controller 0.
constexpr int kPadButtonCount = 32;

}  // namespace

// A move left from x 100 needs a target below 96. A point at 97 is refused, unless its y is within
// 4 as well, which makes it the same point.
bool Cursor::goesTowards(const Point& from, const Point& to, bool left, bool right, bool up, bool down) {
  // the same point shown in several rows (pinned rows) is no move at all
  if (std::abs(to.x - from.x) <= kLevelTolerance && std::abs(to.y - from.y) <= kLevelTolerance) return true;
  // The order is that of the branches in moveOnGrid: Left together with Down is judged as a move
  // left.
  if (left) return to.x < from.x - kLevelTolerance;
  if (right) return to.x > from.x + kLevelTolerance;
  if (down) return to.y > from.y + kLevelTolerance;
  if (up) return to.y < from.y - kLevelTolerance;
  return true;
}

Cursor::Cursor(int drawableId, int secondDrawableId)
    : DrawableLabel(drawableId), m_secondDrawableId(secondDrawableId) {
  clearGrid();
  setVisible(false);
  setActive(false);
}

// ---- grid ---------------------------------------------------------------------------

void Cursor::clearGrid() {
  for (auto& row : m_grid) {
    for (Point& point : row) point = {kEmpty, kEmpty};
  }
  std::fill(std::begin(m_columnCounts), std::end(m_columnCounts), 0);
  m_column = 0;
  m_row = 0;
  m_rowCount = 0;
  m_savedColumn = 0;
}

void Cursor::setMode(int32_t mode) {
  m_mode = mode;
  if (mode == kModeGrid || mode == kModeFree || mode == kModePinnedGrid || mode == kModeGridAlt) {
    start();
  } else if (mode == kModeOff) {
    stop();
  }
  clearGrid();
  m_wrap = true;
  m_sidewaysSearch = true;
}

void Cursor::setGridPoint(int32_t column, int32_t row, float x, float y) {
  if (!inGrid(column) || !inGrid(row)) {
    Platform::logLine("UI", "cursor point (%d, %d) is outside the %d x %d grid: ignored", column, row,
                      kGridSize, kGridSize);
    return;
  }
  m_grid[row][column] = {x, y};
  // The counts reach to the last point and include gaps: a single point in column 3 makes the
  // count 4, so a cell below the count can still be empty.
  m_columnCounts[row] = std::max(m_columnCounts[row], column + 1);
  m_rowCount = std::max(m_rowCount, row + 1);
}

bool Cursor::isEmpty(int32_t column, int32_t row) const {
  // Off the grid counts as empty, which lets the searches step to -1 or 15 without a check of
  // their own.
  if (!inGrid(column) || !inGrid(row)) return true;
  const Point& p = at(column, row);
  return p.x == kEmpty || p.y == kEmpty;
}

bool Cursor::samePoint(int32_t column, int32_t rowA, int32_t rowB) const {
  if (!inGrid(column) || !inGrid(rowA) || !inGrid(rowB)) return false;
  const Point& a = at(column, rowA);
  const Point& b = at(column, rowB);
  return a.x == b.x && a.y == b.y;
}

int32_t Cursor::lastColumnWithPoint(int32_t row) const {
  for (int32_t c = kGridSize - 1; c >= 0; --c) {
    if (!isEmpty(c, row)) return c;
  }
  return -1;
}

int32_t Cursor::firstColumnWithPoint(int32_t row) const {
  for (int32_t c = 0; c < kGridSize; ++c) {
    if (!isEmpty(c, row)) return c;
  }
  return -1;
}

void Cursor::setPinnedRow(int index, int32_t row) {
  if (index >= 0 && index < 3) m_pinnedRows[index] = row;
}

int32_t Cursor::getPinnedRow(int index) const { return (index >= 0 && index < 3) ? m_pinnedRows[index] : -1; }

bool Cursor::isPinnedRow(int32_t row) const {
  return row == m_pinnedRows[0] || row == m_pinnedRows[1] || row == m_pinnedRows[2];
}

// ---- registration -------------------------------------------------------------------

void Cursor::registerWith(InputMgr& input) { input.setCursor(this); }

Cursor* Cursor::getRegistered() { return static_cast<Cursor*>(InputMgr::getSingleton()->getCursor()); }

// ---- the mark on screen ------------------------------------------------------------

bool Cursor::isMarkShown(const InputMgr& input) const {
  // the pointer, or with the keyboard used last the highlight of what the cursor stands on
  return input.isControllerConnected() && isVisible() && isActive() && !m_covered;
}

bool Cursor::isWakingPress(int button) const {
  return button >= 0 && button < kPadButtonCount && ((m_wakingPresses >> button) & 1u) != 0;
}

bool Cursor::isWakingPressOfRegistered(int button) {
  const Cursor* cursor = getRegistered();
  return cursor != nullptr && cursor->isWakingPress(button);
}

void Cursor::noteWakingPresses(const InputMgr& input) {
  for (int button = 0; button < kPadButtonCount; ++button) {
    const uint32_t bit = 1u << button;
    if (input.isGamePadButtonPressed(0, button)) {
      // judged by the frame before: the press that plugs the keyboard in finds no mark there
      m_wakingPresses = m_markShown ? m_wakingPresses & ~bit : m_wakingPresses | bit;
    } else if (!input.isGamePadButtonHeld(0, button) && !input.isGamePadButtonReleased(0, button)) {
      // let go (the frame of its release still shows it)
      m_wakingPresses &= ~bit;
    }
  }
  m_markShown = isMarkShown(input);
}

// ---- frame -----------------------------------------------------------------------------

void Cursor::paint(Graphic* graphic) {
  const InputMgr& input = *InputMgr::getSingleton();
  if (!isMarkShown(input)) return;
  // for the keyboard the button under the cursor shows its highlight: no pointer over it
  if (input.getLastDevice() == InputDevice::Keyboard) return;
  DrawableLabel::paint(graphic);
}

int32_t Cursor::execute(int64_t stepMs) {
  const InputMgr& input = *InputMgr::getSingleton();
  // Has to come before the early return, since presses made while the cursor is inactive or under
  // an alert are noted as well, and before the moves, which ask for the result.
  noteWakingPresses(input);
  if (!input.isControllerConnected() || !isActive() || input.isModalAlertShowing()) return -1;
  DrawableLabel::execute(stepMs);
  switch (m_mode) {
    case kModeHeld:
      break;
    case kModeGrid:
    case kModePinnedGrid:
    case kModeGridAlt:
      moveOnGrid(input);
      break;
    default:
      moveFree(input, stepMs);
      break;
  }
  return -1;
}

void Cursor::moveFree(const InputMgr& input, int64_t stepMs) {
  float axes[2] = {0.0f, 0.0f};
  input.getGamePadPos(0, axes, 2);
  const float length = std::sqrt(axes[0] * axes[0] + axes[1] * axes[1]);
  // The threshold also keeps the division below away from a zero length. A tilt of (0.3, 0.4) has
  // length 0.5 and gives steps of 0.6 and -0.8 times kFreeStep.
  const bool stick = length > 1e-5f;
  if (!stick && m_mode == kModeOff) return;
  // Whatever the tilt: a fixed step along the stick, up the screen for stick up.
  const float stepX = stick ? axes[0] / length * kFreeStep : 0.0f;
  const float stepY = stick ? -axes[1] / length * kFreeStep : 0.0f;
  float x = getX();
  float y = getY();
  if (stepMs > 1) {
    x += stepX;
    y += stepY;
  }
  const float width = getLogicalScreenWidth();
  const float height = getLogicalScreenHeight();
  if (m_mode == kModeOff) {
    x = std::clamp(x, -10.0f, width + 10.0f);
    y = std::clamp(y, -10.0f, height + 10.0f);
    setPosition2D(x, y);
    return;
  }
  const float minX = kFreeMargin;
  const float maxX = width - kFreeMargin;
  const float minY = kFreeMargin;
  const float maxY = height - kFreeMargin;
  // Judged on the wanted place before it is cut: a cursor at the edge with the stick still pressed
  // outwards counts as outside and its edge time grows, while letting the stick go ends the push.
  const bool outside = x < minX || x > maxX || y < minY || y > maxY;
  if (outside) {
    x = std::clamp(x, minX, maxX);
    y = std::clamp(y, minY, maxY);
    if (stick) {
      if (!m_pushing) m_edgeStart = m_edgeTime;
      m_pushing = true;
      m_edgeTime += stepMs;
    }
  } else if (m_pushing) {
    // Back from the edge: one frame's pause before moving on.
    m_pushing = false;
    m_edgeTime = 0;
    m_edgeStart = 0;
    return;
  }
  setPosition2D(x, y);
}

void Cursor::moveOnGrid(const InputMgr& input) {
  int32_t c0 = m_column;
  int32_t r0 = m_row;
  const bool pinnedMode = m_mode == kModePinnedGrid;
  // a press that only brought the mark up moves it nowhere
  const auto pressed = [&](int button) {
    return input.isGamePadButtonPressed(0, button) && !isWakingPress(button);
  };
  const bool down = pressed(PadButton::kDown);
  const bool up = pressed(PadButton::kUp);
  const bool left = pressed(PadButton::kLeft);
  const bool right = !left && pressed(PadButton::kRight);
  // where the move starts, when the cursor stands on a point
  const bool fromPoint = inGrid(c0) && inGrid(r0) && !isEmpty(c0, r0);
  const Point start = fromPoint ? at(c0, r0) : Point{0.0f, 0.0f};

  if (left) {
    m_column -= 1;
    if (!m_sidewaysSearch) {
      if (isEmpty(m_column, m_row)) m_column = c0;
    } else if (m_wrap) {
      if (c0 >= 1 && isEmpty(m_column, m_row)) {
        do {
          m_row -= 1;
        } while (m_row >= 0 && isEmpty(m_column, m_row));
      } else if (c0 <= 0) {
        // Left at the start of a row tries the last point of the row above. With the start at x
        // 100 and that point at x 500, the direction check near the end refuses it and the cursor
        // stays.
        if (m_row != 0) m_row -= 1;
        const int32_t last = lastColumnWithPoint(m_row);
        if (last == kGridSize - 1) {
          m_column = c0;
          m_row = r0;
        } else {
          m_column = last;
        }
      }
    }
  } else if (right) {
    m_column += 1;
    if (!m_sidewaysSearch) {
      if (isEmpty(m_column, m_row)) m_column = c0;
    } else if (m_wrap && c0 >= 0 && isEmpty(m_column, m_row)) {
      // Example: row 0 has columns 0 to 2, row 1 has 0 and 1. Right from column 1 of row 1 finds
      // column 2 empty there and takes it in row 0. Without such a row above, the first point of
      // the next row is tried, then (0, 0).
      int32_t r = m_row;
      while (r >= 0 && isEmpty(m_column, r)) --r;
      if (r >= 0) {
        m_row = r;
      } else {
        const int32_t first = firstColumnWithPoint(r0 + 1);
        if (first >= 0) {
          m_row = r0 + 1;
          m_column = first;
        } else {
          m_row = 0;
          m_column = 0;
        }
      }
    }
  } else if (down) {
    // 0 stands for no saved column, so a vertical move from column 0 saves nothing. The column is
    // used when a move in the pinned mode reaches a pinned row, and clearGrid forgets it.
    if (m_savedColumn == 0) m_savedColumn = m_column;
    if (pinnedMode && isPinnedRow(m_row) && !isEmpty(m_column, m_row) &&
        samePoint(m_column, m_row, m_row + 1)) {
      // The rows that repeat a pinned row's point are one target: with row 0 pinned and its point
      // repeated on rows 1 and 2, Down goes on to row 3, column 0.
      int32_t r = m_row + 1;
      while (r < kGridSize && samePoint(m_column, m_row, r)) ++r;
      m_row = r;
      m_column = 0;
    } else {
      m_row += 1;
      if (m_row < m_rowCount) {
        if (isEmpty(m_column, m_row)) {
          // A shorter row offers its nearest point to the left: from column 4 into a row with
          // columns 0 to 2 the cursor lands on column 2.
          int32_t c = std::min(m_column, kGridSize - 1);
          while (c >= 0 && isEmpty(c, m_row)) --c;
          if (c >= 0) {
            m_column = c;
          } else {
            m_row = 0;
            m_column = c0;
          }
        }
      } else {
        m_row = 0;
      }
    }
  } else if (up) {
    if (m_savedColumn == 0) m_savedColumn = m_column;
    if (pinnedMode && isPinnedRow(m_row) && !isEmpty(m_column, m_row) &&
        samePoint(m_column, m_row, m_row - 1)) {
      int32_t r = m_row - 1;
      while (r >= 0 && samePoint(m_column, m_row, r)) --r;
      m_row = r;
      m_column = 0;
    } else {
      if (m_row == 0) {
        int32_t r = kGridSize - 1;
        while (r >= 0 && isEmpty(m_column, r)) --r;
        m_row = r;
      } else {
        m_row -= 1;
      }
      if (isEmpty(m_column, m_row)) {
        int32_t c = std::min(c0, kGridSize - 1);
        while (c >= 0 && isEmpty(c, m_row)) --c;
        if (c >= 0) m_column = c;
      }
    }
  }

  // Normalisation. Only cells 0..14 exist: a starting cell outside them (menus
  // write the cell directly) starts again from (0, 0).
  if (!inGrid(r0) || !inGrid(c0)) {
    // r0 indexes m_columnCounts below, so the start cell is reset along with the current one, and
    // a move that fails falls back to (0, 0).
    m_column = m_row = c0 = r0 = 0;
  }
  if (m_column < 0) {
    if (pinnedMode && isPinnedRow(m_row)) {
      m_column = 0;
    } else {
      if (m_wrap) m_row = m_row <= 0 ? m_rowCount - 1 : m_row - 1;
      // With no points at all m_rowCount - 1 is -1; inGrid then keeps m_columnCounts from being
      // read there.
      m_column = inGrid(m_row) ? m_columnCounts[m_row] - 1 : 0;
    }
  } else if (m_column >= m_columnCounts[r0] && isEmpty(m_column, m_row)) {
    if (pinnedMode && isPinnedRow(m_row)) {
      m_column = m_columnCounts[r0] - 1;
    } else {
      m_column = 0;
      if (m_wrap) {
        m_row += 1;
        if (firstColumnWithPoint(m_row) < 0) m_row = 0;
      }
    }
  }
  if (m_row < 0) {
    m_row = m_rowCount - 1;
  } else if (m_row >= m_rowCount) {
    m_row = 0;
  }

  if (pinnedMode && (down || up) && m_savedColumn != 0 && isPinnedRow(m_row)) m_column = m_savedColumn;

  // A start on an empty cell has no point to judge the direction from, so such a move is taken
  // without this check.
  if (!isEmpty(m_column, m_row) && fromPoint &&
      !goesTowards(start, at(m_column, m_row), left, right, up, down)) {
    // a move goes the way it was pressed or not at all: it never wraps round an edge
    // of the screen nor turns into another row the other way
    m_column = c0;
    m_row = r0;
    setY(start.y);
    if (m_wrap || m_row == 2) setX(start.x);
    return;
  }
  if (!isEmpty(m_column, m_row)) {
    const Point& p = at(m_column, m_row);
    setY(p.y);
    // With m_wrap off, x follows the point only on row 2; on other rows just y changes. This runs
    // without a key too, so the cursor follows when its cell or the point in it is changed from
    // outside.
    if (m_wrap || m_row == 2) setX(p.x);
  } else {
    // Nothing to stand on: the cell goes back to the start and the position on screen stays as it
    // was.
    m_column = c0;
    m_row = r0;
  }
}

}  // namespace Vesk
