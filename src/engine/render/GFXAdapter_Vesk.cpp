/*
 * Turns the engine's draw calls, render state, textures and buffers into calls on the Vesk
 * framework, and holds draws back so that several can go out as one. Setters write to the shared
 * block of requested render state, and a draw reads that block together with the adapter's
 * matrices and colours. Triangle draws can wait as merged mesh pieces, patch chunks or sprites; a
 * kind that starts collecting first flushes the others, which keeps the drawing order. CPU copies
 * of loaded vertices and indices let waiting draws be joined into one stream. From the same copies
 * planHiddenParts works out, near to far, which parts of elements nearer opaque ones cover, and
 * drawMeshElements later draws what is left.
 */
#include "engine/render/GFXAdapter_Vesk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/Camera.h"
#include "engine/render/OpaqueBands.h"
#include "engine/render/OpaqueRows.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexWriter.h"
#include "framework/device/DeviceMgr.h"
#include "framework/files/FileMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/IndexBuffer.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/graphics/RenderState.h"
#include "framework/graphics/Texture.h"
#include "framework/graphics/VertexBuffer.h"
#include "platform/Log.h"

namespace ORV {

namespace GL = Platform::GL;

namespace {

// The lock record of a mapped vertex buffer.
struct VertexLock {
  // The caller writes here between map and unmap; unmapVertexBuffer loads these bytes and frees
  // the record, so the pointer handed out ends there.
  std::unique_ptr<std::uint8_t[]> block;
  std::uint32_t offset = 0;
  // In bytes. unmapVertexBuffer divides it by the platform vertex size and drops a partial vertex
  // at the end: 100 bytes at 28 a vertex load 3 vertices.
  std::uint32_t size = 0;
  std::uint32_t flags = 0;
};

// Covers the colour channels; setBlendMode gives alpha the same two factors for every mode.
struct BlendPreset {
  std::uint32_t src;
  std::uint32_t dst;
  std::uint32_t equation;
};

// Presets 1..20; index 0 stands for every mode outside 1..20 (the alpha preset).
const BlendPreset kBlendPresets[21] = {
    {GL::kSrcAlpha, GL::kOneMinusSrcAlpha, GL::kFuncAdd},  // 0 / out of range
    {GL::kOne, GL::kZero, GL::kFuncAdd},                   // 1 (blending off)
    {GL::kSrcAlpha, GL::kOneMinusSrcAlpha, GL::kFuncAdd},  // 2
    {GL::kOne, GL::kOneMinusSrcAlpha, GL::kFuncAdd},       // 3
    {GL::kDstAlpha, GL::kOneMinusDstAlpha, GL::kFuncAdd},  // 4
    {GL::kDstAlpha, GL::kOne, GL::kFuncAdd},               // 5
    {GL::kOne, GL::kOne, GL::kFuncAdd},                    // 6
    {GL::kSrcAlpha, GL::kOne, GL::kFuncAdd},               // 7
    {GL::kSrcAlpha, GL::kOne, GL::kFuncReverseSubtract},   // 8
    {GL::kZero, GL::kOneMinusSrcColor, GL::kFuncAdd},      // 9
    {GL::kZero, GL::kSrcColor, GL::kFuncAdd},              // 10
    {GL::kZero, GL::kSrcAlpha, GL::kFuncAdd},              // 11
    {GL::kZero, GL::kOneMinusSrcAlpha, GL::kFuncAdd},      // 12
    {GL::kOneMinusSrcAlpha, GL::kSrcAlpha, GL::kFuncAdd},  // 13
    {GL::kOne, GL::kSrcAlpha, GL::kFuncAdd},               // 14
    {GL::kOneMinusDstAlpha, GL::kDstAlpha, GL::kFuncAdd},  // 15
    {GL::kOneMinusDstAlpha, GL::kOne, GL::kFuncAdd},       // 16
    {GL::kDstColor, GL::kSrcColor, GL::kFuncAdd},          // 17
    {GL::kDstAlpha, GL::kZero, GL::kFuncAdd},              // 18
    {GL::kOneMinusDstAlpha, GL::kZero, GL::kFuncAdd},      // 19
    {GL::kDstColor, GL::kZero, GL::kFuncAdd},              // 20
};

// Blend presets under which a texel of alpha 0 leaves the framebuffer as it was (the alpha
// preset, additive and subtractive by source alpha), and under which one of alpha 1 replaces it.
bool isClearInvisible(std::uint32_t mode) {
  // Mode 7 adds the source times its alpha and mode 8 subtracts it, so at alpha 0 both change
  // nothing. Mode 3 is absent because its source factor is one: a texel of alpha 0 would still add
  // its colour.
  return mode < 1 || mode > 20 || mode == 2 || mode == 7 || mode == 8;
}
// Mode 3 belongs here because at alpha 1 its destination factor, one minus source alpha, is 0.
// Mode 1 replaces too but is not listed: callers test for it themselves.
bool isOpaqueReplacing(std::uint32_t mode) { return mode < 1 || mode > 20 || mode == 2 || mode == 3; }

// Engine address modes to framework wrap values: 0 -> 0, 1 -> 2, 2 -> 1; others: unchanged (-1).
int wrapOf(std::uint32_t mode) {
  switch (mode) {
    case 0:
      return 0;
    case 1:
      return 2;
    case 2:
      return 1;
    default:
      return -1;
  }
}

// The framework takes its matrices transposed. Row 3 of the engine matrix ends up at out.m[3],
// out.m[7], out.m[11] and out.m[15].
Vesk::Matrix4x4 transposed(const Matrix44& m) {
  Vesk::Matrix4x4 out;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) out.m[i * 4 + j] = m.m[j][i];
  }
  return out;
}

// A null engine texture gives a null platform texture, so setTexture with null unbinds the stage.
Vesk::Texture* platformOf(Texture* texture) {
  return texture != nullptr ? texture->getPlatformTexture() : nullptr;
}

// The true layout of formats whose vertices carry more than the declared attributes: stride,
// colour offset, texture-coordinate offset.
struct WideLayout {
  std::uint32_t format;
  std::uint32_t stride;
  std::uint32_t colorOffset;
  std::uint32_t uvOffset;
};
// A row applies when both format and stride match the buffer's; otherwise the packed layout is
// kept, widened if the stride is larger. Values are bytes: in the first row the colour takes 12 to
// 15, and 16 to 19 are stepped over before the coordinates at 20.
constexpr WideLayout kWideLayouts[] = {
    {VertexFormat::kOverlay, 28, 12, 20},
    {VertexFormat::kAnimated, 64, 12, 16},
};

}  // namespace

// ============================================================================
// [SECTION] merged mesh draws: what they share and the CPU copies they read
// ============================================================================

struct GFXAdapter_Vesk::MergedDraws {
  // Marks a piece whose vertices are read from its buffer's copy. Zero could not serve as the
  // mark, since it is a valid position in `own`.
  static constexpr std::size_t kInBuffer = SIZE_MAX;
  // A range of one buffer's vertices, or of one index buffer's indices from the first; or count
  // vertices of the buffer's layout held in `own` from ownAt.
  struct Piece {
    // A bare pointer, so the piece has to be flushed before this buffer is reloaded or deleted;
    // flushMergedDrawsReading does that. For a piece held in `own` the buffer gives just the
    // layout.
    Vesk::VertexBuffer* vertices = nullptr;
    // Null when the vertices are taken in order from `first`. With indices, `first` is 0 and the
    // piece starts at the first index.
    Vesk::IndexBuffer* indices = nullptr;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    // A byte position rather than a pointer, because `own` can move in memory while it grows.
    std::size_t ownAt = kInBuffer;
  };
  // A streamed buffer for the vertices of one declaration, its attributes packed.
  struct Stream {
    // There is one stream for each combination of attributes met so far. It is kept until the
    // adapter goes and reloaded at each merged draw that needs it.
    std::uint32_t declaration = 0;
    std::unique_ptr<Vesk::VertexBuffer> buffer;
  };

  /// What was last loaded into each platform buffer (vertex or index), by its address.
  std::unordered_map<const void*, std::vector<std::uint8_t>> copies;
  /// Whether every vertex of a vertex buffer's copy has an alpha of one, once it has been asked.
  std::unordered_map<const void*, bool> opaqueColours;
  // In drawing order. The shared state below has a meaning while this list is not empty.
  std::vector<Piece> pieces;
  // The attributes of the stream: those of the pieces (colours when some have them, below).
  std::uint32_t declaration = 0;
  // The state the pieces share, taken when the first one came.
  Vesk::RenderStateBlock state;
  // Kept apart from the state block because wrap modes live on the texture object, where a later
  // element may change them while these pieces wait.
  Vesk::TextureParameters parameters;
  Matrix44 worldView;
  Matrix44 projection;
  Matrix44 textureMatrix;
  ColorRGBA multiplier;
  ColorRGBA blend;
  // Scratch space for building the stream; clearing it keeps its memory for the next flush.
  std::vector<std::uint8_t> vertices;
  // Vertices of cut elements, back to back. They are emptied together with the pieces that point
  // into them.
  std::vector<std::uint8_t> own;
  std::vector<Stream> streams;

  // Looks at vertices and indices alike, because reloading either would change what a waiting
  // piece draws.
  bool reads(const void* buffer) const {
    for (const Piece& piece : pieces) {
      if (piece.vertices == buffer || piece.indices == buffer) return true;
    }
    return false;
  }
};

// ============================================================================
// [SECTION] hidden parts: the plan of a main list
// ============================================================================

struct GFXAdapter_Vesk::HiddenParts {
  // A stretch of an element's rectangle (screen heights) that shows, whether every texel drawn
  // there is opaque, and the stretch of its width that shows there (screen x; NaN: all of it).
  struct Part {
    // Heights run from -1 at the bottom of the screen to 1 at the top, so on a screen 640 pixels
    // high one pixel is 2 / 640 = 0.003125.
    ScreenSpan span;
    bool isOpaque = false;
    ScreenSpan across = {NAN, NAN};
  };
  // The parts of an element that show (none: hidden) and its six vertices as loaded.
  struct Cut {
    // Converts between screen, mesh and texture coordinates, which drawPlannedParts needs to place
    // the vertices at a cut.
    FacingRect rect;
    std::vector<Part> parts;
    // Gives the attribute offsets and the vertex size when the parts are drawn, so the buffer has
    // to live until then.
    Vesk::VertexBuffer* layout = nullptr;
    // Stored in drawing order with the indices already resolved, so a cut element needs no index
    // buffer any more.
    std::vector<std::uint8_t> vertices;
  };

  // Keyed by the element's address: the element lists must not be reallocated between planning and
  // drawing. An element without an entry is drawn whole.
  std::unordered_map<const MeshElement*, Cut> cuts;
  // the elements looked at: one queued twice is drawn whole both times
  std::unordered_set<const MeshElement*> seen;
  // the bands covered by the elements looked at so far (all nearer than the next one)
  OpaqueBands bands;
  // A copy of bands for the element being cut, with its own clear rows added. Those rows show
  // nothing of this element but do not hide what lies behind it, so they must stay out of bands.
  OpaqueBands hiding;
  // the rows nearer opaque meshes cover, as far as the elements looked at so far go
  OpaqueRows rows;
  // Used twice, never at once: splitAcross fills it with stretches of width, and addOpaqueRows,
  // which runs after the cut is finished, with bands of height.
  std::vector<ScreenSpan> covered;
  // Collects the parts after the cut across the width and is then swapped into the element's list.
  std::vector<Part> split;
  std::vector<ScreenSpan> across, lastAcross;
  std::vector<ScreenSpan> shown;
  // The six vertices while drawPlannedParts moves them; started afresh from Cut::vertices for each
  // part.
  std::vector<std::uint8_t> part;

  // Appends part to out as the stretches of its width that no nearer mesh covers, run of rows
  // by run of rows (the rows of the screen); marginX: screen x kept drawn inside
  // either end of what is covered.
  void splitAcross(const Part& part, const FacingRect& rect, float marginX, std::vector<Part>& out);
};

// m_graphic may be null. The entry points that create platform objects or draw test for that and
// return early, so helpers such as pushMatrices can rely on it.
GFXAdapter_Vesk::GFXAdapter_Vesk()
    : m_graphic(Vesk::Graphic::getCurrentGraphic()),
      m_merged(std::make_unique<MergedDraws>()),
      m_hidden(std::make_unique<HiddenParts>()) {
  m_view = Matrix44::identity();
  m_projection = Matrix44::identity();
  m_worldViewProj = Matrix44::identity();
  m_worldView = Matrix44::identity();
  m_viewProj = Matrix44::identity();
  m_invViewProj = Matrix44::identity();
  m_viewRotProj = Matrix44::identity();
  m_invViewRotProj = Matrix44::identity();
  m_textureMatrix = Matrix44::identity();
}

GFXAdapter_Vesk::~GFXAdapter_Vesk() {
  // The platform buffers still registered go with the adapter: their records are freed by the
  // base destructor, which can no longer reach these overrides.
  for (GFXVertexBuffer* buffer : getBuffers().vertexBuffers) releasePlatformVertexBuffer(*buffer);
  for (GFXIndexBuffer* buffer : getBuffers().indexBuffers) releasePlatformIndexBuffer(*buffer);
  // Pieces that read a registered buffer were drawn when that buffer was released above. Clearing
  // the list makes sure nothing names a released buffer while the streams go.
  m_merged->pieces.clear();
  for (MergedDraws::Stream& stream : m_merged->streams) stream.buffer->release();
  if (m_spriteBuffer != nullptr) m_spriteBuffer->release();
  for (auto& buffer : m_patchBuffers) {
    if (buffer != nullptr) buffer->release();
  }
}

// ============================================================================
// [SECTION] state
// ============================================================================

void GFXAdapter_Vesk::setBlendMode(std::uint32_t mode, std::uint32_t premultiplied) {
  const BlendPreset& preset = kBlendPresets[mode >= 1 && mode <= 20 ? mode : 0];
  Vesk::BlendState& blend = Vesk::RenderState::requested().blend;
  // Mode 1 alone turns blending off; its factors are written all the same.
  blend.enabled = mode == 1 ? 0 : 1;
  blend.src = preset.src;
  blend.dst = preset.dst;
  // With factors one and zero the destination's alpha takes no part: under the add equation the
  // framebuffer simply gets the source's alpha.
  blend.srcAlpha = GL::kOne;
  blend.dstAlpha = GL::kZero;
  blend.equation = preset.equation;
  // A premultiplied colour already contains its alpha, and multiplying again would darken it: full
  // red at alpha 0.5 is stored as 0.5 and must add 0.5, where the source alpha factor would give
  // 0.25.
  if (premultiplied != 0 && (mode == 2 || mode == 7)) blend.src = GL::kOne;
}

void GFXAdapter_Vesk::setDepthWrite(bool on) {
  Vesk::RenderState::requested().depthStencil.depthWrite = on ? 1 : 0;
}

void GFXAdapter_Vesk::setDepthFunc(std::uint32_t function) {
  // Functions count from 1, so 1 reads entry 0 and 8 reads entry 7. Any other number leaves the
  // current function in place.
  if (function < 1 || function > 8) return;
  Vesk::RenderState::requested().depthStencil.depthFunc = Vesk::RenderState::kCompareFunctions[function - 1];
}

void GFXAdapter_Vesk::setDepthTest(bool on) {
  Vesk::RenderState::requested().depthStencil.depthTest = on ? 1 : 0;
}

// Turns depth on when the flag is set and otherwise changes nothing; switching it off is left to
// resetDepthState. planHiddenParts looks at the same flag and makes no plan while it is set.
void GFXAdapter_Vesk::applyDepthState(const DynamicMesh& /*mesh*/, std::uint32_t /*flag*/) {
  if (m_depthStateEnabled == 0) return;
  setDepthWrite(true);
  setDepthTest(true);
}

void GFXAdapter_Vesk::resetDepthState() {
  setDepthWrite(false);
  setDepthTest(false);
  setDepthFunc(8);
}

// Sprites wait in world space and take the view and projection that are current at their flush, so
// they have to go out before either matrix changes.
void GFXAdapter_Vesk::setTransform(std::uint32_t kind, const Matrix44& m) {
  flushDeferredDraws();
  if (kind == 0 || kind == 6) {
    m_view = m;
  } else if (kind == 1) {
    m_projection = m;
  } else if (kind == 2) {
    m_textureMatrix = m;
    // The texture matrix is not part of the combined matrices, so they need no update.
    return;
  } else {
    // Kinds other than 0, 1, 2 and 6 all set the world matrix.
    m_world = m;
  }
  updateCombinedMatrices();
}

void GFXAdapter_Vesk::setViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                  std::uint32_t height) {
  if (m_graphic != nullptr) {
    m_graphic->setViewport(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                           static_cast<int>(height));
  }
}

// Kinds 1 to 6 take extra state from applyMaterialExtras. The same range is tested wherever
// elements are joined, batched or cut, and keeps such materials out, so a new kind has to be
// considered in those places too.
void GFXAdapter_Vesk::setMaterial(const MeshMaterial& material) {
  setBlendMode(material.blendMode, 0);
  setTextureFromHandle(0, material.texture, 1);
  setTextureAddressModeUV(0, material.addressModeU, material.addressModeV);
  if (material.materialKind >= 1 && material.materialKind <= 6) applyMaterialExtras(material);
}

void GFXAdapter_Vesk::setTexture(std::uint32_t stage, Texture* texture, std::uint32_t flag) {
  bindTexture(stage, platformOf(texture), flag);
}

void GFXAdapter_Vesk::bindTexture(std::uint32_t stage, Vesk::Texture* texture, std::uint32_t /*flag*/) {
  // Address modes are kept for stages 0 to 3, so a higher stage is ignored.
  if (stage >= 4) return;
  Vesk::RenderState::requested().textures[stage] = texture;
  // Wrap values belong to the texture, not to the stage, so a newly bound texture has to be given
  // the modes of its stage.
  applyAddressModes();
}

void GFXAdapter_Vesk::setTextureAddressMode(std::uint32_t stage, std::uint32_t axis, std::uint32_t mode) {
  if (stage >= 4 || axis >= 2) return;
  // The mode is remembered for the stage and outlasts the texture bound now: bindTexture writes it
  // to the next one as well.
  m_addressModes[stage][axis] = mode;
  applyAddressModes();
}

// Reads the parameters, replaces the two wrap values and writes the whole set back, so the other
// settings survive. When one texture is bound to two stages the higher stage is written last and
// its modes win.
void GFXAdapter_Vesk::applyAddressModes() {
  for (int stage = 0; stage < 4; ++stage) {
    Vesk::Texture* texture = Vesk::RenderState::requested().textures[stage];
    if (texture == nullptr) continue;
    Vesk::TextureParameters parameters = texture->getParameters();
    const int wrapU = wrapOf(m_addressModes[stage][0]);
    const int wrapV = wrapOf(m_addressModes[stage][1]);
    if (wrapU >= 0) parameters.wrapS = static_cast<std::uint8_t>(wrapU);
    if (wrapV >= 0) parameters.wrapT = static_cast<std::uint8_t>(wrapV);
    texture->setParameters(parameters);
  }
}

// ============================================================================
// [SECTION] camera
// ============================================================================

void GFXAdapter_Vesk::setCamera(Camera* camera, float x, float y, float z) {
  // Without a camera nothing changes and the previous one stays current.
  if (camera == nullptr) return;
  flushDeferredDraws();
  m_currentCamera = camera;
  // A 2D camera gets a near plane at 1, whatever its own nearZ holds.
  const float nearZ = camera->is2D != 0 ? 1.0f : camera->nearZ;
  camera->setPosition(x, y, z);
  const Vector3 eye(x, y, z);
  // One unit along negative z, so the view looks straight down that axis with y up.
  const Vector3 target(x, y, z - 1.0f);
  m_world = Matrix44::identity();
  buildLookAtMatrix(m_view, eye, target, Vector3(0.0f, 1.0f, 0.0f));
  // A screen height of 0 would divide by zero, and the ratio then falls back to 1. A screen of 960
  // by 640 gives 1.5.
  const float aspect = getScreenHeight() != 0
                           ? static_cast<float>(getScreenWidth()) / static_cast<float>(getScreenHeight())
                           : 1.0f;
  buildPerspectiveMatrix(m_projection, camera->fovYRad, aspect, nearZ, camera->farZ);
  camera->lookAt = target;
  // The eye has to be stored before deriveFrustumPlanes runs, as the near plane is computed from
  // it.
  camera->eye = eye;
  updateCombinedMatrices();
  deriveFrustumPlanes();
}

// World units become pixels here: x covers 0 to the screen width and y 0 to its height. The
// current camera stays set, so deriveFrustumPlanes writes the planes of this flat projection into
// it.
void GFXAdapter_Vesk::begin2D() {
  flushDeferredDraws();
  m_world = Matrix44::identity();
  m_view = Matrix44::identity();
  buildOrthoMatrix(m_projection, 0.0f, static_cast<float>(getScreenWidth()), 0.0f,
                   static_cast<float>(getScreenHeight()), -1.0f, 1.0f);
  updateCombinedMatrices();
  deriveFrustumPlanes();
}

// Takes the planes from sums and differences of the matrix columns, with normals pointing
// outwards: a point p is inside a plane when normal.dot(p) is at most value. For the left side, x
// + w >= 0 in clip space becomes -(c0 + c3).dot(p) <= m[3][0] + m[3][3]. Without a current camera
// there is nowhere to store them.
void GFXAdapter_Vesk::deriveFrustumPlanes() {
  if (m_currentCamera == nullptr) return;
  const Matrix44& m = m_worldViewProj;
  const auto column = [&m](int j) { return Vector3(m.m[0][j], m.m[1][j], m.m[2][j]); };
  const Vector3 c0 = column(0), c1 = column(1), c2 = column(2), c3 = column(3);
  // The order has to match the camera's own numbering: Camera::kNear picks an entry here, and the
  // five are copied over by index.
  FrustumPlane planes[5] = {
      {-(c0 + c3), m.m[3][0] + m.m[3][3]},  // left
      {c0 - c3, m.m[3][3] - m.m[3][0]},     // right
      {c1 - c3, m.m[3][3] - m.m[3][1]},     // top
      {-(c1 + c3), m.m[3][1] + m.m[3][3]},  // bottom
      {-c2, m.m[3][2]},                     // near
  };
  // Dividing normal and value by the same length leaves the plane where it is and turns the value
  // into a distance. A normal of length 0 gives a default plane instead of a division by zero.
  for (FrustumPlane& plane : planes) {
    const float length = plane.normal.length();
    plane =
        length > 0.0f ? FrustumPlane{plane.normal * (1.0f / length), plane.value / length} : FrustumPlane{};
  }
  // The near plane passes through the eye.
  planes[Camera::kNear].value = planes[Camera::kNear].normal.dot(m_currentCamera->eye);
  for (int i = 0; i < 5; ++i) m_currentCamera->planes[i] = planes[i];
}

// ============================================================================
// [SECTION] textures
// ============================================================================

std::uint32_t GFXAdapter_Vesk::loadTexture(Texture* texture, const char* path, std::uint32_t /*extra*/) {
  // The result is 1 on every path. Whether there is a picture shows in the texture, which gets its
  // platform texture just before the last return.
  if (texture == nullptr || m_graphic == nullptr) return 1;
  std::string file = path;
  // Swaps the last three characters, so "rock.png" becomes "rock.pvr"; this expects an extension
  // of three letters. A name shorter than three characters is kept as it is.
  std::string compressed = file.size() >= 3 ? file.substr(0, file.size() - 3) + "pvr" : file;
  // Without a device manager (tools, tests) there is no PVRTC.
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::findSingleton();
  Vesk::Texture* platform = nullptr;
  if (device != nullptr && device->isPVRTCSupported() &&
      Vesk::FileMgr::getOrCreateSingleton()->exists(compressed)) {
    platform = m_graphic->createTexture(compressed);
    // The load options record the choice: [1] is 2 for the compressed file, while the plain one
    // sets both [0] and [1] to 1.
    texture->loadOptions[1] = 2;
  } else {
    platform = m_graphic->createTexture(file);
    texture->loadOptions[0] = 1;
    texture->loadOptions[1] = 1;
  }
  if (platform == nullptr) return 1;
  // A file that cannot be used loads the framework's 1 x 1 placeholder (logged with its name).
  platform->load();
  texture->setPlatformTexture(platform, platform->getWidth(), platform->getHeight());
  return 1;
}

void GFXAdapter_Vesk::releaseTexture(Texture* texture) {
  if (texture == nullptr || texture->getPlatformTexture() == nullptr) return;
  Vesk::Texture* platform = texture->getPlatformTexture();
  // Waiting sprites, pieces and patches may still name this texture, so they are drawn while it
  // exists.
  flushDeferredDraws();
  // Nothing may keep requesting a texture that is about to be deleted.
  for (Vesk::Texture*& bound : Vesk::RenderState::requested().textures) {
    if (bound == platform) bound = nullptr;
  }
  platform->release();
  delete platform;
  // The engine texture keeps its size although its picture is gone. With the pointer null, a
  // second release returns at the first check.
  texture->setPlatformTexture(nullptr, texture->getWidth(), texture->getHeight());
}

// ============================================================================
// [SECTION] buffers
// ============================================================================

std::uint32_t GFXAdapter_Vesk::declarationOf(std::uint32_t format) {
  // The low four bits of the format choose the attributes: 7 gives positions, byte colours and
  // texture coordinates. Other bits are ignored, and a format with none of the four gives 0, for
  // which no buffer is made.
  std::uint32_t declaration = 0;
  if ((format & 1u) != 0) declaration |= Vesk::VD_POSITIONS;
  if ((format & 2u) != 0) declaration |= Vesk::VD_COLORS_4U8;
  if ((format & 4u) != 0) declaration |= Vesk::VD_TEXCOORDS;
  if ((format & 8u) != 0) declaration |= Vesk::VD_NORMALS;
  return declaration;
}

void GFXAdapter_Vesk::createPlatformVertexBuffer(GFXVertexBuffer& buffer) {
  const std::uint32_t declaration = declarationOf(buffer.format);
  // A buffer that leaves here without a platform buffer is skipped by drawWith and uploadVertices.
  if (m_graphic == nullptr || declaration == 0) {
    if (declaration == 0) {
      Platform::logLine("RENDER", "vertex format 0x%x declares no attribute: no buffer made", buffer.format);
    }
    return;
  }
  Vesk::VertexBuffer* platform = m_graphic->createVertexBuffer(declaration, Vesk::kUsageStatic);
  if (platform == nullptr) return;
  for (const WideLayout& layout : kWideLayouts) {
    if (layout.format == buffer.format && layout.stride == buffer.stride) {
      platform->setInterleavedLayout(layout.stride, layout.colorOffset, layout.uvOffset);
    }
  }
  // Positions, byte colours and coordinates take 12 + 4 + 8 = 24 bytes when packed. With a stride
  // of 32 the step becomes 32 and the last 8 bytes of each vertex are not read.
  if (platform->getVertexSize() < buffer.stride) {
    // Unknown extra attributes after the declared ones: keep the packed offsets, step by the stride.
    platform->setInterleavedLayout(buffer.stride, platform->getColorsOffset(),
                                   platform->getTexCoordsOffset());
  }
  buffer.platformBuffer = platform;
}

void GFXAdapter_Vesk::releasePlatformVertexBuffer(GFXVertexBuffer& buffer) {
  // A map that was never finished is dropped along with the bytes written to it.
  delete static_cast<VertexLock*>(buffer.pendingLock);
  buffer.pendingLock = nullptr;
  auto* platform = static_cast<Vesk::VertexBuffer*>(buffer.platformBuffer);
  if (platform == nullptr) return;
  // Pieces that read the buffer are drawn from its copy while both still exist, so this comes
  // before the erasing below.
  flushMergedDrawsReading(platform);
  // Both tables are keyed by address. A later buffer could be given the same address and would
  // then be taken to hold these old vertices.
  m_merged->copies.erase(platform);
  m_merged->opaqueColours.erase(platform);
  for (Vesk::VertexBuffer*& bound : Vesk::RenderState::requested().vertexBuffers) {
    if (bound == platform) bound = nullptr;
  }
  platform->release();
  delete platform;
  buffer.platformBuffer = nullptr;
}

void GFXAdapter_Vesk::mapVertexBuffer(GFXVertexBuffer& buffer, void*& out, std::uint32_t offset,
                                      std::uint32_t size, std::uint32_t flags) {
  // Mapping again before unmapping throws the first block away, and the pointer given out for it
  // is no longer valid.
  delete static_cast<VertexLock*>(buffer.pendingLock);
  // The block starts zeroed, so bytes the caller leaves alone are loaded as 0.
  auto* lock = new VertexLock{std::make_unique<std::uint8_t[]>(size), offset, size, flags};
  buffer.pendingLock = lock;
  out = lock->block.get();
}

void GFXAdapter_Vesk::unmapVertexBuffer(GFXVertexBuffer& buffer) {
  auto* lock = static_cast<VertexLock*>(buffer.pendingLock);
  if (lock == nullptr) return;
  auto* platform = static_cast<Vesk::VertexBuffer*>(buffer.platformBuffer);
  // The size test also protects the division below.
  if (platform != nullptr && platform->getVertexSize() != 0) {
    // Waiting pieces read the CPU copy when they are flushed. They have to be drawn before
    // keepCopy replaces it, or they would show the new vertices.
    flushMergedDrawsReading(platform);
    const std::uint32_t count = lock->size / platform->getVertexSize();
    platform->load(count, lock->block.get());
    keepCopy(platform, lock->block.get(), std::size_t(count) * platform->getVertexSize());
  }
  delete lock;
  buffer.pendingLock = nullptr;
}

// data must hold count vertices of the platform buffer's vertex size, since keepCopy reads exactly
// that many bytes from it.
void GFXAdapter_Vesk::uploadVertices(GFXVertexBuffer& buffer, const void* data, std::uint32_t count) {
  auto* platform = static_cast<Vesk::VertexBuffer*>(buffer.platformBuffer);
  if (platform == nullptr || count == 0) return;
  flushMergedDrawsReading(platform);
  platform->load(count, data);
  keepCopy(platform, data, std::size_t(count) * platform->getVertexSize());
}

void GFXAdapter_Vesk::createPlatformIndexBuffer(GFXIndexBuffer& buffer) {
  if (m_graphic == nullptr) return;
  // The primitive type is stated here because drawNow passes none along with an indexed draw.
  buffer.platformBuffer =
      m_graphic->createIndexBuffer(Vesk::PrimitiveType::kTriangleList, Vesk::kUsageStatic);
}

void GFXAdapter_Vesk::releasePlatformIndexBuffer(GFXIndexBuffer& buffer) {
  // The patch batch holds the engine's index buffer, not the platform one, so the check for merged
  // pieces further down would not find it.
  if (m_patchBatch.indices == &buffer) flushPatchBatch();
  auto* platform = static_cast<Vesk::IndexBuffer*>(buffer.platformBuffer);
  if (platform == nullptr) return;
  flushMergedDrawsReading(platform);
  m_merged->copies.erase(platform);
  if (Vesk::RenderState::requested().indexBuffer == platform)
    Vesk::RenderState::requested().indexBuffer = nullptr;
  platform->release();
  delete platform;
  buffer.platformBuffer = nullptr;
}

void GFXAdapter_Vesk::mapIndexBuffer(GFXIndexBuffer& buffer, std::uint16_t*& out) {
  delete[] buffer.cpuCopy;
  // Starts with zeros rather than the indices loaded before, so the caller has to write all of
  // them; one left out names vertex 0.
  buffer.cpuCopy = new std::uint16_t[buffer.indexCount]();
  out = buffer.cpuCopy;
}

void GFXAdapter_Vesk::unmapIndexBuffer(GFXIndexBuffer& buffer) {
  // There is nothing to load when the buffer was not mapped, or was unmapped already.
  if (buffer.cpuCopy == nullptr) return;
  if (auto* platform = static_cast<Vesk::IndexBuffer*>(buffer.platformBuffer)) {
    // Same order as for vertices: pieces reading the old indices are drawn before the copy
    // changes.
    flushMergedDrawsReading(platform);
    platform->load(buffer.indexCount, buffer.cpuCopy);
    keepCopy(platform, buffer.cpuCopy, std::size_t(buffer.indexCount) * sizeof(std::uint16_t));
  }
  delete[] buffer.cpuCopy;
  buffer.cpuCopy = nullptr;
}

// ============================================================================
// [SECTION] drawing
// ============================================================================

void GFXAdapter_Vesk::pushMatrices() {
  // World and view go over as one product, so m_worldView has to be up to date before a draw.
  m_graphic->loadMatrix(transposed(m_worldView));
  m_graphic->setProjectionMatrix(transposed(m_projection));
  m_graphic->setTextureMatrix(transposed(m_textureMatrix));
}

// One effect at most is set. A blend colour with alpha above 0 wins; otherwise a multiplier with
// some channel below 1 modulates. With neither, the stage keeps the plain modulate mode that
// drawNow and flushSpriteBatch put back after drawing.
void GFXAdapter_Vesk::applyColorStage(const ColorRGBA& multiplier, const ColorRGBA& blend) {
  if (blend.a > 0.0f) {
    m_graphic->setTextureCombine(Vesk::TextureCombine::kConstantInterpolate,
                                 Vesk::ColorRGBA{blend.r, blend.g, blend.b, blend.a});
  } else if (multiplier.r < 1.0f || multiplier.g < 1.0f || multiplier.b < 1.0f) {
    m_graphic->setTextureCombine(Vesk::TextureCombine::kConstantModulate,
                                 Vesk::ColorRGBA{multiplier.r, multiplier.g, multiplier.b, multiplier.a});
  }
}

// count is in vertices, or in indices when there are some, and is turned into whole primitives. A
// count of 7 gives 3 lines, 6 strip lines, 5 strip triangles or 2 list triangles, the leftovers
// being ignored.
void GFXAdapter_Vesk::drawWith(std::uint32_t type, GFXVertexBuffer* buffer, GFXIndexBuffer* indices,
                               std::uint32_t first, std::uint32_t count) {
  if (m_graphic == nullptr || buffer == nullptr || count == 0 || buffer->platformBuffer == nullptr) return;
  if (indices != nullptr && indices->platformBuffer == nullptr) return;
  int frameworkType = Vesk::PrimitiveType::kTriangleList;
  std::uint32_t primitives = 0;
  switch (type) {
    case 0:
    case 6:
      return;
    case 1:
      frameworkType = Vesk::PrimitiveType::kLineList;
      primitives = count / 2;
      break;
    case 3:
      frameworkType = Vesk::PrimitiveType::kLineStrip;
      // Cannot wrap round, because a count of 0 was turned away at the top.
      primitives = count - 1;
      break;
    case 5:
      frameworkType = Vesk::PrimitiveType::kTriangleStrip;
      // The test keeps a count of 1 from wrapping round to a huge unsigned number.
      primitives = count >= 2 ? count - 2 : 0;
      break;
    default:
      primitives = count / 3;
      break;
  }
  if (primitives == 0) return;
  drawFromPlatform(frameworkType, static_cast<Vesk::VertexBuffer*>(buffer->platformBuffer),
                   indices != nullptr ? static_cast<Vesk::IndexBuffer*>(indices->platformBuffer) : nullptr,
                   first, primitives);
}

void GFXAdapter_Vesk::drawFromPlatform(std::uint32_t frameworkType, Vesk::VertexBuffer* platform,
                                       Vesk::IndexBuffer* indices, std::uint32_t first,
                                       std::uint32_t primitives) {
  // Triangle lists can be put end to end without changing a triangle, which a strip does not
  // allow, so just these are offered for merging. When deferMeshDraw accepts, it draws nothing
  // yet.
  if (frameworkType == Vesk::PrimitiveType::kTriangleList &&
      deferMeshDraw(platform, indices, first, primitives * 3))
    return;
  // This draw goes out now, so everything that was asked for earlier has to go first.
  flushDeferredDraws();
  drawNow(frameworkType, platform, indices, first, primitives);
}

// Fills in the requested state, draws, and takes buffers, flags and combine stage out again so
// that the next draw does not inherit them. It must not flush: flushMergedDraws calls it while its
// pieces are still listed.
void GFXAdapter_Vesk::drawNow(std::uint32_t frameworkType, Vesk::VertexBuffer* platform,
                              Vesk::IndexBuffer* indices, std::uint32_t first, std::uint32_t primitives) {
  const ColorRGBA& multiplier = getColorMultiplier();
  m_graphic->setColor(multiplier.r, multiplier.g, multiplier.b);
  m_graphic->setAlpha(multiplier.a);
  Vesk::RenderStateBlock& requested = Vesk::RenderState::requested();
  requested.vertexBuffers[0] = platform;
  requested.clientFlags |= platform->getVertexDecl();
  if (indices != nullptr) requested.indexBuffer = indices;
  pushMatrices();
  applyColorStage(multiplier, getColorBlend());
  if (indices != nullptr) {
    m_graphic->drawIndexedPrimitives(static_cast<int>(primitives));
  } else {
    m_graphic->drawPrimitives(static_cast<int>(frameworkType), static_cast<int>(first),
                              static_cast<int>(primitives));
  }
  m_graphic->setTextureCombine(Vesk::TextureCombine::kModulate, Vesk::ColorRGBA{});
  requested.vertexBuffers[0] = nullptr;
  requested.indexBuffer = nullptr;
  // The value is widened before the complement. A 32-bit complement would have zeros in its upper
  // half and clear the upper flags as well.
  requested.clientFlags &= ~std::uint64_t{platform->getVertexDecl()};
}

void GFXAdapter_Vesk::drawPrimitives(std::uint32_t type, GFXVertexBuffer* buffer, std::uint32_t first,
                                     std::uint32_t count) {
  drawWith(type, buffer, nullptr, first, count);
}

void GFXAdapter_Vesk::drawIndexedPrimitives(std::uint32_t type, GFXVertexBuffer* buffer,
                                            GFXIndexBuffer* indices, std::uint32_t count) {
  // Passed on, a null index buffer would make drawWith draw the vertices in plain order.
  if (indices == nullptr) return;
  // Never more indices than the buffer holds.
  if (count > indices->indexCount) count = indices->indexCount;
  drawWith(type, buffer, indices, 0, count);
}

namespace {

/// True when b draws straight on from a run ending at vertex end, under the same texture, blend,
/// address modes and plain material: one draw can take both.
bool continuesRun(const MeshElement& a, const MeshElement& b, std::uint32_t end, bool animateUV) {
  const MeshMaterial& m = a.material;
  const MeshMaterial& n = b.material;
  const bool isPlain = m.materialKind < 1 || m.materialKind > 6;
  // Each animated element has its own texture matrix, so neither may be animated. Without
  // animateUV the matrix is identity for both and the flags do not matter.
  const bool isStill = !animateUV || (m.uvAnim.flags == 0 && n.uvAnim.flags == 0);
  // A run that ends at vertex 12 takes an element with firstVertex 12 and count 6, and then ends
  // at 18. The count has to be a multiple of 3, or a leftover vertex would shift the corners of
  // all triangles after it.
  return b.indexBuffer == nullptr && b.firstVertex == end && b.count % 3 == 0 && n.texture == m.texture &&
         n.blendMode == m.blendMode && n.addressModeU == m.addressModeU && n.addressModeV == m.addressModeV &&
         n.materialKind == m.materialKind && isPlain && isStill;
}

}  // namespace

void GFXAdapter_Vesk::drawMeshElements(DynamicMesh& mesh, bool animateUV) {
  applyDepthState(mesh, 0);
  m_world = mesh.matrix;
  updateCombinedMatrices();
  GFXVertexBuffer* buffer = mesh.getDrawnBuffer();
  std::vector<MeshElement>& elements = mesh.elements;
  for (std::size_t i = 0; i < elements.size();) {
    MeshElement& element = elements[i++];
    // An element without a valid texture handle is skipped before its material touches any state.
    if (!element.material.texture.isValid()) continue;
    setMaterial(element.material);
    // An element whose texture cannot be bound is not drawn untextured by accident.
    Texture* texture = static_cast<Texture*>(element.material.texture.get());
    if (!texture->isKindOf(Texture::kClassId) || !texture->isDrawable()) continue;
    // an opaque texture under opaque vertices replaces what is behind it: blending would too
    if (isDrawnOpaque(mesh, element, *texture)) setBlendMode(1, 0);
    // The animation moves on as part of drawing: an element drawn twice is updated twice, and
    // drawMeshNoUVAnim leaves it where it is.
    if (animateUV && element.material.uvAnim.flags != 0) {
      element.material.uvAnim.update();
      setTextureMatrix(element.material.uvAnim.matrix);
    } else {
      m_textureMatrix = Matrix44::identity();
    }
    // Comes after the material is set, as the parts are drawn with the requested texture. An
    // element that is hidden altogether has an empty plan and also counts as drawn.
    if (drawPlannedParts(element)) continue;
    if (element.indexBuffer != nullptr) {
      drawIndexedPrimitives(GFXPrimitiveType::kTriangleList, buffer, element.indexBuffer, element.count);
      continue;
    }
    // The elements that carry its vertex range on with the same material go in the same draw.
    std::uint32_t count = element.count;
    // Starting from an incomplete triangle, the vertices of the next element would be grouped
    // wrongly, so such an element is drawn alone.
    if (count % 3 == 0) {
      // An element with a plan ends the run because it is drawn from its own cut vertices. Moving
      // i past the joined elements keeps the outer loop from drawing them again.
      while (i < elements.size() && !hasPlannedParts(elements[i]) &&
             continuesRun(element, elements[i], element.firstVertex + count, animateUV))
        count += elements[i++].count;
    }
    drawPrimitives(GFXPrimitiveType::kTriangleList, buffer, element.firstVertex, count);
  }
  // Stages 1 and 2 and the texture matrix are cleared so that they do not carry over from this
  // mesh to the next draw.
  bindTexture(1, nullptr, 1);
  bindTexture(2, nullptr, 1);
  m_textureMatrix = Matrix44::identity();
}

void GFXAdapter_Vesk::drawMesh(DynamicMesh& mesh, std::uint32_t /*flag*/) { drawMeshElements(mesh, true); }

void GFXAdapter_Vesk::drawMeshNoUVAnim(DynamicMesh& mesh, std::uint32_t /*flag*/) {
  drawMeshElements(mesh, false);
}

void GFXAdapter_Vesk::drawSprite(const SpriteParams& sprite) {
  // A colour whose top byte is 0 adds no sprite to the batch.
  if (m_graphic == nullptr || (sprite.color >> 24) == 0) return;
  // Patches and meshes asked for earlier must end up below this sprite, so they are drawn before
  // it starts to wait.
  flushPatchBatch();
  flushMergedDraws();
  Vesk::Texture* texture = Vesk::RenderState::requested().textures[0];
  // One batch holds sprites that share texture, blend preset and blend colour.
  if (!m_spriteBatch.empty() && (texture != m_batchTexture || sprite.blendMode != m_batchBlendMode ||
                                 !(getColorBlend() == m_batchColorBlend))) {
    flushDeferredDraws();
  }
  m_batchTexture = texture;
  m_batchBlendMode = sprite.blendMode;
  m_batchColorBlend = getColorBlend();

  // The corners are moved to world space right here. That is why sprites with different positions,
  // sizes, angles and colours can share one batch.
  Matrix44 world = Matrix44::translation(sprite.position.x, sprite.position.y, sprite.position.z);
  const float* a = sprite.angles;
  // When all three angles are within 1e-5 of 0 the translation alone is enough, and the sines and
  // products are saved.
  if (std::fabs(a[0]) > 1e-5f || std::fabs(a[1]) > 1e-5f || std::fabs(a[2]) > 1e-5f) {
    const float cx = std::cos(a[0]), sx = std::sin(a[0]);
    const float cy = std::cos(a[1]), sy = std::sin(a[1]);
    const float cz = std::cos(a[2]), sz = std::sin(a[2]);
    Matrix44 rx = Matrix44::identity(), ry = Matrix44::identity(), rz = Matrix44::identity();
    rx.m[1][1] = cx;
    rx.m[1][2] = sx;
    rx.m[2][1] = -sx;
    rx.m[2][2] = cx;
    ry.m[0][0] = cy;
    ry.m[0][2] = -sy;
    ry.m[2][0] = sy;
    ry.m[2][2] = cy;
    rz.m[0][0] = cz;
    rz.m[0][1] = sz;
    rz.m[1][0] = -sz;
    rz.m[1][1] = cz;
    Matrix44 rxy, rxyz;
    // The quad turns about x, then y, then z, and is moved last. Moving it first would swing it
    // round the world's origin instead of its own centre.
    multiplyMatrix4(rxy, rx, ry);
    multiplyMatrix4(rxyz, rxy, rz);
    multiplyMatrix4(world, rxyz,
                    Matrix44::translation(sprite.position.x, sprite.position.y, sprite.position.z));
  }
  // Half sizes, as the position is the centre: a sprite of 4 by 2 at (10, 5) covers x 8 to 12 and
  // y 4 to 6.
  const float hw = sprite.size.x * 0.5f;
  const float hh = sprite.size.y * 0.5f;
  // v = 1 on the lower edge, 0 on the upper one: the image stands upright in a y-up world.
  const float corners[4][4] = {
      {-hw, -hh, 0.0f, 1.0f}, {hw, -hh, 1.0f, 1.0f}, {hw, hh, 1.0f, 0.0f}, {-hw, hh, 0.0f, 0.0f}};
  SpriteVertex quad[4];
  for (int k = 0; k < 4; ++k) {
    float p[4];
    transformPoint4(world, corners[k][0], corners[k][1], 0.0f, p);
    quad[k] = {p[0], p[1], p[2], sprite.color, corners[k][2], corners[k][3]};
  }
  // Two triangles that share the diagonal from corner 0 to corner 2. The shared corners are
  // written twice, so the batch needs no index buffer.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int k : order) m_spriteBatch.push_back(quad[k]);
}

void GFXAdapter_Vesk::flushDeferredDraws() {
  // At most one of the three holds anything: each flushes the others before collecting.
  flushMergedDraws();
  flushPatchBatch();
  flushSpriteBatch();
}

void GFXAdapter_Vesk::flushSpriteBatch() {
  if (m_spriteBatch.empty() || m_graphic == nullptr) return;
  // Made at the first flush that has sprites and reused afterwards; the destructor releases it.
  if (m_spriteBuffer == nullptr) {
    m_spriteBuffer.reset(
        m_graphic->createVertexBuffer(declarationOf(VertexFormat::kColorUV), Vesk::kUsageDynamic));
  }
  m_spriteBuffer->load(m_spriteBatch.size(), m_spriteBatch.data());
  Vesk::RenderStateBlock& requested = Vesk::RenderState::requested();
  Vesk::Texture* bound = requested.textures[0];
  requested.textures[0] = m_batchTexture;
  // Premultiplied textures do not reach the engine: the framework straightens every image.
  setBlendMode(m_batchBlendMode, 0);
  const Matrix44 world = m_world;
  // The vertices are already in world space, so a world matrix would move them a second time. The
  // caller's matrix returns after the draw.
  m_world = Matrix44::identity();
  updateCombinedMatrices();
  // A sprite's colour is in its vertices. The general colour stays white, and the adapter's
  // current multiplier does not touch sprites.
  m_graphic->setColor(1.0f, 1.0f, 1.0f);
  m_graphic->setAlpha(1.0f);
  requested.vertexBuffers[0] = m_spriteBuffer.get();
  requested.clientFlags |= m_spriteBuffer->getVertexDecl();
  pushMatrices();
  applyColorStage(ColorRGBA::white(), m_batchColorBlend);
  m_graphic->drawPrimitives(Vesk::PrimitiveType::kTriangleList, 0,
                            static_cast<int>(m_spriteBatch.size() / 3));
  m_graphic->setTextureCombine(Vesk::TextureCombine::kModulate, Vesk::ColorRGBA{});
  requested.vertexBuffers[0] = nullptr;
  requested.clientFlags &= ~std::uint64_t{m_spriteBuffer->getVertexDecl()};
  requested.textures[0] = bound;
  m_world = world;
  updateCombinedMatrices();
  m_spriteBatch.clear();
}

// ============================================================================
// [SECTION] animated patches
// ============================================================================

bool GFXAdapter_Vesk::canBatchPatches(const DynamicMesh& chunk, const VertexWriter& writer,
                                      bool animateUV) const {
  // Chunks that fail one of these tests are drawn one by one by the base class. A batch shares one
  // material and one index buffer, hence the demand for exactly one element.
  if (m_graphic == nullptr || !isDrawingLists() || chunk.elements.size() != 1 || writer.getCount() == 0)
    return false;
  const std::uint32_t format = writer.getFormat();
  // flushPatchBatch keeps one stream for each of these two formats; a further format would need
  // its own.
  if (format != VertexFormat::kColorUV && format != VertexFormat::kUV) return false;
  const MeshElement& element = chunk.elements.front();
  const MeshMaterial& material = element.material;
  // The element must not ask for more indices than its buffer holds, since the batch adds these
  // counts up without looking again.
  if (element.indexBuffer == nullptr || element.indexBuffer->platformBuffer == nullptr ||
      element.count == 0 || element.count > element.indexBuffer->indexCount)
    return false;
  if ((material.materialKind >= 1 && material.materialKind <= 6) || (animateUV && material.uvAnim.flags != 0))
    return false;
  if (!material.texture.isValid()) return false;
  auto* texture = static_cast<Texture*>(material.texture.get());
  return texture->isKindOf(Texture::kClassId) && texture->isDrawable();
}

bool GFXAdapter_Vesk::joinsPatchBatch(const DynamicMesh& chunk, const VertexWriter& writer) const {
  const PatchBatch& batch = m_patchBatch;
  // An empty batch takes nothing, which sends its first chunk through the set-up in
  // drawPatchChunk.
  if (batch.vertices.empty()) return false;
  const MeshElement& element = chunk.elements.front();
  const MeshMaterial& material = element.material;
  // The whole batch is drawn from one index buffer, so its total has to fit: with 600 indices and
  // 540 taken, a chunk of 60 joins and one of 66 starts a new batch. The rest compares everything
  // the flush sets just once.
  return element.indexBuffer == batch.indices && writer.getFormat() == batch.format &&
         batch.indexCount + element.count <= batch.indices->indexCount &&
         material.texture == batch.material.texture && material.blendMode == batch.material.blendMode &&
         material.addressModeU == batch.material.addressModeU &&
         material.addressModeV == batch.material.addressModeV &&
         material.materialKind == batch.material.materialKind && chunk.matrix == batch.matrix &&
         getColorMultiplier() == batch.multiplier && getColorBlend() == batch.blend;
}

void GFXAdapter_Vesk::drawPatchChunk(VertexWriter& writer, bool animateUV) {
  DynamicMesh* chunk = writer.getMesh();
  if (chunk == nullptr || !canBatchPatches(*chunk, writer, animateUV)) {
    // The base class draws at once, so whatever waits has to be drawn before it.
    flushDeferredDraws();
    GFXAdapter::drawPatchChunk(writer, animateUV);
    return;
  }
  const MeshElement& element = chunk->elements.front();
  PatchBatch& batch = m_patchBatch;
  if (!joinsPatchBatch(*chunk, writer)) {
    // Draws the previous batch, which still needs its own fields, before they are overwritten
    // below.
    flushDeferredDraws();
    batch.material = element.material;
    batch.indices = element.indexBuffer;
    batch.firstChunk = chunk;
    batch.format = writer.getFormat();
    batch.stride = writer.getStride();
    batch.matrix = chunk->matrix;
    batch.multiplier = getColorMultiplier();
    batch.blend = getColorBlend();
  }
  // Each chunk's patches start at its first vertex: after the previous chunk's, the shared
  // indices of the patches that follow address them.
  const std::uint8_t* vertices = writer.getVertices();
  // The bytes are copied, so the writer may reuse its memory before the batch is drawn.
  batch.vertices.insert(batch.vertices.end(), vertices,
                        vertices + std::size_t(writer.getCount()) * batch.stride);
  // Indices are counted by the element and vertices by the writer, and the two must match. If a
  // patch had 4 vertices and 6 indices, a chunk of 10 patches would add 40 vertices and 60
  // indices; otherwise the next chunk's indices would miss its vertices.
  batch.indexCount += element.count;
}

void GFXAdapter_Vesk::flushPatchBatch() {
  PatchBatch& batch = m_patchBatch;
  if (batch.vertices.empty()) return;
  // One stream for each format, because the attributes of a vertex buffer are fixed when it is
  // made.
  std::unique_ptr<Vesk::VertexBuffer>& stream =
      m_patchBuffers[batch.format == VertexFormat::kColorUV ? 1 : 0];
  if (stream == nullptr) {
    stream.reset(m_graphic->createVertexBuffer(declarationOf(batch.format), Vesk::kUsageDynamic));
  }
  // Loading a count the buffer already holds room for rewrites it in place.
  stream->load(batch.vertices.size() / batch.stride, batch.vertices.data());
  const std::uint32_t count = batch.indexCount;
  // Emptied before the draw: drawFromPlatform flushes the deferred draws, which comes back into
  // this method and must find nothing to do.
  batch.vertices.clear();
  batch.indexCount = 0;

  // The batch is drawn in the middle of someone else's draw (a sprite's, a mesh's): what it
  // sets for itself is put back, or that draw would take the batch's texture or matrix.
  Vesk::RenderStateBlock& requested = Vesk::RenderState::requested();
  const Vesk::RenderStateBlock saved = requested;
  const Matrix44 world = m_world;
  const Matrix44 textureMatrix = m_textureMatrix;
  // The address modes are not part of the requested block, so they are saved apart. Stage 0 is
  // enough, as materials of kinds 1 to 6 never enter a batch.
  const std::uint32_t addressModes[2] = {m_addressModes[0][0], m_addressModes[0][1]};
  const ColorRGBA multiplier = getColorMultiplier();
  const ColorRGBA blend = getColorBlend();

  // The batch holds a plain pointer to its first chunk, so that mesh has to live until the flush.
  applyDepthState(*batch.firstChunk, 0);
  m_world = batch.matrix;
  updateCombinedMatrices();
  setMaterial(batch.material);
  m_textureMatrix = Matrix44::identity();
  setColorMultiplier(batch.multiplier);
  setColorBlend(batch.blend);
  // The stream has no entry in the CPU copies, so deferMeshDraw turns it down and it is drawn
  // here, while the batch's state is in place.
  drawFromPlatform(Vesk::PrimitiveType::kTriangleList, stream.get(),
                   static_cast<Vesk::IndexBuffer*>(batch.indices->platformBuffer), 0, count / 3);

  requested = saved;
  m_world = world;
  updateCombinedMatrices();
  m_textureMatrix = textureMatrix;
  m_addressModes[0][0] = addressModes[0];
  m_addressModes[0][1] = addressModes[1];
  setColorMultiplier(multiplier);
  setColorBlend(blend);
  // The emptied batch no longer names a texture.
  batch.material = MeshMaterial{};
}

// ============================================================================
// [SECTION] merged mesh draws
// ============================================================================

void GFXAdapter_Vesk::keepCopy(const void* buffer, const void* data, std::size_t bytes) {
  // Replaces the earlier copy as a whole and forgets what was known of its colours. The caller has
  // to flush the pieces that read the buffer first, because flushMergedDraws takes their vertices
  // from this copy.
  const auto* from = static_cast<const std::uint8_t*>(data);
  m_merged->copies[buffer].assign(from, from + bytes);
  m_merged->opaqueColours.erase(buffer);
}

// The answer is remembered until keepCopy or the buffer's release drops it. A buffer without a
// copy gives false, and that is not remembered, so a later load can change it. Vertices without a
// colour count as opaque.
bool GFXAdapter_Vesk::hasOpaqueColours(const Vesk::VertexBuffer& buffer) const {
  MergedDraws& merged = *m_merged;
  const auto known = merged.opaqueColours.find(&buffer);
  if (known != merged.opaqueColours.end()) return known->second;
  const auto copy = merged.copies.find(&buffer);
  if (copy == merged.copies.end()) return false;
  const std::uint32_t declaration = buffer.getVertexDecl();
  const std::size_t size = buffer.getVertexSize();
  bool isOpaque = size != 0;
  if (isOpaque && (declaration & (Vesk::VD_COLORS_4U8 | Vesk::VD_COLORS)) != 0) {
    const bool isBytes = (declaration & Vesk::VD_COLORS_4U8) != 0;
    // Alpha is the fourth component: byte 3 of four bytes, or byte 12 of four floats.
    const std::size_t alphaAt = buffer.getColorsOffset() + (isBytes ? 3 : 12);
    const std::vector<std::uint8_t>& bytes = copy->second;
    // Steps from alpha to alpha and stops at the first that is not full. The bound keeps the last
    // read inside the copy.
    for (std::size_t at = alphaAt; isOpaque && at + (isBytes ? 1 : 4) <= bytes.size(); at += size) {
      if (isBytes) {
        isOpaque = bytes[at] == 255;
      } else {
        float alpha = 0.0f;
        std::memcpy(&alpha, bytes.data() + at, sizeof(alpha));
        isOpaque = alpha >= 1.0f;
      }
    }
  }
  merged.opaqueColours[&buffer] = isOpaque;
  return isOpaque;
}

bool GFXAdapter_Vesk::isDrawnOpaque(const DynamicMesh& mesh, const MeshElement& element,
                                    Texture& texture) const {
  const MeshMaterial& material = element.material;
  // Tells whether blending can be switched off without a visible change. Mode 1 gives false
  // because it is off already; a multiplier alpha below 1 lets the background through.
  if (material.blendMode == 1 || !isOpaqueReplacing(material.blendMode) ||
      (material.materialKind >= 1 && material.materialKind <= 6) || getColorBlend().a > 0.0f ||
      getColorMultiplier().a < 1.0f)
    return false;
  return hasOpaqueTexels(mesh, texture);
}

bool GFXAdapter_Vesk::hasOpaqueTexels(const DynamicMesh& mesh, const Texture& texture) const {
  // a picture still being decoded is drawn blended rather than waited for
  const Vesk::Texture* platform = texture.getPlatformTexture();
  if (platform == nullptr || !platform->hasAlphaRowsAtHand()) return false;
  const Vesk::TextureAlphaRows rows = platform->getAlphaRows();
  // The opaque rows have to run from the first to the last: in a picture of 64 rows that is 0 to
  // 64. One row missing means that some texel may let the background through.
  if (rows.height == 0 || rows.opaqueFirst != 0 || rows.opaqueEnd != rows.height) return false;
  const GFXVertexBuffer* buffer = mesh.getDrawnBuffer();
  return buffer != nullptr && buffer->platformBuffer != nullptr &&
         hasOpaqueColours(*static_cast<const Vesk::VertexBuffer*>(buffer->platformBuffer));
}

// Draws all waiting pieces, not just those that read the buffer, since drawing some ahead of
// others would change the order.
void GFXAdapter_Vesk::flushMergedDrawsReading(const void* buffer) {
  if (m_merged->reads(buffer)) flushMergedDraws();
}

bool GFXAdapter_Vesk::sharesMergedState(const Vesk::VertexBuffer& buffer) const {
  const MergedDraws& merged = *m_merged;
  const Vesk::RenderStateBlock& want = Vesk::RenderState::requested();
  const Vesk::RenderStateBlock& had = merged.state;
  // the same attributes; where they lie in a vertex may differ (the stream packs them)
  if (buffer.getVertexDecl() != merged.declaration && !takesWhiteColours(buffer.getVertexDecl()))
    return false;
  if (!(want.blend == had.blend) || !(want.depthStencil == had.depthStencil) || !(want.cull == had.cull) ||
      want.renderTarget != had.renderTarget)
    return false;
  for (int unit = 0; unit < Vesk::RenderState::maxTextureUnits(); ++unit) {
    if (want.textures[unit] != had.textures[unit]) return false;
  }
  // the texture's wrap modes are set on the texture itself, draw by draw
  if (want.textures[0] != nullptr && !(want.textures[0]->getParameters() == merged.parameters)) return false;
  // Pieces are joined without transforming their vertices, so the matrices have to be equal: two
  // meshes in different places do not share a draw.
  return m_worldView == merged.worldView && m_projection == merged.projection &&
         m_textureMatrix == merged.textureMatrix && getColorMultiplier() == merged.multiplier &&
         getColorBlend() == merged.blend;
}

bool GFXAdapter_Vesk::deferMeshDraw(Vesk::VertexBuffer* platform, Vesk::IndexBuffer* indices,
                                    std::uint32_t first, std::uint32_t count) {
  MergedDraws& merged = *m_merged;
  // Waits only while lists are being drawn and no program is requested; otherwise false tells
  // drawFromPlatform to draw at once.
  if (!isDrawingLists() || Vesk::RenderState::requested().program != nullptr || count == 0) return false;
  const std::uint32_t vertexSize = platform->getVertexSize();
  const auto vertices = merged.copies.find(platform);
  // The stream is built from CPU copies, so a buffer that has none cannot be merged.
  if (vertexSize == 0 || vertices == merged.copies.end()) return false;
  const std::size_t vertexCount = vertices->second.size() / vertexSize;
  if (indices != nullptr) {
    const auto found = merged.copies.find(indices);
    if (found == merged.copies.end() || found->second.size() < std::size_t(count) * sizeof(std::uint16_t))
      return false;
    // An index past the vertices is GL's to refuse or not: such a draw is not copied.
    const auto* index = reinterpret_cast<const std::uint16_t*>(found->second.data());
    // Also protects flushMergedDraws, which follows each index into the copied vertices without
    // checking it again.
    for (std::uint32_t k = 0; k < count; ++k) {
      if (index[k] >= vertexCount) return false;
    }
  } else if (std::size_t(first) + count > vertexCount) {
    return false;
  }
  // Comes after the last check, because it may flush and start a new group. The piece has to be
  // added straight after it: the group's state counts only while there are pieces.
  joinMergedDraws(*platform);
  merged.pieces.push_back({platform, indices, indices != nullptr ? 0 : first, count});
  return true;
}

void GFXAdapter_Vesk::deferOwnVertices(Vesk::VertexBuffer* layout, const std::uint8_t* bytes,
                                       std::uint32_t count) {
  MergedDraws& merged = *m_merged;
  joinMergedDraws(*layout);
  // Read after joinMergedDraws, whose flush may have emptied `own`. With two cuts of 6 vertices at
  // 24 bytes already waiting, the new one starts at 288.
  const std::size_t at = merged.own.size();
  merged.own.insert(merged.own.end(), bytes, bytes + std::size_t(count) * layout->getVertexSize());
  merged.pieces.push_back({layout, nullptr, 0, count, at});
}

bool GFXAdapter_Vesk::takesWhiteColours(std::uint32_t declaration) const {
  // Without a colour array GL draws a vertex in the current colour, the multiplier: white, and
  // then nothing else tints the draw, is what a colour of four 255 bytes gives exactly.
  const MergedDraws& merged = *m_merged;
  const std::uint32_t withColours = declaration | Vesk::VD_COLORS_4U8;
  const ColorRGBA& multiplier = getColorMultiplier();
  // The values must be exactly 1: any tint would colour the vertices without colours but could not
  // be put into the white bytes that stand in for it.
  const bool isWhite = multiplier.r == 1.0f && multiplier.g == 1.0f && multiplier.b == 1.0f &&
                       multiplier.a == 1.0f && getColorBlend().a <= 0.0f;
  // Apart from byte colours the attributes have to agree: positions with coordinates join
  // positions with coordinates and byte colours, in either order. Float colours on either side
  // rule it out.
  return isWhite && (declaration & Vesk::VD_COLORS) == 0 && (merged.declaration & Vesk::VD_COLORS) == 0 &&
         withColours == (merged.declaration | Vesk::VD_COLORS_4U8);
}

void GFXAdapter_Vesk::joinMergedDraws(const Vesk::VertexBuffer& buffer) {
  MergedDraws& merged = *m_merged;
  if (!merged.pieces.empty() && sharesMergedState(buffer)) {
    // Can add byte colours to a group that began without them. The earlier pieces are then filled
    // with white at the flush.
    merged.declaration |= buffer.getVertexDecl();
  } else {
    // Sprites and patches that were asked for earlier go out here too, so they stay below this
    // draw.
    flushDeferredDraws();
    merged.declaration = buffer.getVertexDecl();
    const Vesk::RenderStateBlock& state = Vesk::RenderState::requested();
    merged.state = state;
    merged.parameters =
        state.textures[0] != nullptr ? state.textures[0]->getParameters() : Vesk::TextureParameters{};
    merged.worldView = m_worldView;
    merged.projection = m_projection;
    merged.textureMatrix = m_textureMatrix;
    merged.multiplier = getColorMultiplier();
    merged.blend = getColorBlend();
  }
}

void GFXAdapter_Vesk::flushMergedDraws() {
  MergedDraws& merged = *m_merged;
  if (merged.pieces.empty()) return;
  // The draws are made in the middle of another's (the one that did not join): its state is put
  // back afterwards, as the patch batch does.
  Vesk::RenderStateBlock& requested = Vesk::RenderState::requested();
  const Vesk::RenderStateBlock saved = requested;
  const Matrix44 worldView = m_worldView;
  const Matrix44 projection = m_projection;
  const Matrix44 textureMatrix = m_textureMatrix;
  const ColorRGBA multiplier = getColorMultiplier();
  const ColorRGBA blend = getColorBlend();
  // From here to the end of the draw the adapter stands as it did when the first piece came.
  requested = merged.state;
  Vesk::Texture* texture = requested.textures[0];
  const Vesk::TextureParameters parameters =
      texture != nullptr ? texture->getParameters() : Vesk::TextureParameters{};
  // The requested block holds just a pointer to the texture, so its wrap modes have to be put back
  // separately.
  if (texture != nullptr) texture->setParameters(merged.parameters);
  m_worldView = merged.worldView;
  m_projection = merged.projection;
  m_textureMatrix = merged.textureMatrix;
  setColorMultiplier(merged.multiplier);
  setColorBlend(merged.blend);

  // A single piece is drawn from its own buffer with its own indices, which saves the copying. Cut
  // vertices exist in no platform buffer and need the stream even when alone.
  if (merged.pieces.size() == 1 && merged.pieces.front().ownAt == MergedDraws::kInBuffer) {
    const MergedDraws::Piece& piece = merged.pieces.front();
    drawNow(Vesk::PrimitiveType::kTriangleList, piece.vertices, piece.indices, piece.first, piece.count / 3);
  } else {
    // Every piece as plain triangles, one after the other: the same triangles in the same order,
    // each vertex's attributes copied to where the stream's packed layout holds them (white where
    // a piece without colours joined pieces with them).
    const std::uint32_t declaration = merged.declaration;
    MergedDraws::Stream* stream = nullptr;
    for (MergedDraws::Stream& s : merged.streams) {
      if (s.declaration == declaration) stream = &s;
    }
    if (stream == nullptr) {
      merged.streams.push_back(
          {declaration, std::unique_ptr<Vesk::VertexBuffer>(
                            m_graphic->createVertexBuffer(declaration, Vesk::kUsageDynamic))});
      // Taken after push_back, which may move the list in memory.
      stream = &merged.streams.back();
    }
    const Vesk::VertexBuffer& to = *stream->buffer;
    const std::size_t size = to.getVertexSize();
    merged.vertices.clear();
    for (const MergedDraws::Piece& piece : merged.pieces) {
      const Vesk::VertexBuffer& from = *piece.vertices;
      const bool isOwn = piece.ownAt != MergedDraws::kInBuffer;
      // The copy is still what it was when the piece was added, as each reload or release first
      // flushes the pieces that read it.
      const std::uint8_t* source =
          isOwn ? merged.own.data() + piece.ownAt : merged.copies[piece.vertices].data();
      // (attribute, source offset, stream offset, bytes)
      struct Field {
        std::uint32_t bit;
        std::uint32_t fromOffset;
        std::uint32_t toOffset;
        std::uint32_t bytes;
      };
      // Float colours and byte colours share one offset but differ in size, 16 bytes against 4;
      // the declaration bits decide which entry is copied.
      const Field fields[] = {
          {Vesk::VD_POSITIONS, from.getPositionsOffset(), to.getPositionsOffset(), 12},
          {Vesk::VD_NORMALS, from.getNormalsOffset(), to.getNormalsOffset(), 12},
          {Vesk::VD_COLORS, from.getColorsOffset(), to.getColorsOffset(), 16},
          {Vesk::VD_COLORS_4U8, from.getColorsOffset(), to.getColorsOffset(), 4},
          {Vesk::VD_TEXCOORDS, from.getTexCoordsOffset(), to.getTexCoordsOffset(), 8},
      };
      const std::uint32_t fromDeclaration = from.getVertexDecl();
      const bool isWhite =
          (declaration & Vesk::VD_COLORS_4U8) != 0 && (fromDeclaration & Vesk::VD_COLORS_4U8) == 0;
      const std::size_t fromSize = from.getVertexSize();
      const auto* index = !isOwn && piece.indices != nullptr
                              ? reinterpret_cast<const std::uint16_t*>(merged.copies[piece.indices].data())
                              : nullptr;
      const std::size_t at = merged.vertices.size();
      merged.vertices.resize(at + std::size_t(piece.count) * size);
      for (std::uint32_t k = 0; k < piece.count; ++k) {
        // Without indices, a piece with first 12 and vertices of 28 bytes reads k = 2 at byte 14 *
        // 28 = 392. For cut vertices first is 0, as source already points at them.
        const std::uint8_t* vertex =
            source + std::size_t(index != nullptr ? index[k] : piece.first + k) * fromSize;
        std::uint8_t* out = merged.vertices.data() + at + std::size_t(k) * size;
        for (const Field& field : fields) {
          if ((declaration & field.bit) != 0 && (fromDeclaration & field.bit) != 0)
            std::memcpy(out + field.toOffset, vertex + field.fromOffset, field.bytes);
        }
        // Four 0xFF bytes are opaque white, which leaves the texture's colour unchanged.
        // takesWhiteColours admitted the piece because it would look the same.
        if (isWhite) std::memset(out + to.getColorsOffset(), 0xFF, 4);
      }
    }
    const std::size_t count = merged.vertices.size() / size;
    stream->buffer->load(count, merged.vertices.data());
    // Each piece holds whole triangles, as deferMeshDraw is given multiples of 3 and cut elements
    // bring 6 vertices, so count divides by 3 without a rest.
    drawNow(Vesk::PrimitiveType::kTriangleList, stream->buffer.get(), nullptr, 0,
            static_cast<std::uint32_t>(count / 3));
  }
  merged.pieces.clear();
  merged.own.clear();

  // Uses the pointer kept from above: requested is about to name the caller's texture, which can
  // be another one.
  if (texture != nullptr) texture->setParameters(parameters);
  requested = saved;
  m_worldView = worldView;
  m_projection = projection;
  m_textureMatrix = textureMatrix;
  setColorMultiplier(multiplier);
  setColorBlend(blend);
}

// ============================================================================
// [SECTION] hidden parts
// ============================================================================

namespace {

// Screen pixels kept drawn on either side of a band a nearer rectangle covers: the edges of
// the two are rasterised apart.
constexpr float kBandMarginPixels = 2.0f;

}  // namespace

void GFXAdapter_Vesk::planHiddenParts(const GFXPrimitive* const* sorted, std::uint32_t count) {
  HiddenParts& hidden = *m_hidden;
  // The old plan goes first, even when no new one is made, so that no element is drawn from cuts
  // of an earlier list.
  hidden.cuts.clear();
  hidden.seen.clear();
  hidden.bands.clear();
  // with depth in play the order of drawing is not what decides what shows
  if (sorted == nullptr || m_graphic == nullptr || m_depthStateEnabled != 0 || getScreenHeight() == 0) return;
  hidden.rows.reset(getScreenHeight());
  // near to far: each element is cut by the bands of those drawn after it
  for (std::uint32_t i = count; i-- > 0;) {
    const GFXPrimitive& record = *sorted[i];
    // Other kinds of primitive are passed over: they are not cut and do not cover anything.
    if (record.kind != GFXPrimitiveKind::kMesh) continue;
    const auto& mesh = *static_cast<const DynamicMesh*>(record.object);
    Matrix44 worldViewProj;
    // Uses the view and projection of this moment, so the list has to be drawn with the same
    // camera.
    multiplyMatrix4(worldViewProj, mesh.matrix, m_viewProj);
    // The elements of a mesh are drawn first to last, so the last one lies on top and is looked at
    // first.
    for (std::size_t k = mesh.elements.size(); k-- > 0;) planElement(mesh, mesh.elements[k], worldViewProj);
  }
}

void GFXAdapter_Vesk::planElement(const DynamicMesh& mesh, const MeshElement& element,
                                  const Matrix44& worldViewProj) {
  // A plan is stored for the element, not for one of its draws, and could not fit two places in
  // the order. The second meeting takes the first cut back and adds no cover again.
  if (!m_hidden->seen.insert(&element).second) {
    m_hidden->cuts.erase(&element);
    return;
  }
  planCut(mesh, element, worldViewProj);
  // what it covers hides only what is drawn before it, so it is added once it is cut itself
  if (isPlannedOpaque(mesh, element)) addOpaqueRows(mesh, element, worldViewProj);
}

void GFXAdapter_Vesk::planCut(const DynamicMesh& mesh, const MeshElement& element,
                              const Matrix44& worldViewProj) {
  const MeshMaterial& material = element.material;
  // Two triangles with texture coordinates that stay put are what can be cut. Every early return
  // in this method stores no cut, which means the element is drawn whole.
  if (element.count != 6 || !material.texture.isValid() || material.uvAnim.flags != 0 ||
      (material.materialKind >= 1 && material.materialKind <= 6))
    return;
  auto* texture = static_cast<Texture*>(material.texture.get());
  if (!texture->isKindOf(Texture::kClassId) || !texture->isDrawable()) return;
  GFXVertexBuffer* buffer = mesh.getDrawnBuffer();
  if (buffer == nullptr || buffer->platformBuffer == nullptr) return;
  auto* layout = static_cast<Vesk::VertexBuffer*>(buffer->platformBuffer);
  const std::uint32_t declaration = layout->getVertexDecl();
  const std::size_t size = layout->getVertexSize();
  if ((declaration & Vesk::VD_POSITIONS) == 0 || (declaration & Vesk::VD_TEXCOORDS) == 0 || size == 0) return;
  const auto vertices = m_merged->copies.find(layout);
  if (vertices == m_merged->copies.end()) return;
  const std::size_t vertexCount = vertices->second.size() / size;
  std::uint32_t at[6];
  if (element.indexBuffer != nullptr) {
    const auto indices = m_merged->copies.find(element.indexBuffer->platformBuffer);
    if (element.indexBuffer->indexCount < 6 || indices == m_merged->copies.end() ||
        indices->second.size() < 6 * sizeof(std::uint16_t))
      return;
    const auto* index = reinterpret_cast<const std::uint16_t*>(indices->second.data());
    for (int k = 0; k < 6; ++k) at[k] = index[k];
  } else {
    for (int k = 0; k < 6; ++k) at[k] = element.firstVertex + std::uint32_t(k);
  }
  float positions[6][3], uvs[6][2];
  bool isAlphaOne = true;
  HiddenParts::Cut cut;
  cut.layout = layout;
  cut.vertices.resize(6 * size);
  for (int k = 0; k < 6; ++k) {
    // An index past the copied vertices gives up the cut before anything is read.
    if (at[k] >= vertexCount) return;
    const std::uint8_t* vertex = vertices->second.data() + std::size_t(at[k]) * size;
    std::memcpy(cut.vertices.data() + std::size_t(k) * size, vertex, size);
    std::memcpy(positions[k], vertex + layout->getPositionsOffset(), sizeof(positions[k]));
    std::memcpy(uvs[k], vertex + layout->getTexCoordsOffset(), sizeof(uvs[k]));
    if ((declaration & Vesk::VD_COLORS_4U8) != 0) {
      isAlphaOne = isAlphaOne && vertex[layout->getColorsOffset() + 3] == 255;
    } else if ((declaration & Vesk::VD_COLORS) != 0) {
      float alpha = 0.0f;
      std::memcpy(&alpha, vertex + layout->getColorsOffset() + 12, sizeof(alpha));
      isAlphaOne = isAlphaOne && alpha >= 1.0f;
    }
  }
  FacingRect& rect = cut.rect;
  if (!findFacingRect(positions, uvs, worldViewProj, rect)) return;

  // The texture's clear and opaque rows, as screen heights, while one copy of the texture spans
  // the rectangle's height; kept off their ends by the rows that filtering (mipmaps with it) mixes.
  const Vesk::TextureAlphaRows rows = texture->getPlatformTexture()->getAlphaRows();
  // The height of one pixel in screen units, as the screen runs from -1 to 1.
  const float pixel = 2.0f / float(getScreenHeight());
  const float height = rect.screenTop - rect.screenBottom;
  const bool isOneCopy = rows.height > 0 && rect.topV != rect.bottomV &&
                         std::min(rect.topV, rect.bottomV) >= 0.0f &&
                         std::max(rect.topV, rect.bottomV) <= 1.0f;
  const float texelsPerPixel = std::fabs(rect.topV - rect.bottomV) * float(rows.height) * pixel / height;
  // At least 8 texture rows, and more when the texture is shrunk: 1024 rows over 256 pixels are 4
  // to a pixel and give a margin of 32.
  const float margin = std::ceil(8.0f * std::max(1.0f, texelsPerPixel));
  const auto bandOf = [&](std::uint32_t first, std::uint32_t end) {
    // Rows 100 to 400 of 512 with a margin of 8 give v from 108 / 512 to 392 / 512. A band with
    // nothing left between its margins gives the default span.
    const float v0 = (float(first) + margin) / float(rows.height);
    const float v1 = (float(end) - margin) / float(rows.height);
    if (!isOneCopy || !(v0 < v1)) return ScreenSpan{};
    // v may grow upwards or downwards on the screen, so the two heights are sorted before they are
    // held to the rectangle.
    const float y0 = rect.screenYAt(v0), y1 = rect.screenYAt(v1);
    return ScreenSpan{std::max(std::min(y0, y1), rect.screenBottom),
                      std::min(std::max(y0, y1), rect.screenTop)};
  };
  // Only a layer across the whole screen is worth more draws for its clear and opaque rows.
  const bool isLayer = rect.screenLeft <= -1.0f && rect.screenRight >= 1.0f;
  const std::uint32_t mode = material.blendMode;
  const bool isTinted = mesh.colorBlend.a > 0.0f;
  ScreenSpan opaque;
  if (mode == 1) {
    // Without blending the whole rectangle replaces what is behind it, whatever its texels hold.
    opaque = {rect.screenBottom, rect.screenTop};
  } else if (isLayer && isOpaqueReplacing(mode) && isAlphaOne && !isTinted &&
             mesh.colorMultiplier.a >= 1.0f) {
    opaque = bandOf(rows.opaqueFirst, rows.opaqueEnd);
  }

  HiddenParts& hidden = *m_hidden;
  hidden.hiding = hidden.bands;
  if (isLayer && isClearInvisible(mode) && !isTinted)
    hidden.hiding.add(bandOf(rows.clearFirst, rows.clearEnd));
  hidden.shown.clear();
  // Fills the list with the heights that nothing hides. When there are none, the element ends up
  // with no parts and is not drawn.
  hidden.hiding.uncovered({rect.screenBottom, rect.screenTop}, hidden.shown);
  // each shown stretch in up to three parts: below, inside and above the opaque band
  for (const ScreenSpan& span : hidden.shown) {
    // For a span of -1 to 1 and an opaque band of -0.5 to 0.25 the parts are -1 to -0.5 blended,
    // -0.5 to 0.25 opaque and 0.25 to 1 blended. Clamping makes a band outside the span empty.
    const float low = std::clamp(opaque.low, span.low, span.high);
    const float high = std::clamp(opaque.high, span.low, span.high);
    // Mode 1 draws without blending anyway, so splitting off its opaque band would just add draws.
    const bool hasOpaque = mode != 1 && opaque.low < opaque.high && low < high;
    if (!hasOpaque) {
      cut.parts.push_back({span, false});
      continue;
    }
    if (span.low < low) cut.parts.push_back({{span.low, low}, false});
    cut.parts.push_back({{low, high}, true});
    if (high < span.high) cut.parts.push_back({{high, span.high}, false});
  }
  // what nearer meshes cover of only part of the screen's width is left out of a layer as well
  if (isLayer && !hidden.rows.isEmpty() && rect.hasEdgeU) {
    hidden.split.clear();
    // Two pixels in screen units: on a width of 960 that is 4 / 960, about 0.0042. A width of 0 is
    // raised to 1 to keep the division valid.
    const float marginX = kBandMarginPixels * 2.0f / float(std::max<std::uint32_t>(getScreenWidth(), 1));
    for (const HiddenParts::Part& part : cut.parts) hidden.splitAcross(part, rect, marginX, hidden.split);
    cut.parts.swap(hidden.split);
  }
  // One blended part with the original edges is the same as an ordinary draw. It gets no plan, so
  // the element can still join a run in drawMeshElements.
  const bool isWhole =
      cut.parts.size() == 1 && !cut.parts.front().isOpaque && std::isnan(cut.parts.front().across.low) &&
      cut.parts.front().span.low == rect.screenBottom && cut.parts.front().span.high == rect.screenTop;
  // A layer covers its opaque band for those behind it.
  if (isLayer)
    hidden.bands.add({opaque.low + kBandMarginPixels * pixel, opaque.high - kBandMarginPixels * pixel});
  // An entry without parts means hidden, while no entry means drawn whole, so the two must not be
  // mixed up.
  if (!isWhole) hidden.cuts[&element] = std::move(cut);
}

void GFXAdapter_Vesk::HiddenParts::splitAcross(const Part& part, const FacingRect& rect, float marginX,
                                               std::vector<Part>& out) {
  const float height = float(rows.height());
  // The rows exist for the screen alone, so the part is held to -1 to 1 before it is looked up in
  // them.
  const float low = std::max(part.span.low, -1.0f), high = std::min(part.span.high, 1.0f);
  const std::size_t start = out.size();
  // what lies off the screen stays whole
  if (part.span.low < low) out.push_back({{part.span.low, std::min(low, part.span.high)}, part.isOpaque});
  if (low < high) {
    // Rows count from the bottom. With 640 rows, a part from -0.5 to 0 covers rows 160 to 319: the
    // ceiling less one keeps a part that ends on a row's edge from taking in the next row.
    const auto first =
        std::uint32_t(std::clamp(std::floor((low + 1.0f) * height * 0.5f), 0.0f, height - 1.0f));
    const auto last =
        std::uint32_t(std::clamp(std::ceil((high + 1.0f) * height * 0.5f) - 1.0f, 0.0f, height - 1.0f));
    const std::size_t before = out.size();
    std::size_t lastFrom = out.size();
    // A sixteenth of the screen's width, which is 60 pixels out of 960.
    const float minWidth = 2.0f / 16.0f;
    lastAcross.clear();
    // in runs of rows: the stretches of its width no nearer mesh covers in every row of the run
    constexpr std::uint32_t kRun = 16;
    // Runs end at multiples of 16 wherever the part begins: from row 21 the first run is 21 to 31
    // and the next 32 to 47.
    for (std::uint32_t from = first; from <= last; from = (from / kRun + 1) * kRun) {
      const std::uint32_t to = std::min(last, (from / kRun + 1) * kRun - 1);
      const float y0 = std::max(low, -1.0f + 2.0f * float(from) / height);
      const float y1 = std::min(high, -1.0f + 2.0f * float(to + 1) / height);
      if (!(y0 < y1)) continue;
      covered.clear();
      rows.coveredInEvery(from, to, covered);
      across.clear();
      // (a stretch that shows only off the screen is left out; a narrow one covered is not
      // worth the draws it would take)
      const auto show = [&](float left, float right) {
        if (right > -1.0f && left < 1.0f) across.push_back({left, right});
      };
      // x is the left end of what has not been dealt with yet. With a rectangle from -1 to 1, a
      // margin of 0.004 and -0.5 to 0.25 covered, the shown stretches are -1 to -0.496 and 0.246
      // to 1.
      float x = rect.screenLeft;
      for (const ScreenSpan& stretch : covered) {
        const float left = stretch.low + marginX, right = stretch.high - marginX;
        if (!(left + minWidth < right) || right <= x) continue;
        // Stopping here relies on the stretches coming in order from left to right.
        if (left >= rect.screenRight) break;
        if (left > x) show(x, left);
        x = std::max(x, right);
      }
      if (x < rect.screenRight) show(x, rect.screenRight);
      // a run that shows what the one below it shows makes its parts taller
      const bool isSame = out.size() > lastFrom && across.size() == lastAcross.size() &&
                          std::equal(across.begin(), across.end(), lastAcross.begin(),
                                     [](const ScreenSpan& a, const ScreenSpan& b) {
                                       return a.low == b.low && a.high == b.high;
                                     });
      if (isSame) {
        // Two equal runs of 16 rows thus become parts 32 rows high instead of twice as many parts.
        // lastFrom is where the parts of the last differing run begin.
        for (std::size_t k = lastFrom; k < out.size(); ++k) out[k].span.high = y1;
        continue;
      }
      lastFrom = out.size();
      lastAcross = across;
      for (const ScreenSpan& shown : across) {
        // NaN tells drawPlannedParts to leave the sides of the element as they were loaded.
        const bool isWide = shown.low == rect.screenLeft && shown.high == rect.screenRight;
        out.push_back({{y0, y1}, part.isOpaque, isWide ? ScreenSpan{NAN, NAN} : shown});
      }
    }
    // nothing covered on the screen: the part as it was
    if (out.size() == before + 1 && std::isnan(out.back().across.low) && out.back().span.low == low &&
        out.back().span.high == high) {
      // Goes back to before the piece below the screen was added, since the uncut part includes
      // it.
      out.resize(start);
      out.push_back(part);
      return;
    }
  }
  // The piece above the screen. A part from 1.5 to 2 skips the block above, as its low is not
  // below its high of 1, and is added here unchanged.
  if (high < part.span.high) out.push_back({{std::max(high, part.span.low), part.span.high}, part.isOpaque});
}

// Asks whether the element covers what is behind it. Unlike isDrawnOpaque it reads the mesh's own
// colours instead of the adapter's current ones, and mode 1 counts as opaque.
bool GFXAdapter_Vesk::isPlannedOpaque(const DynamicMesh& mesh, const MeshElement& element) const {
  const MeshMaterial& material = element.material;
  if (element.count < 3 || !material.texture.isValid() ||
      (material.materialKind >= 1 && material.materialKind <= 6))
    return false;
  auto* texture = static_cast<Texture*>(material.texture.get());
  if (!texture->isKindOf(Texture::kClassId) || !texture->isDrawable()) return false;
  // without blending every pixel drawn replaces what was there, whatever its colour
  if (material.blendMode == 1) return true;
  if (!isOpaqueReplacing(material.blendMode) || mesh.colorBlend.a > 0.0f || mesh.colorMultiplier.a < 1.0f)
    return false;
  return hasOpaqueTexels(mesh, *texture);
}

void GFXAdapter_Vesk::addOpaqueRows(const DynamicMesh& mesh, const MeshElement& element,
                                    const Matrix44& worldViewProj) {
  GFXVertexBuffer* buffer = mesh.getDrawnBuffer();
  if (buffer == nullptr || buffer->platformBuffer == nullptr) return;
  const auto* layout = static_cast<const Vesk::VertexBuffer*>(buffer->platformBuffer);
  const std::size_t size = layout->getVertexSize();
  if ((layout->getVertexDecl() & Vesk::VD_POSITIONS) == 0 || size == 0) return;
  const auto vertices = m_merged->copies.find(layout);
  if (vertices == m_merged->copies.end()) return;
  const std::size_t vertexCount = vertices->second.size() / size;
  const std::uint16_t* index = nullptr;
  if (element.indexBuffer != nullptr) {
    const auto indices = m_merged->copies.find(element.indexBuffer->platformBuffer);
    if (indices == m_merged->copies.end() ||
        indices->second.size() < std::size_t(element.count) * sizeof(std::uint16_t))
      return;
    index = reinterpret_cast<const std::uint16_t*>(indices->second.data());
  } else if (std::size_t(element.firstVertex) + element.count > vertexCount) {
    return;
  }
  HiddenParts& hidden = *m_hidden;
  // a triangle GL would clip, or one with a corner behind the camera, is left out: it covers
  // less than its corners say
  const auto project = [&](std::uint32_t at, float(&out)[2]) {
    // An index past the vertices leaves out its triangle, not the whole element.
    if (at >= vertexCount) return false;
    float position[3];
    std::memcpy(position, vertices->second.data() + std::size_t(at) * size + layout->getPositionsOffset(),
                sizeof(position));
    float clip[4];
    transformPoint4(worldViewProj, position[0], position[1], position[2], clip);
    // Keeps corners with a positive w and a depth within -w to w. Written as negated tests, so NaN
    // is turned away too. Corners beyond the sides of the screen are kept.
    if (!(clip[3] > 0.0f) || !(std::fabs(clip[2]) <= clip[3])) return false;
    out[0] = clip[0] / clip[3];
    out[1] = clip[1] / clip[3];
    return true;
  };
  // Vertices left over after the last whole triangle are ignored, as drawWith does when it counts
  // primitives.
  for (std::uint32_t k = 0; k + 3 <= element.count; k += 3) {
    float corners[3][2];
    bool isDrawn = true;
    for (std::uint32_t c = 0; c < 3 && isDrawn; ++c) {
      const std::uint32_t at = index != nullptr ? index[k + c] : element.firstVertex + k + c;
      isDrawn = project(at, corners[c]);
    }
    if (isDrawn) hidden.rows.addTriangle(corners[0], corners[1], corners[2]);
  }
  hidden.covered.clear();
  // The rows hold every triangle added since the plan began, so several nearer elements that fill
  // a band together are found as well as one that does so alone.
  hidden.rows.covered(hidden.covered);
  const float pixel = 2.0f / float(getScreenHeight());
  for (const ScreenSpan& band : hidden.covered)
    hidden.bands.add({band.low + kBandMarginPixels * pixel, band.high - kBandMarginPixels * pixel});
}

bool GFXAdapter_Vesk::hasPlannedParts(const MeshElement& element) const {
  return !m_hidden->cuts.empty() && m_hidden->cuts.count(&element) != 0;
}

// True means that the plan has taken care of the element, even if nothing of it shows. False
// leaves the draw to the caller.
bool GFXAdapter_Vesk::drawPlannedParts(const MeshElement& element) {
  HiddenParts& hidden = *m_hidden;
  if (hidden.cuts.empty()) return false;
  const auto found = hidden.cuts.find(&element);
  // The same conditions as in deferMeshDraw. deferOwnVertices does not test them itself, so they
  // have to hold here.
  if (found == hidden.cuts.end() || !isDrawingLists() || Vesk::RenderState::requested().program != nullptr)
    return false;
  const HiddenParts::Cut& cut = found->second;
  const FacingRect& rect = cut.rect;
  Vesk::VertexBuffer& layout = *cut.layout;
  const std::size_t size = layout.getVertexSize();
  for (const HiddenParts::Part& part : cut.parts) {
    // each vertex moves to the part's edge on its side; an edge the part keeps stays as loaded
    hidden.part = cut.vertices;
    for (int k = 0; k < 6; ++k) {
      std::uint8_t* vertex = hidden.part.data() + std::size_t(k) * size;
      float y = 0.0f;
      std::memcpy(&y, vertex + layout.getPositionsOffset() + 4, sizeof(y));
      // Exact comparison, relying on bottomY having been taken unchanged from these vertices.
      const bool isBottom = y == rect.bottomY;
      const float edge = isBottom ? part.span.low : part.span.high;
      if (edge == (isBottom ? rect.screenBottom : rect.screenTop)) continue;
      const float meshY = rect.meshYAt(edge);
      // Position and texture coordinate move together so that the picture stays in place. With
      // mesh y 0 to 10 over the full screen height and v 1 to 0, a part from 0 to 1 moves its
      // lower vertices to y 5 and v 0.5.
      const float v = rect.vAt(edge);
      std::memcpy(vertex + layout.getPositionsOffset() + 4, &meshY, sizeof(meshY));
      std::memcpy(vertex + layout.getTexCoordsOffset() + 4, &v, sizeof(v));
    }
    if (!std::isnan(part.across.low)) {
      for (int k = 0; k < 6; ++k) {
        std::uint8_t* vertex = hidden.part.data() + std::size_t(k) * size;
        float x = 0.0f;
        std::memcpy(&x, vertex + layout.getPositionsOffset(), sizeof(x));
        // The lower mesh x can lie on the right of a mirrored element, so the side is decided by
        // where the vertex is on the screen.
        const float screenX = x == rect.lowX ? rect.screenXOfLow : rect.screenXOfHigh;
        const float edge = screenX == rect.screenLeft ? part.across.low : part.across.high;
        if (edge == screenX) continue;
        const float meshX = rect.meshXAt(edge);
        const float u = rect.uAt(edge);
        std::memcpy(vertex + layout.getPositionsOffset(), &meshX, sizeof(meshX));
        std::memcpy(vertex + layout.getTexCoordsOffset(), &u, sizeof(u));
      }
    }
    // Opaque parts replace what is behind them and need no blending. A change of blend state ends
    // the merged group, so parts join while their blending stays the same.
    setBlendMode(part.isOpaque ? 1 : element.material.blendMode, 0);
    deferOwnVertices(&layout, hidden.part.data(), 6);
  }
  // The last part may have switched blending off, so the element's own mode is requested again.
  setBlendMode(element.material.blendMode, 0);
  return true;
}

}  // namespace ORV
