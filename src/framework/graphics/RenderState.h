#pragma once
// The render-state block: what drawing code wants GL to hold (requested) and
// what was last sent to GL (applied). There is one pair for the whole process,
// shared by every renderer and by the engine's graphics adapter. Drawing code
// writes the requested block; a renderer's commitState sends only the fields
// that differ from the applied block and then copies them there.
//
// Values are GL enums (Platform::GL constants); the lookup tables translate the
// engine's small indices into them.

#include <cstdint>

#include "platform/gl/GLFunctions.h"

namespace Vesk {

class Texture;
class ShaderProgram;
class TextureGraphic;
class IndexBuffer;
class VertexBuffer;

struct DepthStencilState {
  uint8_t depthTest = 0;
  uint8_t depthWrite = 1;
  uint32_t depthFunc = Platform::GL::kLequal;
  uint8_t stencilTest = 0;
  uint64_t stencilRef = 0;
  uint64_t stencilReadMask = ~uint64_t{0};
  uint64_t stencilWriteMask = ~uint64_t{0};
  uint32_t stencilFunc = Platform::GL::kAlways;
  uint32_t stencilFail = Platform::GL::kKeep;
  uint32_t depthFail = Platform::GL::kKeep;
  uint32_t depthPass = Platform::GL::kKeep;

  bool operator==(const DepthStencilState&) const = default;
};

struct CullState {
  /// kCullOff (culling disabled), or Platform::GL::kCcw / kCw.
  int32_t frontFace = -1;
  float polygonOffsetFactor = 0.0f;
  float polygonOffsetUnits = 0.0f;

  bool operator==(const CullState&) const = default;
};

struct BlendState {
  uint8_t enabled = 0;
  uint32_t src = Platform::GL::kOne;
  uint32_t dst = Platform::GL::kZero;
  uint32_t srcAlpha = Platform::GL::kOne;
  uint32_t dstAlpha = Platform::GL::kZero;
  uint32_t equation = Platform::GL::kFuncAdd;

  /// Blending on with the four factors (src, dst, srcAlpha, dstAlpha).
  void set(uint32_t s, uint32_t d, uint32_t sa, uint32_t da) {
    enabled = 1;
    src = s;
    dst = d;
    srcAlpha = sa;
    dstAlpha = da;
  }

  bool operator==(const BlendState&) const = default;
};

inline constexpr int32_t kCullOff = -1;
inline constexpr int kMaxTextureSlots = 32;
inline constexpr int kVertexBufferSlots = 32;

struct RenderStateBlock {
  Texture* textures[kMaxTextureSlots] = {};
  ShaderProgram* program = nullptr;
  DepthStencilState depthStencil;
  CullState cull;
  BlendState blend;
  /// The texture graphic being drawn into; null for the screen.
  TextureGraphic* renderTarget = nullptr;
  IndexBuffer* indexBuffer = nullptr;
  /// Vertex arrays in use: VertexBuffer declaration bits (VD_POSITIONS ...).
  uint64_t clientFlags = 0;
  VertexBuffer* vertexBuffers[kVertexBufferSlots] = {};
};

class RenderState final {
 public:
  RenderState() = delete;

  /// What drawing code wants GL to hold.
  static RenderStateBlock& requested() { return s_requested; }
  /// What was last sent to GL.
  static RenderStateBlock& applied() { return s_applied; }
  /// GL's texture units clamped to 2..32 (2 until the renderer set-up ran).
  static int maxTextureUnits() { return s_maxTextureUnits; }
  static void setMaxTextureUnits(int units);
  /// Both blocks back to their defaults (textures, buffers and program cleared).
  static void resetBlocks();

  // Lookup tables: index -> GL value.
  static constexpr uint32_t kCompareFunctions[8] = {
      Platform::GL::kNever,   Platform::GL::kLess,     Platform::GL::kEqual,  Platform::GL::kLequal,
      Platform::GL::kGreater, Platform::GL::kNotequal, Platform::GL::kGequal, Platform::GL::kAlways};
  static constexpr uint32_t kStencilOperations[8] = {
      Platform::GL::kKeep,     Platform::GL::kZero,     Platform::GL::kReplace, Platform::GL::kInvert,
      Platform::GL::kIncrWrap, Platform::GL::kDecrWrap, Platform::GL::kIncr,    Platform::GL::kDecr};
  static constexpr uint32_t kBlendFactors[11] = {Platform::GL::kZero,
                                                 Platform::GL::kOne,
                                                 Platform::GL::kSrcColor,
                                                 Platform::GL::kOneMinusSrcColor,
                                                 Platform::GL::kDstColor,
                                                 Platform::GL::kOneMinusDstColor,
                                                 Platform::GL::kSrcAlpha,
                                                 Platform::GL::kOneMinusSrcAlpha,
                                                 Platform::GL::kDstAlpha,
                                                 Platform::GL::kOneMinusDstAlpha,
                                                 Platform::GL::kSrcAlphaSaturate};
  static constexpr uint32_t kBlendEquations[5] = {Platform::GL::kFuncAdd, Platform::GL::kFuncSubtract,
                                                  Platform::GL::kFuncReverseSubtract, Platform::GL::kMin,
                                                  Platform::GL::kMax};
  static constexpr int32_t kFrontFaces[3] = {static_cast<int32_t>(Platform::GL::kCcw),
                                             static_cast<int32_t>(Platform::GL::kCw), kCullOff};
  static constexpr uint32_t kTexturePixelFormats[3] = {Platform::GL::kLuminance, Platform::GL::kRgb,
                                                       Platform::GL::kRgba};

 private:
  static inline RenderStateBlock s_requested{};
  static inline RenderStateBlock s_applied{};
  static inline int s_maxTextureUnits = 2;
};

}  // namespace Vesk
