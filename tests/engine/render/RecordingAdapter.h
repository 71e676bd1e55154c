#pragma once
// A graphics adapter that records the rendering operations the base class
// calls, with CPU blocks standing for platform buffers so that locked index and
// vertex data can be read back.

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GFXAdapter.h"
#include "engine/render/Texture.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceManager.h"

namespace RenderTest {

class RecordingAdapter : public ORV::GFXAdapter {
 public:
  std::vector<std::string> calls;
  /// Colour multipliers in the order they were set.
  std::vector<ORV::ColorRGBA> multipliers;
  /// Meshes drawn, in order.
  std::vector<const ORV::DynamicMesh*> drawnMeshes;
  /// Contents of the platform buffers, by record.
  std::map<const void*, std::vector<std::uint8_t>> vertexData;
  std::map<const void*, std::vector<std::uint16_t>> indexData;

  void record(const std::string& call) { calls.push_back(call); }
  void clearCalls() {
    calls.clear();
    multipliers.clear();
    drawnMeshes.clear();
  }

  void drawSprite(const ORV::SpriteParams&) override { record("drawSprite"); }
  std::uint32_t loadTexture(ORV::Texture* texture, const char* path, std::uint32_t) override {
    record(std::string("loadTexture ") + path);
    if (std::strstr(path, "missing") != nullptr) return 1;
    // Any non-null pointer stands for the platform texture: nothing here dereferences it.
    static char s_platformTexture;
    texture->setPlatformTexture(reinterpret_cast<Vesk::Texture*>(&s_platformTexture), textureWidth,
                                textureHeight);
    return 1;
  }
  void releaseTexture(ORV::Texture*) override { record("releaseTexture"); }
  std::uint32_t isRenderingDisabled() const override { return renderingDisabled ? 1 : 0; }
  bool renderingDisabled = false;
  std::uint32_t textureWidth = 64;
  std::uint32_t textureHeight = 32;
  void begin2D() override { record("begin2D"); }
  void end2D() override { record("end2D"); }
  void unsetTexture(std::uint32_t, ORV::Texture*, std::uint32_t) override { record("unsetTexture"); }
  void setTexture(std::uint32_t, ORV::Texture* texture, std::uint32_t) override {
    record(texture != nullptr ? "setTexture" : "setTexture(null)");
  }
  void drawMesh(ORV::DynamicMesh& mesh, std::uint32_t) override {
    record("drawMesh");
    drawnMeshes.push_back(&mesh);
  }
  void drawMeshNoUVAnim(ORV::DynamicMesh& mesh, std::uint32_t) override {
    record("drawMeshNoUVAnim");
    drawnMeshes.push_back(&mesh);
  }
  /// Fluid strips handed to the adapter, in order (the pointer is only good during the call).
  std::vector<const void*> fluidStrips;
  void drawFluidStrip(const void* strip) override {
    record("drawFluidStrip");
    fluidStrips.push_back(strip);
    if (onFluidStrip) onFluidStrip(strip);
  }
  std::function<void(const void*)> onFluidStrip;
  void setColorMultiplier(const ORV::ColorRGBA& color) override {
    GFXAdapter::setColorMultiplier(color);
    multipliers.push_back(color);
  }

  void createPlatformVertexBuffer(ORV::GFXVertexBuffer& buffer) override {
    buffer.platformBuffer = &buffer;
    vertexData[&buffer].assign(buffer.sizeBytes, 0);
  }
  void releasePlatformVertexBuffer(ORV::GFXVertexBuffer& buffer) override {
    vertexData.erase(&buffer);
    buffer.platformBuffer = nullptr;
  }
  void mapVertexBuffer(ORV::GFXVertexBuffer& buffer, void*& out, std::uint32_t, std::uint32_t size,
                       std::uint32_t) override {
    m_locks[&buffer].assign(size, 0);
    out = m_locks[&buffer].data();
  }
  void unmapVertexBuffer(ORV::GFXVertexBuffer& buffer) override {
    vertexData[&buffer] = m_locks[&buffer];
    m_locks.erase(&buffer);
  }
  void uploadVertices(ORV::GFXVertexBuffer& buffer, const void* data, std::uint32_t count) override {
    record("upload " + std::to_string(count));
    auto& bytes = vertexData[&buffer];
    bytes.assign(static_cast<const std::uint8_t*>(data),
                 static_cast<const std::uint8_t*>(data) + count * buffer.stride);
  }
  void createPlatformIndexBuffer(ORV::GFXIndexBuffer& buffer) override {
    buffer.platformBuffer = &buffer;
    indexData[&buffer].assign(buffer.indexCount, 0);
    record("createIndexBuffer " + std::to_string(buffer.indexCount));
  }
  void releasePlatformIndexBuffer(ORV::GFXIndexBuffer& buffer) override {
    indexData.erase(&buffer);
    buffer.platformBuffer = nullptr;
  }
  void mapIndexBuffer(ORV::GFXIndexBuffer& buffer, std::uint16_t*& out) override {
    buffer.cpuCopy = new std::uint16_t[buffer.indexCount]();
    out = buffer.cpuCopy;
  }
  void unmapIndexBuffer(ORV::GFXIndexBuffer& buffer) override {
    indexData[&buffer].assign(buffer.cpuCopy, buffer.cpuCopy + buffer.indexCount);
    delete[] buffer.cpuCopy;
    buffer.cpuCopy = nullptr;
  }

 private:
  std::map<const void*, std::vector<std::uint8_t>> m_locks;
};

/// Engine textures for the render tests: a resource manager with the texture class installed.
/// Files named "missing..." fail to load; others load at the size given to add (64 x 32 unless
/// told otherwise).
class TextureScope final {
 public:
  TextureScope() { ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, &ORV::Texture::create); }
  ~TextureScope() {
    for (ORV::ResourceHandle& handle : m_handles) {
      if (handle.get()->getPhysicalUsers() > 0) m_manager.removePhysicalUserByHandle(handle);
      m_manager.release(handle);
    }
    ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, nullptr);
  }
  TextureScope(const TextureScope&) = delete;
  TextureScope& operator=(const TextureScope&) = delete;

  /// The texture of path, loaded (one physical user).
  ORV::Texture* load(const char* path) {
    ORV::ResourceHandle handle =
        m_manager.getResource(ORV::ResourceType::kTexture, ORV::FilePath::fromCString(path));
    m_manager.addPhysicalUserByHandle(handle);
    m_handles.push_back(handle);
    return static_cast<ORV::Texture*>(handle.get());
  }
  /// The texture of path, not loaded.
  ORV::Texture* make(const char* path) {
    ORV::ResourceHandle handle =
        m_manager.getResource(ORV::ResourceType::kTexture, ORV::FilePath::fromCString(path));
    m_handles.push_back(handle);
    return static_cast<ORV::Texture*>(handle.get());
  }

 private:
  ORV::ResourceManager m_manager;
  std::vector<ORV::ResourceHandle> m_handles;
};

}  // namespace RenderTest
