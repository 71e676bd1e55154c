/*
 * Draws one tinted, spinning textured quad at an actor. The template half holds the shared
 * settings and creates the component, which keeps its own running angles and a sprite record.
 * Loading the owner takes the texture through the actor and copies the start angles; update then
 * rebuilds the sprite from actor and template, and draw queues it as the last update left it. The
 * actor's texture entry is held until releaseTexture gives it back.
 */
#include "engine/actors/TextureGraphicComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/MathHelpers.h"
#include "engine/render/GFXAdapter.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceManager.h"

namespace ORV {

namespace {

// Clamps to 0..1 before scaling, so that a product of bright colours cannot spill into the
// neighbouring byte. The fraction is cut off, not rounded: 0.5 gives 127.
std::uint32_t packChannel(float value) {
  value = std::max(value, 0.0f);
  if (value >= 1.0f) return 255;
  return static_cast<std::uint32_t>(value * 255.0f);
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void TextureGraphicComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  GraphicComponent_Template::serializeFields(serializer, flags);
  serializer.serializeFilePath("texture", m_texturePath);
  serializer.serializeColor("color", m_color);
  // The initial angles are stored through the angle-alias form: 4 bytes each.
  serializer.serializeAngleAlias("angleX", m_angle1);
  serializer.serializeAngleAlias("angleY", m_angle2);
  serializer.serializeAngleAlias("angleZ", m_angle3);
  serializer.serializeF32("speedX", m_angleSpeed1);
  serializer.serializeF32("speedY", m_angleSpeed2);
  serializer.serializeF32("speedZ", m_angleSpeed3);
  serializer.serializeVector2("size", m_size);
}

ActorComponent* TextureGraphicComponent_Template::createComponent() const {
  return new TextureGraphicComponent();
}

ClassId TextureGraphicComponent_Template::getComponentClassId() const {
  return TextureGraphicComponent::kClassId;
}

// ============================================================================
// [SECTION] component
// ============================================================================

TextureGraphicComponent::~TextureGraphicComponent() { releaseTexture(); }

const TextureGraphicComponent_Template* TextureGraphicComponent::getTextureTemplate() const {
  return dynamic_cast<const TextureGraphicComponent_Template*>(m_template);
}

void TextureGraphicComponent::releaseTexture() {
  // The entry belongs to the actor, so it is given back there. Zeroing it keeps a second call from
  // removing it twice and lets onOwnerLoaded add a texture again.
  if (m_actor != nullptr && m_textureEntry != 0) m_actor->removeResource(m_textureEntry);
  m_textureEntry = 0;
  m_texture.reset();
}

void TextureGraphicComponent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  GraphicComponent::serializeFields(serializer, flags);
  // The component's own path takes part only when the initial values are serialized; with other
  // flags the member stays as it is.
  if ((flags & SerializeFlags::kInitialValues) != 0) serializer.serializeFilePath("texture", m_texturePath);
}

void TextureGraphicComponent::onOwnerLoaded(LoadMode mode) {
  GraphicComponent::onOwnerLoaded(mode);
  const TextureGraphicComponent_Template* textureTemplate = getTextureTemplate();
  const FilePath* path = nullptr;
  // The component's own path wins over the template's; with both empty no texture is requested.
  if (!m_texturePath.isEmpty()) {
    path = &m_texturePath;
  } else if (textureTemplate != nullptr && !textureTemplate->m_texturePath.isEmpty()) {
    path = &textureTemplate->m_texturePath;
  }
  // An entry already held blocks a second request, so loading again does not add the texture
  // twice.
  if (path != nullptr && m_actor != nullptr && m_textureEntry == 0) {
    m_textureEntry = m_actor->addResource(ResourceType::kTexture, *path);
    // The sprite draws from the texture resource itself, found by its path.
    if (ResourceManager* resources = ResourceManager::instance()) {
      resources->findResource(m_texture, path->getNameId(), ResourceType::kTexture);
    }
  }
  if (textureTemplate != nullptr) {
    m_angle1 = textureTemplate->m_angle1;
    m_angle2 = textureTemplate->m_angle2;
    m_angle3 = textureTemplate->m_angle3;
  }
}

void TextureGraphicComponent::update(float dt) {
  GraphicComponent::update(dt);
  const TextureGraphicComponent_Template* textureTemplate = getTextureTemplate();
  if (m_actor == nullptr || textureTemplate == nullptr) return;

  const ColorRGBA& tint = textureTemplate->m_color;
  const ColorRGBA& secondary = getSecondaryColor();
  // Red sits in the lowest byte and alpha in the highest: with white colours and an alpha of 0.5
  // the result is 0x7FFFFFFF.
  m_sprite.color = packChannel(tint.r * secondary.r) | (packChannel(tint.g * secondary.g) << 8) |
                   (packChannel(tint.b * secondary.b) << 16) |
                   (packChannel(tint.a * secondary.a * getAlpha()) << 24);
  m_sprite.colorBlend = getPrimaryColor();
  const Vector2 scale = m_actor->getScale();
  m_sprite.size = Vector2(scale.x * textureTemplate->m_size.x, scale.y * textureTemplate->m_size.y);

  const bool flipped = m_actor->isFlipped();
  const float angle = m_actor->getAngle();
  Vector2 offset = textureTemplate->m_visualOffset;
  if (flipped) offset.x = -offset.x;
  const Vector3 pos = m_actor->getPos();
  m_sprite.position = Vector3(pos.xy() + offset.rotated(angle), pos.z);
  m_sprite.blendMode = static_cast<std::uint32_t>(textureTemplate->m_blend);
  // The flip adds half turns about x and z. With the other angles at zero they combine to a half
  // turn about y, which mirrors the picture left to right.
  m_sprite.angles[0] = m_angle1 + (flipped ? kPi : 0.0f);
  m_sprite.angles[1] = m_angle2;
  m_sprite.angles[2] = angle + m_angle3 + (flipped ? kPi : 0.0f);
  // Advanced after the sprite has taken the angles, so the first update after a load shows the
  // template's start angles.
  m_angle1 += textureTemplate->m_angleSpeed1 * dt;
  m_angle2 += textureTemplate->m_angleSpeed2 * dt;
  m_angle3 += textureTemplate->m_angleSpeed3 * dt;

  // A negative scale makes the size negative; without fabs the box would have its minimum above
  // its maximum. A size of (-4, 2) gives (-2, -1) to (2, 1).
  const Vector2 half(std::fabs(m_sprite.size.x) * 0.5f, std::fabs(m_sprite.size.y) * 0.5f);
  BoundingBox2 box(-half, half);
  rotateBoundingBox2(box, angle);
  m_actor->growBoundingBoxToLocalBox(box);
}

void TextureGraphicComponent::draw() {
  GFXAdapter* adapter = GFXAdapter::instance();
  if (adapter == nullptr || m_actor == nullptr) return;
  adapter->addPrimitive(&m_sprite, GFXPrimitiveKind::kSprite, m_texture.get(),
                        static_cast<std::uint32_t>(getDrawOnSecondList()), m_actor->getPos().z);
}

}  // namespace ORV
