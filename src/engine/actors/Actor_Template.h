#pragma once
// Actor_Template: the shared data of every actor built from one actor file
// (".act", cooked as the path followed by ".ckd"). It holds the actor's default
// transform values, its update type and scale limits, the component templates
// in template order (each creates one component of the actor), and the
// resource group its actors' groups take as a child.
//
// ActorTemplateSource: how actors find their template: through the template
// database, as engine start-up installs it in the actor services.

#include <cstdint>
#include <vector>

#include "engine/actors/ActorServices.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/templates/TemplatePickable.h"

namespace ORV {

class ResourceGroup;
class TemplateActorComponent;

class Actor_Template : public TemplatePickable {
  ORV_DECLARE_CLASS_WITH_ID(Actor_Template, 0x1b857bceu, TemplatePickable)
  ORV_DECLARE_CREATABLE(Actor_Template)

 public:
  /// Empty path, pending, defaults.
  Actor_Template() = default;
  /// The template of an actor file, pending until its first onLoaded.
  explicit Actor_Template(const FilePath& path) : TemplatePickable(path) {}
  static Actor_Template* fromFilePath(const FilePath& path) { return new Actor_Template(path); }
  /// Deletes the component templates and lets go of the resource group.
  ~Actor_Template() override;

  /// The pickable fields, then the actor fields in file order; the component
  /// templates only under flags 0x40 or 0x80.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// New resource group; owner set on every component template and its
  /// later duplicates removed. false when duplicates were removed.
  bool onLoaded() override;
  ResourceGroup* getResourceGroup() const override { return m_resourceGroup; }

  /// The values actors read.
  ActorTemplateInfo describe() const;

  const std::vector<TemplateActorComponent*>& getComponentTemplates() const { return m_componentTemplates; }
  /// Takes ownership of componentTemplate (appended).
  void addComponentTemplate(TemplateActorComponent* componentTemplate) {
    m_componentTemplates.push_back(componentTemplate);
  }

  Vector2 m_scaleOverride{0.0f, 0.0f};
  float m_depth = 0.0f;
  std::int32_t m_firstValue = 0;
  std::int32_t m_secondValue = 0;
  std::int32_t m_startPaused = 0;
  std::int32_t m_forceDepth = 0;
  std::uint32_t m_updateType = 0;
  NameId m_firstName;
  NameId m_secondName;
  Vector2 m_minScale{0.0f, 0.0f};
  Vector2 m_maxScale{0.0f, 0.0f};

 private:
  std::vector<TemplateActorComponent*> m_componentTemplates;
  ResourceGroup* m_resourceGroup = nullptr;
};

/// Actor templates through the template database (none without one).
class ActorTemplateSource final : public IActorTemplateSource {
 public:
  /// The cached actor template of path (finished), loaded and recorded when
  /// missing; null when none loads or the cached template is no actor template.
  Actor_Template* resolveActorTemplate(const FilePath& path) override;
  ActorTemplateInfo describe(const Actor_Template& actorTemplate) override {
    return actorTemplate.describe();
  }
  void addClient(NameId pathId, const void* client) override;
  void removeClient(NameId pathId, const void* client) override;
};

}  // namespace ORV
