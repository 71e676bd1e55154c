#pragma once
// TemplateActorComponent: the shared data half of a component class. One
// instance per actor template (".act" file), listed in the template's
// component-template list; it creates the runtime component of its class and
// names that class, so that an actor can put its components in template order.

#include <cstdint>

#include "engine/templates/TemplateObj.h"

namespace ORV {

class ActorComponent;
class Actor_Template;
class CSerializerObject;

class TemplateActorComponent : public TemplateObjBase {
  ORV_DECLARE_CLASS(TemplateActorComponent, TemplateObjBase)

 public:
  TemplateActorComponent() = default;
  ~TemplateActorComponent() override = default;

  /// The data fields read from the ".act" file (none in the base).
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override {}
  /// A new runtime component of this template's class, owned by the caller.
  virtual ActorComponent* createComponent() const = 0;
  /// The ClassId of that runtime class.
  virtual ClassId getComponentClassId() const = 0;
  /// Called once the owning template is set; nothing in the base.
  virtual void onTemplateLoaded() {}

  const Actor_Template* getOwnerTemplate() const { return m_ownerTemplate; }
  void setOwnerTemplate(const Actor_Template* owner) { m_ownerTemplate = owner; }

 private:
  const Actor_Template* m_ownerTemplate = nullptr;
};

}  // namespace ORV
