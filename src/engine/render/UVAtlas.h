#pragma once
// UVAtlas: the cells of one image, numbered rectangles of texture coordinates,
// read from the cooked atlas file beside the image (textures/rock.tga has
// textures/rock_atl.atl, cooked to textures/rock_atl.atl.ckd).
//
// The cooked file is big-endian: a reserved word, a count, then per cell its
// index (i32) and rectangle (left u, top v, right u, bottom v as f32). Cells
// are written in ascending index order; a repeated index keeps the last one.

#include <cstdint>
#include <map>

#include "engine/core/Vector2.h"
#include "engine/core/WideString.h"

namespace ORV {

class CSerializerObject;

struct UVRect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 1.0f;
  float bottom = 1.0f;
};

class UVAtlas {
 public:
  UVAtlas();

  /// Reads or writes the cells (see the file layout above). A count that the data left
  /// cannot hold fails the stream and leaves the map empty.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags);

  /// The rectangle of a cell; a cell the atlas does not hold gives the whole image (0, 0, 1, 1).
  UVRect getUV(std::int32_t index) const;
  /// The cell's corners: (left, top), (left, bottom), (right, bottom), (right, top).
  void getUVCorners(std::int32_t index, Vector2 out[4]) const;

  bool hasCell(std::int32_t index) const { return m_cells.count(index) != 0; }
  void setCell(std::int32_t index, const UVRect& rect) { m_cells[index] = rect; }
  std::size_t getCellCount() const { return m_cells.size(); }
  const WideString& getName() const { return m_name; }
  void setName(const WideString& name) { m_name = name; }

 private:
  WideString m_name;
  std::map<std::int32_t, UVRect> m_cells;
};

/// The atlas path of an image: its directory, its base name (cut before the first '.') and
/// "_atl.atl". The cooked file adds ".ckd".
WideString atlasPathOf(const WideString& imagePath);

}  // namespace ORV
