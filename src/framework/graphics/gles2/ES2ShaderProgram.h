#pragma once
// ES2ShaderProgram: a shader program as the OpenGL ES 2.0 renderer uses it: the
// matrix entries of ShaderProgram plus the locations of its vertex attributes.
// Nothing in the game makes one; tests and tools do.

#include "framework/graphics/ShaderProgram.h"

namespace Vesk {

class ES2ShaderProgram : public ShaderProgram {
 public:
  enum class Attribute { Position, Normal, TexCoords, Color, BoneValues, BoneWeights, Count };

  ~ES2ShaderProgram() override = default;
  /// The attribute's location in the program, or -1 when the program has none.
  virtual int getAttributeLocation(Attribute attribute) const = 0;
};

/// The location of an attribute in any program: -1 for null or for a program
/// that is not an ES2ShaderProgram.
int attributeLocationOf(const ShaderProgram* program, ES2ShaderProgram::Attribute attribute);

}  // namespace Vesk
