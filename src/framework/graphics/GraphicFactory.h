#pragma once
// GraphicFactory: makes renderers and render targets for the platform's API
// level (1: OpenGL ES 1.1). Constructing one makes it the process-wide factory.

namespace Vesk {

class Graphic;
class TextureGraphic;

class GraphicFactory {
 public:
  /// Graphic kinds.
  static constexpr int kPlainGraphic = 0;
  static constexpr int kSpriteBatcher = 1;
  /// Depth kinds of render targets.
  static constexpr int kDepthNone = 0;
  static constexpr int kDepthBuffer = 1;
  static constexpr int kStencilBuffer = 2;

  GraphicFactory();
  virtual ~GraphicFactory();
  GraphicFactory(const GraphicFactory&) = delete;
  GraphicFactory& operator=(const GraphicFactory&) = delete;

  /// The process-wide factory, or null.
  static GraphicFactory* getInstance() { return s_instance; }

  /// A new renderer of the kind (owned by the caller), or null. The base stops the program.
  virtual Graphic* createGraphic(int kind);
  /// A new render target (owned by the caller), or null.
  virtual TextureGraphic* createTextureGraphic(int width, int height, int depthKind) = 0;
  virtual void onHook() {}
  /// Second entry: createGraphic(kind).
  virtual Graphic* createGraphicOfKind(int kind);

  int getLevel() const { return m_level; }
  void setLevel(int level) { m_level = level; }

 protected:
  int m_level = 1;

 private:
  static inline GraphicFactory* s_instance = nullptr;
};

}  // namespace Vesk
