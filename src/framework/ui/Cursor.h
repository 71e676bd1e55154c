#pragma once
// Cursor: the on-screen pointer of a game controller, a drawable label that
// buttons test at paint time (the controller's A acts on the button under it).
//
// Modes: 0, 2 and 4 jump between focus points that each menu registers in a
// 15 x 15 grid (rows and columns 0..14); 1 follows the left stick, 10 pixels a
// frame, never closer than 50 pixels to a screen edge; 3 holds still; 255 is off
// (stopped). Mode 2 adds pinned rows, whose vertical moves skip rows showing the
// same point and come back to the column saved when leaving them. On the grid a
// move lands only on a point that lies the way pressed (left of the cursor for
// Left, below it for Down, ...): a move that would wrap round an edge or turn the
// other way leaves the cursor where it is.
//
// With the keyboard used last the pointer is not drawn: the button under it
// shows a highlight instead (Button::paintKeyboardFocus).
//
// A key or pad button that comes while the cursor's mark (the pointer or the
// keyboard's highlight) is not on screen only brings the mark up: until it is
// let go it moves the cursor nowhere and presses nothing (isWakingPress), so no
// key acts on a button the player cannot see. The mark shows while a controller
// is connected (the keyboard counts from its first key on) and the cursor is
// visible, active and not covered; a press is judged by the frame before it,
// since the keyboard's first key plugs it in in the update that reads the key.
// A click presses what it hits, mark or not.
//
// Flags the menus set directly: wrap (left and right moves past the end of a row
// continue in the previous or next row; off, they stay in the row) and sideways
// search (a left or right move onto an unset point looks for a point in other
// rows; off, such a move is refused and the cursor stays).
//
// The game state owns one cursor and registers it with the input manager
// (registerWith); the input manager's cursor slot then holds this Cursor.

#include <cstdint>

#include "framework/ui/DrawableLabel.h"

namespace Vesk {

class InputMgr;

class Cursor : public DrawableLabel {
 public:
  static constexpr int kGridSize = 15;
  static constexpr int32_t kModeGrid = 0;
  static constexpr int32_t kModeFree = 1;
  static constexpr int32_t kModePinnedGrid = 2;
  static constexpr int32_t kModeHeld = 3;
  static constexpr int32_t kModeGridAlt = 4;
  static constexpr int32_t kModeOff = 255;
  /// Free mode: pixels a frame, and the margin kept from the screen edges.
  static constexpr float kFreeStep = 10.0f;
  static constexpr float kFreeMargin = 50.0f;

  /// drawableId is shown; secondDrawableId is only kept. Invisible and inactive.
  Cursor(int drawableId, int secondDrawableId);

  /// Stores the mode (0, 1, 2, 4 start the cursor, 255 stops it), clears the grid and
  /// the cell, and sets wrap and sideways search.
  void setMode(int32_t mode);
  int32_t getMode() const override { return m_mode; }
  /// Registers a focus point; cells outside 0..14 are refused (logged).
  void setGridPoint(int32_t column, int32_t row, float x, float y);
  bool hasGridPoint(int32_t column, int32_t row) const { return !isEmpty(column, row); }
  /// The focus point of a cell (column, row in 0..14).
  float getGridPointX(int32_t column, int32_t row) const { return at(column, row).x; }
  float getGridPointY(int32_t column, int32_t row) const { return at(column, row).y; }

  int32_t getColumn() const { return m_column; }
  int32_t getRow() const { return m_row; }
  void setCell(int32_t column, int32_t row) {
    m_column = column;
    m_row = row;
  }
  int32_t getSavedColumn() const { return m_savedColumn; }
  void setSavedColumn(int32_t column) { m_savedColumn = column; }
  /// Pinned row i (0..2).
  void setPinnedRow(int index, int32_t row);
  int32_t getPinnedRow(int index) const;
  bool isPinnedRow(int32_t row) const;
  void setWrap(bool wrap) { m_wrap = wrap; }
  bool getWrap() const { return m_wrap; }
  void setSidewaysSearch(bool search) { m_sidewaysSearch = search; }
  bool getSidewaysSearch() const { return m_sidewaysSearch; }
  bool isPushing() const { return m_pushing; }
  int32_t getRowCount() const { return m_rowCount; }

  /// Makes this cursor the one buttons test (held by the input manager, not owned).
  void registerWith(InputMgr& input);
  /// The cursor registered with the input manager, or null.
  static Cursor* getRegistered();

  /// The owner draws over the whole screen (the opening cover) and not the cursor: its mark is
  /// not on screen.
  void setCovered(bool covered) { m_covered = covered; }
  /// The mark (pointer or highlight) is on screen now.
  bool isMarkShown(const InputMgr& input) const;
  /// The press of pad button (controller 0) came while the mark was not on screen: it only
  /// brought the mark up and acts on nothing until it is let go. Judged at execute.
  bool isWakingPress(int button) const;
  /// isWakingPress of the registered cursor; false without one.
  static bool isWakingPressOfRegistered(int button);

  /// Only with a controller connected while visible, active and not covered.
  void paint(Graphic* graphic) override;
  /// Notes the presses that only bring the mark up; then nothing unless a controller is
  /// connected, the cursor is active and input is not blocked; then the actor's execute and the
  /// move of the mode.
  int32_t execute(int64_t stepMs) override;

 private:
  struct Point {
    float x;
    float y;
  };

  /// Whether the move from one point to another goes the way pressed (one of the four).
  static bool goesTowards(const Point& from, const Point& to, bool left, bool right, bool up, bool down);
  bool isEmpty(int32_t column, int32_t row) const;
  const Point& at(int32_t column, int32_t row) const { return m_grid[row][column]; }
  bool samePoint(int32_t column, int32_t rowA, int32_t rowB) const;
  int32_t lastColumnWithPoint(int32_t row) const;
  int32_t firstColumnWithPoint(int32_t row) const;
  void clearGrid();
  void moveFree(const InputMgr& input, int64_t stepMs);
  void moveOnGrid(const InputMgr& input);
  void noteWakingPresses(const InputMgr& input);

  Point m_grid[kGridSize][kGridSize];
  int32_t m_column = 0;
  int32_t m_row = 0;
  int32_t m_savedColumn = 0;
  int32_t m_pinnedRows[3] = {0, 0, 0};
  int32_t m_columnCounts[kGridSize] = {};
  int32_t m_rowCount = 0;
  int64_t m_edgeTime = 0;
  int64_t m_edgeStart = 0;
  int32_t m_mode = kModeOff;
  bool m_pushing = false;
  bool m_wrap = true;
  bool m_sidewaysSearch = true;
  bool m_covered = false;
  /// The mark was on screen in the frame before the one executing.
  bool m_markShown = false;
  /// Bit n: the press of pad button n only brought the mark up.
  uint32_t m_wakingPresses = 0;
  int m_secondDrawableId;
};

}  // namespace Vesk
