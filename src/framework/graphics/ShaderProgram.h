#pragma once
// ShaderProgram: the renderers' hook for programmable pipelines. The render
// state can request a program; the fixed-function renderer binds it and hands it
// its matrices. Nothing in the game creates one, so the requested program stays
// null and every program step does nothing.

namespace Vesk {

struct Matrix4x4;

class ShaderProgram {
 public:
  /// Matrix uniforms a program may take, in table order.
  enum class MatrixEntry { ModelView, Projection, ModelViewProjection, Normal, ProjectionRows, Count };

  virtual ~ShaderProgram() = default;
  /// Called every draw while the program is applied.
  virtual void onDraw() = 0;
  virtual void bind() = 0;
  virtual void unbind() = 0;
  /// True when the program takes the given matrix.
  virtual bool hasMatrix(MatrixEntry entry) const = 0;
  virtual void setMatrix(MatrixEntry entry, const Matrix4x4& m) = 0;
  /// True when the program takes a matrix palette (skinning).
  virtual bool hasMatrixPalette() const = 0;
  virtual void setMatrixPalette(int count, const Matrix4x4* matrices) = 0;
};

}  // namespace Vesk
