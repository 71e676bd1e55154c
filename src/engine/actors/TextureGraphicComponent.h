#pragma once
// TextureGraphicComponent: draws one textured quad (a sprite) at its actor.
// The texture comes from the component's own path or its template's; the quad
// has the template's size times the actor's scale, takes its colour from the template and the
// graphic component's colours and alpha, follows the actor's position, angle
// and flip, and spins about three axes at the template's speeds. Each frame it
// refreshes its SpriteParams and queues them as a sprite primitive.

#include <cstdint>

#include "engine/actors/GraphicComponent.h"
#include "engine/core/ColorRGBA.h"
#include "engine/core/FilePath.h"
#include "engine/render/SpriteParams.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class TextureGraphicComponent_Template final : public GraphicComponent_Template {
  ORV_DECLARE_CLASS_WITH_ID(TextureGraphicComponent_Template, 0x9cae4325u, GraphicComponent_Template)
  ORV_DECLARE_CREATABLE(TextureGraphicComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  FilePath m_texturePath;
  ColorRGBA m_color = ColorRGBA::white();
  /// Initial angles and spin speeds about x, y and z (radians, radians per second).
  float m_angle1 = 0.0f;
  float m_angle2 = 0.0f;
  float m_angle3 = 0.0f;
  float m_angleSpeed1 = 0.0f;
  float m_angleSpeed2 = 0.0f;
  float m_angleSpeed3 = 0.0f;
  /// The quad's width and height in world units at the actor's scale of 1 (a wide picture
  /// such as a bough over a rope's top is drawn wider than the actor's own square).
  Vector2 m_size = Vector2(1.0f, 1.0f);
};

class TextureGraphicComponent final : public GraphicComponent {
  ORV_DECLARE_CLASS_WITH_ID(TextureGraphicComponent, 0x7b48a9aeu, GraphicComponent)
  ORV_DECLARE_CREATABLE(TextureGraphicComponent)

 public:
  TextureGraphicComponent() = default;
  /// Lets go of the texture held through the actor.
  ~TextureGraphicComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return true; }
  void update(float dt) override;
  void draw() override;
  void onOwnerLoaded(LoadMode mode) override;

  const SpriteParams& getSprite() const { return m_sprite; }
  const ResourceHandle& getTexture() const { return m_texture; }
  FilePath m_texturePath;

 private:
  const TextureGraphicComponent_Template* getTextureTemplate() const;
  void releaseTexture();

  ResourceHandle m_texture;
  /// The actor's resource entry of the texture (0: none).
  std::uint32_t m_textureEntry = 0;
  SpriteParams m_sprite;
  float m_angle1 = 0.0f;
  float m_angle2 = 0.0f;
  float m_angle3 = 0.0f;
};

}  // namespace ORV
