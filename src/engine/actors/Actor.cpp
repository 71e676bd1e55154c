/*
 * Runs a scene object made of components: the actor owns them, matches them to its template and
 * passes loading, update, drawing, events and scene changes on to them. Loading resolves the
 * template first, brings the component list into the template's order, notifies each component,
 * and then sorts them into the update, draw and 2D draw lists that the frame calls walk. A data
 * error cuts across all this: update and drawing stop early, and validate() pauses the components
 * until the state is good again. Bound children follow their parent's update, while checkpoints
 * tear the components down, may read a snapshot back, and run the load again. Outside systems are
 * reached through actorServices(), whose entries are tested for null before use.
 */
#include "engine/actors/Actor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/Actor_Template.h"
#include "engine/actors/AnimLightBones.h"
#include "engine/actors/PhysComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/core/IdServer.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "framework/Assert.h"
#include "platform/Log.h"

namespace ORV {

namespace {

WideString wideText(const char* text) { return WideString::fromCString(text); }

/// The installed template source, else the template database's.
IActorTemplateSource* actorTemplateSource() {
  // Built on first use and kept for the rest of the run. Since it backs up a missing installed
  // source, the function does not return null.
  static ActorTemplateSource databaseSource;
  IActorTemplateSource* installed = actorServices().templates;
  return installed != nullptr ? installed : &databaseSource;
}

WideString formatWithPath(const char* fmt, const WideString& path) {
  WideString text;
  text.format(fmt, path.cStr());
  return text;
}

/// The template path of an actor as text for a log line.
std::string templateDetail(const FilePath& templatePath) {
  NarrowString path;
  templatePath.copyToNarrowString(path);
  // The null test matters: appending a null character pointer to a std::string is undefined.
  return std::string("(template '") + (path.cStr() != nullptr ? path.cStr() : "") + "')";
}

}  // namespace

// ============================================================================
// [SECTION] construction and destruction
// ============================================================================

Actor::Actor() : m_attachedList(this), m_boundChildren(this) {
  setObjectType(ObjectType::Actor);
  // FLT_MAX marks angle and scale as not given. onLoaded replaces the mark with the template's
  // default, so values read from a scene take precedence.
  m_initialAngle = FLT_MAX;
  m_initialScale = Vector2(FLT_MAX, FLT_MAX);
}

Actor::~Actor() {
  // Comes first so that components are told and deleted while the actor's bindings, resource group
  // and template registration still exist.
  unloadComponents();
  unbindAll(true);
  if (m_resourceGroup != nullptr) {
    if (IActorResources* resources = actorServices().resources) resources->releaseGroup(m_resourceGroup);
    m_resourceGroup = nullptr;
  }
  notifyDestruction(0);
  // The flag pairs this with the addClient in resolveTemplateAndOrderComponents, so an actor that
  // never loaded removes nothing.
  if (m_templateUserRegistered) {
    if (IActorTemplateSource* templates = actorTemplateSource()) {
      templates->removeClient(m_templatePath.getNameId(), this);
    }
    m_templateUserRegistered = false;
  }
  m_attachedList.detachAll();
}

// Listeners go first, or a later dispatch would call into freed memory. The slot in m_components
// is left to the caller, who erases it while iterating.
void Actor::deleteComponent(ActorComponent* component) {
  m_eventListeners.removeEverywhere(component);
  delete component;
}

void Actor::unloadComponents() {
  // The qualified call runs the base step alone; Actor's own override would also send
  // onUnloadResources to the components.
  Pickable::releaseResources();
  // With no components nothing below runs, so m_active and m_flipped keep their values.
  if (m_components.empty()) return;
  m_active = false;
  m_eventListeners.clear();
  // Two passes: each component hears of the teardown while all its siblings still exist, and only
  // then does deletion begin.
  for (ActorComponent* component : m_components) {
    if (component != nullptr) component->onActorClearComponents();
  }
  for (ActorComponent* component : m_components) delete component;
  m_components.clear();
  // This list and the two draw lists hold borrowed pointers to the components just deleted, so
  // they must be emptied with them.
  m_updateComponents.clear();
  m_drawComponents.clear();
  m_draw2DComponents.clear();
  m_flipped = 0;
}

// The actor takes ownership, as unloadComponents deletes what is in the list. A null is stored as
// well, and onLoaded reports and erases it. The component joins no update or draw list until
// buildComponentLists runs.
void Actor::addComponent(ActorComponent* component) {
  if (component != nullptr) component->setActor(this);
  m_components.push_back(component);
}

// ============================================================================
// [SECTION] serialization
// ============================================================================

void Actor::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  if (!serializer.openGroup("Actor")) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

// Reads and writes through the same calls; the flags choose the parts. Steps that alter a live
// actor run only when the serializer says load steps apply.
void Actor::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Pickable::serializeFields(serializer, flags);
  const bool sideEffects = serializer.runsLoadSteps();
  // Old components go before COMPONENTS is read further down, so the list read back replaces them.
  if ((flags & SerializeFlags::kData) != 0 && sideEffects) unloadComponents();
  // Kept from before the read so that the live-edit step at the end can tell whether the value
  // changed.
  const std::int32_t previousStartFlipped = m_startFlipped;
  if ((flags & SerializeFlags::kInitialValues) != 0) {
    serializer.serializeFilePath("LUA", m_templatePath);
    serializer.serializeI32("STARTFLIPPED", m_startFlipped);
    // When writing, this records whether bind data follows. When reading, the value read replaces
    // it and decides below whether bind data is created or dropped before its own fields are read.
    std::int32_t present = m_bindData != nullptr ? 1 : 0;
    serializer.serializeI32("BOUND", present);
    if (serializer.isReading()) {
      if (present == 1) {
        if (m_bindData == nullptr) m_bindData = std::make_unique<ActorBindData>();
      } else {
        m_bindData.reset();
      }
    }
    if (m_bindData != nullptr && present == 1) m_bindData->serialize(serializer, flags);
  }
  if ((flags & SerializeFlags::kComponents) != 0) {
    serializePolymorphicList(serializer, "COMPONENTS", m_components, actorServices().componentFactory, flags);
  }
  if ((flags & SerializeFlags::kLiveEditApply) != 0 && sideEffects && m_startFlipped != previousStartFlipped)
    setFlipped(m_startFlipped != 0);
}

void Actor::regenerateObjectId() {
  BaseObject::regenerateObjectId();
  for (ActorComponent* component : m_components) component->onObjectIdRegenerated();
}

// ============================================================================
// [SECTION] template and loading
// ============================================================================

void Actor::resolveTemplateAndOrderComponents() {
  IActorTemplateSource* templates = actorTemplateSource();
  // Resolving happens at each load, but the actor is registered as a client once.
  if (!m_templateUserRegistered && templates != nullptr) {
    templates->addClient(m_templatePath.getNameId(), this);
    m_templateUserRegistered = true;
  }
  m_template = templates != nullptr ? templates->resolveActorTemplate(m_templatePath) : nullptr;
  m_templateInfo = m_template != nullptr ? templates->describe(*m_template) : ActorTemplateInfo();
  for (ActorComponent* component : m_components) {
    if (component != nullptr) component->setActor(this);
  }
  // Without a template there is nothing to order by: the error is raised unless one already
  // stands, the components are paused, and the list stays as it was read.
  if (m_template == nullptr) {
    if (!m_dataError) {
      WideString message = wideText("Lua has some error(s) or lua file is missing : ");
      message.append(getTemplatePathText());
      onDataError(message);
    }
    for (ActorComponent* component : m_components) {
      if (component != nullptr) component->pause();
    }
    return;
  }

  const std::vector<const TemplateActorComponent*>& templatesList = m_templateInfo.componentTemplates;
  // The order matters: once duplicates and unlisted classes are gone, orderAndCreateComponents has
  // at most one component to find for each template entry.
  removeDuplicateComponents(templatesList);
  removeUnlistedComponents(templatesList);
  orderAndCreateComponents(templatesList);
}

void Actor::removeDuplicateComponents(const std::vector<const TemplateActorComponent*>& templatesList) {
  // the first component of each template's class stays
  for (const TemplateActorComponent* componentTemplate : templatesList) {
    const ClassId id = componentTemplate->getComponentClassId();
    bool seen = false;
    for (auto it = m_components.begin(); it != m_components.end();) {
      if (*it != nullptr && (*it)->getClassId() == id) {
        if (seen) {
          // With components A, B, A and a template for A, the second A is deleted and A, B remain.
          // erase returns the next element, so the loop continues without stepping.
          deleteComponent(*it);
          it = m_components.erase(it);
          continue;
        }
        seen = true;
      }
      ++it;
    }
  }
}

void Actor::removeUnlistedComponents(const std::vector<const TemplateActorComponent*>& templatesList) {
  for (auto it = m_components.begin(); it != m_components.end();) {
    bool listed = false;
    if (*it != nullptr) {
      for (const TemplateActorComponent* componentTemplate : templatesList) {
        listed = listed || componentTemplate->getComponentClassId() == (*it)->getClassId();
      }
    }
    // Null slots are kept here, because the loop in onLoaded is what reports and removes them.
    if (*it != nullptr && !listed) {
      deleteComponent(*it);
      it = m_components.erase(it);
    } else {
      ++it;
    }
  }
}

// Settles slot i with the component of template i, by swapping or creating. Templates X, Y, Z over
// components Y, X: the first pass swaps to X, Y, the second finds Y in place, the third creates Z
// at the end.
void Actor::orderAndCreateComponents(const std::vector<const TemplateActorComponent*>& templatesList) {
  for (std::size_t i = 0; i < templatesList.size(); ++i) {
    const TemplateActorComponent* componentTemplate = templatesList[i];
    const ClassId id = componentTemplate->getComponentClassId();
    std::size_t found = m_components.size();
    // Slots before i are already settled, so the search starts at i and the swap cannot disturb
    // them.
    for (std::size_t j = i; j < m_components.size(); ++j) {
      if (m_components[j] != nullptr && m_components[j]->getClassId() == id) {
        found = j;
        break;
      }
    }
    if (found < m_components.size()) {
      m_components[found]->setTemplate(componentTemplate);
      std::swap(m_components[found], m_components[i]);
    } else {
      ActorComponent* created = componentTemplate->createComponent();
      if (created == nullptr) continue;
      created->setActor(this);
      created->setTemplate(componentTemplate);
      if (i >= m_components.size()) {
        m_components.push_back(created);
      } else {
        // Inserting moves the remaining components up by one, so those not matched yet stay in
        // reach of later passes.
        m_components.insert(m_components.begin() + static_cast<std::ptrdiff_t>(i), created);
      }
    }
  }
}

// Sorts the components into the frame lists in m_components order. A component that needs both
// kinds of drawing goes to the plain draw list only; updating is independent, so it can be in the
// update list as well.
void Actor::buildComponentLists() {
  for (ActorComponent* component : m_components) {
    const bool draw = component->needsDraw();
    if (!draw && component->needsDraw2D()) {
      // A list already as long as m_components, or already holding this component, is reported as
      // a data error instead of being extended.
      if (m_draw2DComponents.size() >= m_components.size()) {
        onDataError(wideText("Bad .act file? m_draw2DComponents.size() >= m_components.size()"));
      }
      if (std::find(m_draw2DComponents.begin(), m_draw2DComponents.end(), component) !=
          m_draw2DComponents.end()) {
        onDataError(wideText("Bad .act file? m_draw2DComponents.find(actorComponent) >= 0"));
      }
      if (!m_dataError) m_draw2DComponents.push_back(component);
      m_hasDraw2DComponents = true;
    } else if (draw) {
      if (m_drawComponents.size() >= m_components.size()) {
        onDataError(wideText("Bad .act file? m_drawComponents.size() >= m_components.size()"));
      }
      if (std::find(m_drawComponents.begin(), m_drawComponents.end(), component) != m_drawComponents.end()) {
        onDataError(wideText("Bad .act file? m_drawComponents.find(actorComponent) >= 0"));
      }
      if (!m_dataError) m_drawComponents.push_back(component);
    }
    if (component->needsUpdate() && !m_dataError) {
      VESK_ASSERT_TEXT(m_updateComponents.size() < m_components.size(), "actor update list full");
      VESK_ASSERT_TEXT(std::find(m_updateComponents.begin(), m_updateComponents.end(), component) ==
                           m_updateComponents.end(),
                       "component twice in the update list");
      m_updateComponents.push_back(component);
    }
  }
}

// Order is the point here: template, defaults, base load, resources, initial transform, binding,
// components, then the frame lists. An actor in error stops after the base load, before any
// component is told.
void Actor::onLoaded(LoadMode mode) {
  // Actors of this template ask for their own destruction and skip the load entirely.
  if (std::string_view(m_templatePath.name()) == "checkpoint_save.act") {
    requestDestroy();
    return;
  }
  // An empty parent path names no parent, so such bind data is treated as no binding.
  if (m_bindData != nullptr && m_bindData->m_parentPath.toText().empty()) m_bindData.reset();

  m_loadedOnce = true;
  resolveTemplateAndOrderComponents();
  if (m_template != nullptr) {
    // Template defaults fill only what is still unset. For the scale both axes must carry the
    // FLT_MAX mark, so a scale with one axis given is left alone.
    if (m_initialScale.x == FLT_MAX && m_initialScale.y == FLT_MAX)
      m_initialScale = m_templateInfo.defaultScale;
    if (m_initialAngle == FLT_MAX) m_initialAngle = m_templateInfo.defaultAngle;
    // An update type already set, anything but 0, wins over the template's. It is passed unlocked,
    // so setUpdateType does not hand it to the bound children.
    if (m_sceneUpdateType == 0) setUpdateType(static_cast<UpdateType>(m_templateInfo.updateType), false);
  }
  Pickable::onLoaded(mode);
  if (m_dataError) return;

  if (IActorResources* resources = actorServices().resources) {
    ResourceGroup* group = getResourceGroup();
    if (group != nullptr) {
      // On a hot reload the group may still hold members from the previous load; they are cleared
      // before the template's group is added again.
      if (mode == LoadMode::HotReload && resources->hasMembers(group)) resources->clearGroup(group);
      if (m_templateInfo.resourceGroup != nullptr)
        resources->addChildGroup(group, m_templateInfo.resourceGroup);
    }
  }
  applyInitialTransform();

  bool firstLoad = false;
  if (m_bindData != nullptr && mode == LoadMode::HotReload) m_bindData->m_released = 0;
  if (mode == LoadMode::First) {
    if (m_bindData != nullptr) {
      IPickableHost* host = actorServices().host;
      BaseObject* found = host != nullptr ? host->resolveScenePath(m_bindData->m_parentPath, *this) : nullptr;
      Actor* parent = found != nullptr ? resolveHandleAs<Actor>(found->getHandle()) : nullptr;
      // A path that resolves to this very actor is ignored, which keeps an actor from becoming its
      // own child.
      if (parent != nullptr && parent != this) parent->m_boundChildren.addChild(*this);
    }
    // Places the children already in the list, each from its bind data. The position and angle
    // that result become their initial ones, so their own reset to the initial position keeps them
    // beside the parent.
    for (std::uint32_t i = 0; i < m_boundChildren.getChildren().size(); ++i) {
      Actor* child = Actor::fromHandle(ObjectHandle(m_boundChildren.getChildren()[i]));
      if (child == nullptr || child->m_bindData == nullptr) continue;
      m_boundChildren.applyBind(*child);
      child->setInitialPosFromWorld(child->getPos());
      child->setInitialAngleFromWorld(child->getAngle());
    }
    firstLoad = true;
  }

  for (auto it = m_components.begin(); it != m_components.end();) {
    if (*it == nullptr) {
      onDataError(wideText("Null component"));
      it = m_components.erase(it);
      continue;
    }
    (*it)->setActor(this);
    (*it)->onOwnerLoaded(mode);
    ++it;
  }
  // Waits until all components have had onOwnerLoaded, so their answers on drawing and updating
  // are asked after they have loaded.
  if (!m_dataError) buildComponentLists();

  if (firstLoad && m_hasDraw2DComponents) {
    if (IPickableHost* host = actorServices().host; host != nullptr && m_sceneHandle.value() != 0) {
      host->registerDraw2DActor(*this);
    }
  }
  // The actor returns to its initial place, and onTeleport then tells the components that the move
  // was a jump.
  setPos(getWorldInitialPos());
  onTeleport();
  if (hasStartPaused()) pause();
  checkResourcesReady();
  if (m_startFlipped != 0) setFlipped(true);
}

bool Actor::loadFromQueue(LoadMode mode) {
  onLoaded(mode);
  return false;
}

const TemplatePickable* Actor::getTemplatePart() const {
  return m_template != nullptr ? m_templateInfo.pickablePart : nullptr;
}

// ============================================================================
// [SECTION] resources and validation
// ============================================================================

ResourceGroup* Actor::getResourceGroup() {
  // Created on first need. Without a resource service it stays null, and the next call tries
  // again.
  if (m_resourceGroup == nullptr) {
    if (IActorResources* resources = actorServices().resources) m_resourceGroup = resources->createGroup();
  }
  return m_resourceGroup;
}

std::uint32_t Actor::addResource(std::uint32_t type, const FilePath& path) {
  IActorResources* resources = actorServices().resources;
  ResourceGroup* group = getResourceGroup();
  return resources != nullptr && group != nullptr ? resources->addResource(group, type, path) : 0u;
}

void Actor::removeResource(std::uint32_t resourceHandle) {
  IActorResources* resources = actorServices().resources;
  // Uses the member instead of getResourceGroup(), so removing from an actor with no group does
  // not create one.
  if (resources != nullptr && m_resourceGroup != nullptr)
    resources->removeResource(m_resourceGroup, resourceHandle);
}

void Actor::releaseResources() {
  // Does nothing unless resources were requested, so a repeated release need not reach the
  // components.
  if (m_resourcesRequested == 0) return;
  Pickable::releaseResources();
  for (ActorComponent* component : m_components) component->onUnloadResources();
}

bool Actor::checkResourcesReady() {
  // An actor in error counts as ready, so a caller waiting on it is not held up.
  if (m_dataError) {
    m_resourcesReady = true;
    return true;
  }
  // Not loaded yet (a container asking about its content before loading it):
  // without its template the actor has nothing to wait for or validate.
  if (!m_loadedOnce) return m_resourcesReady;
  ResourceGroup* group = getResourceGroup();
  IActorResources* resources = actorServices().resources;
  if (group != nullptr && resources != nullptr && !resources->isGroupReady(group)) {
    // The flag falls back to false, so onResourcesReady runs again once the group is complete.
    m_resourcesReady = false;
    return false;
  }
  if (!m_resourcesReady) {
    // Raised before the call, so a component that asks again from within onResourcesReady does not
    // start it a second time.
    m_resourcesReady = true;
    onResourcesReady();
  }
  return m_resourcesReady;
}

void Actor::onResourcesReady() {
  // Two passes, so that by the time a component gets onPostResourcesReady its siblings have all
  // had onResourcesReady.
  for (ActorComponent* component : m_components) component->onResourcesReady();
  for (ActorComponent* component : m_components) component->onPostResourcesReady();
  if (!validate() && !m_dataError) onDataError(wideText("Actor validation failed"));
  m_boneCount = 0;
  if (const auto* bones = dynamic_cast<const IAnimLightBones*>(getAnimLightComponent())) {
    const std::int32_t count = bones->getBoneCount();
    // A negative bone count is stored as 0, since the field is unsigned and would otherwise become
    // a huge number.
    m_boneCount = count > 0 ? static_cast<std::uint32_t>(count) : 0u;
  }
}

// Judges the actor anew, first clearing the error so that a repaired actor can recover. The checks
// go from a failed read to a missing template to the components, and the first two hide the later
// ones. It returns true only with no problem found.
bool Actor::validate() {
  const bool wasInError = m_dataError;
  m_dataError = false;
  WideString text;
  bool ok = true;
  if (!m_readFailureText.isEmpty()) {
    // a state that did not read back whole stays in error until a whole one is read
    text = m_readFailureText;
    ok = false;
  } else if (m_template == nullptr) {
    text = formatWithPath("actor with missing template %ls", getTemplatePathText());
    ok = false;
  } else {
    if (m_components.empty()) {
      text = formatWithPath("Actor has no component : '%ls'", getTemplatePathText());
      ok = false;
    }
    WideString invalid;
    bool anyInvalid = false;
    for (ActorComponent* component : m_components) {
      // Starts as true and is passed by reference: a component reports a problem by setting it to
      // false.
      bool componentOk = true;
      component->validate(componentOk);
      if (!componentOk) {
        if (!anyInvalid) invalid = wideText("invalid component(s):");
        anyInvalid = true;
        // The class-id name lookup answers an empty text in this system.
        invalid.appendCString("\n");
      }
    }
    if (anyInvalid) {
      text.append(invalid);
      ok = false;
    }
  }
  if (ok) {
    // Components are unpaused only on the way out of an error; otherwise a pause set for another
    // reason would be undone at each successful check.
    if (wasInError) {
      for (ActorComponent* component : m_components) component->unpause();
    }
    return true;
  }
  onDataError(text);
  for (ActorComponent* component : m_components) component->pause();
  return false;
}

// Also gives the actor a box from -1 to 1 on both axes, so that it has an extent in the world
// though it no longer updates, and takes it off its parent.
void Actor::onDataError(const WideString& message) {
  Pickable::onDataError(message);
  m_lastDataErrorText = message;
  growBoundingBoxToLocalBox(BoundingBox2(Vector2(-1.0f, -1.0f), Vector2(1.0f, 1.0f)));
  m_attachedList.detachFromParent();
}

// ============================================================================
// [SECTION] update and draw
// ============================================================================

void Actor::beginUpdate() {
  m_previousLocalBox = m_localBox;
  // Update ends by taking this box as the local one, so it restarts at zero size and holds one
  // frame's contribution.
  m_pendingBox = BoundingBox2(Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f));
}

void Actor::update(float dt) {
  // One update a frame: a second call with the same frame number returns at once. pause() stamps
  // the same field for this effect.
  if (m_lastUpdateFrame == engineFrame()) return;
  m_drawCount = 0;
  m_lastUpdateFrame = engineFrame();
  m_updating = 1;
  beginUpdate();
  if (m_dataError) {
    m_resourcesReady = true;
    m_updating = 0;
    return;
  }
  const ActorComponent* tween = getTweenComponent();
  for (ActorComponent* component : m_updateComponents) {
    if (component->isPaused()) continue;
    // While m_freezeNonVisual is set, only components that need drawing go on updating.
    const bool frozen = m_freezeNonVisual && !component->needsDraw();
    // Out of view (reduced off-screen update), only a tween component runs first.
    const bool heldOutOfView = m_inView == 0 && component != tween;
    if (!frozen && !heldOutOfView) component->update(dt);
    // Set once the first unpaused component has had its turn, so at most that one is held back in
    // a call. With m_inView 0 and a list A, B, A is skipped unless it is the tween, and B updates.
    m_inView = 1;
  }
  m_updating = 0;
  setLocalBoundingBox(m_pendingBox);
  refreshWorldBox();
  // Children come after the actor's own components and box, so they follow this frame's position
  // and not the last one's.
  m_boundChildren.update(dt);
}

void Actor::draw() {
  if (m_dataError || m_drawnByOverlay) return;
  m_lastDrawFrame = engineFrame();
  // Counts draws since the last update, which sets it back to 0; draw2D leaves it alone.
  ++m_drawCount;
  for (ActorComponent* component : m_drawComponents) {
    if (!component->isPaused()) component->draw();
  }
}

void Actor::draw2D() {
  if (m_dataError || m_drawnByOverlay) return;
  m_lastDrawFrame = engineFrame();
  for (ActorComponent* component : m_draw2DComponents) {
    if (!component->isPaused()) component->draw2D();
  }
}

std::uint32_t Actor::registerInUpdateList(EngineArray<Pickable*>* lists, bool visible) {
  // the world registers in two passes: screen-space (2D) actors only in the 2D one
  IPickableHost* host = actorServices().host;
  const bool in2DPass = host != nullptr && host->isIn2DPass();
  // An actor with 2D components registers in the 2D pass and any other in the normal one; in the
  // wrong pass its group is returned unchanged.
  if (in2DPass != m_hasDraw2DComponents) return m_updateGroup;
  if (m_attachedList.getParent().value() != 0 && !visible &&
      !(m_bindData != nullptr && m_bindData->m_released)) {
    // the parent updates us
    return m_updateGroup;
  }
  const std::uint32_t group = Pickable::registerInUpdateList(lists, visible);
  const std::uint32_t childGroup = m_attachedList.registerAttachedInUpdateLists(lists);
  // If something attached sits in a lower group, the actor moves down to it: own group 3 and
  // attached group 1 means leaving list 3 and registering again with group 1.
  if (childGroup < m_updateGroup) {
    EngineArray<Pickable*>& own = lists[m_updateGroup];
    // Has to happen while m_updateGroup still names the list the actor was put in.
    own.removeBySwap(this);
    m_updateGroup = childGroup;
    return Pickable::registerInUpdateList(lists, visible);
  }
  return group;
}

void Actor::registerInDrawList() {
  if (!m_hasDraw2DComponents) Pickable::registerInDrawList();
}

// ============================================================================
// [SECTION] relays
// ============================================================================

void Actor::setUpdateType(UpdateType type, bool lock) {
  Pickable::setUpdateType(type, lock);
  // Only a locked type travels down to the bound children, and from each child on to its own.
  if (!lock) return;
  for (std::uint32_t handle : m_boundChildren.getChildren()) {
    if (Actor* child = Actor::fromHandle(ObjectHandle(handle))) child->setUpdateType(type, lock);
  }
}

float Actor::getLocalInitialDepth() const {
  return m_template != nullptr && m_templateInfo.forceDepth ? m_templateInfo.depth : m_initialDepth;
}

Vector2 Actor::getLocalInitialScale() const {
  // A forced scale of (0, 0) means none is forced. One non-zero axis is enough to force both: (2,
  // 0) is returned as it stands.
  if (m_template != nullptr &&
      !(m_templateInfo.forcedScale.x == 0.0f && m_templateInfo.forcedScale.y == 0.0f)) {
    return m_templateInfo.forcedScale;
  }
  return m_initialScale;
}

bool Actor::hasTemplateDepth() const { return m_template != nullptr && m_templateInfo.forceDepth; }

void Actor::setDepth(float z) {
  // Ignored without a template, and an unchanged depth sends no notification.
  if (m_template == nullptr || z == m_pos.z) return;
  const float old = m_pos.z;
  m_pos.z = z;
  markBoundingBoxDirty();
  for (ActorComponent* component : m_components) component->onDepthChanged(old, z);
}

void Actor::onChildDestroyed(ObjectHandle child, std::uint32_t flag) {
  for (ActorComponent* component : m_components) component->onChildActorDestroyed(child, flag);
}

void Actor::onParentDestroyed(ObjectHandle parent, std::uint32_t flag) {
  for (ActorComponent* component : m_components) component->onParentActorDestroyed(parent, flag);
}

void Actor::setScale(Vector2 scale) {
  const Vector2& minScale = m_templateInfo.minScale;
  const Vector2& maxScale = m_templateInfo.maxScale;
  // A limit of 0 means no limit on that axis. With minimum 0.5 and maximum 2 on both axes, a scale
  // of (3, 0.2) becomes (2, 0.5).
  if (m_template != nullptr) {
    if (minScale.x != 0.0f && scale.x < minScale.x) scale.x = minScale.x;
    if (minScale.y != 0.0f && scale.y < minScale.y) scale.y = minScale.y;
    if (maxScale.x != 0.0f && scale.x > maxScale.x) scale.x = maxScale.x;
    if (maxScale.y != 0.0f && scale.y > maxScale.y) scale.y = maxScale.y;
  }
  Pickable::setScale(scale);
}

void Actor::pause() {
  if (m_active) {
    // Stamping the current frame makes update() return at once for the rest of it, even if the
    // actor is unpaused again before then.
    m_lastUpdateFrame = engineFrame();
    if (m_hasDraw2DComponents) {
      if (IPickableHost* host = actorServices().host) host->queueDeactivation(*this);
    }
  }
  // Tested before Pickable::pause runs, so it sees the state the actor was in before the pause.
  if (m_running != 0) m_attachedList.detachFromParent();
  Pickable::pause();
}

void Actor::onSceneActivated() {
  if (!m_dataError) {
    for (ActorComponent* component : m_components) component->onSceneActivated();
  }
  // Runs for an actor in error too, although its components are not told of the activation.
  registerInWorldCells();
}

void Actor::onSceneDeactivated() {
  if (m_dataError) return;
  for (ActorComponent* component : m_components) component->onSceneDeactivated();
}

void Actor::onActivated() {
  // Keeps a repeated activation from reaching components twice. Paused components are passed over,
  // here and in onDeactivated.
  if (m_active) return;
  Pickable::onActivated();
  for (ActorComponent* component : m_components) {
    if (!component->isPaused()) component->onActivated();
  }
}

void Actor::onDeactivated() {
  if (!m_active) return;
  Pickable::onDeactivated();
  for (ActorComponent* component : m_components) {
    if (!component->isPaused()) component->onDeactivated();
  }
}

void Actor::onAddedToScene(BaseObject* scene) {
  Pickable::onAddedToScene(scene);
  // The registry entry is made before the components hear of the scene, and onRemovedFromScene
  // goes through the same steps in reverse.
  if (isCheckpointTracked()) {
    if (IActorRegistry* registry = actorServices().registry) registry->registerActor(*this);
  }
  for (ActorComponent* component : m_components) component->onAddedToScene(scene);
}

void Actor::onRemovedFromScene(BaseObject* scene) {
  for (ActorComponent* component : m_components) component->onRemovedFromScene(scene);
  if (isCheckpointTracked()) {
    if (IActorRegistry* registry = actorServices().registry) registry->unregisterActor(*this);
  }
  Pickable::onRemovedFromScene(scene);
}

void Actor::onCheckpointLoaded() {
  if (!hasStartPaused()) unpause();
  for (ActorComponent* component : m_components) component->onCheckpointLoaded();
}

// Adds to the first list only, and leaves out an actor whose destruction has already been
// requested.
void Actor::collectHandle(EngineArray<std::uint32_t>& actorHandles,
                          EngineArray<std::uint32_t>& zodudHandles) {
  if (m_destroyRequested == 0) actorHandles.push(getHandle().value());
}

void Actor::destroyIfSpawned() {
  if (m_spawned && m_destroyRequested == 0) requestDestroy();
}

void Actor::onTeleport() {
  for (ActorComponent* component : m_components) component->onTeleport();
}

void Actor::pauseComponentsOfClass(ClassId id) {
  for (ActorComponent* component : m_components) {
    // isKindOf also accepts classes derived from id, so one call can pause several components.
    if (component->isKindOf(id)) component->pause();
  }
}

void Actor::unpauseComponentsOfClass(ClassId id) {
  // In error the components stay paused; validate() is what releases them once the actor is good
  // again.
  if (m_dataError) return;
  for (ActorComponent* component : m_components) {
    if (component->isKindOf(id)) component->unpause();
  }
}

void Actor::setFlipped(bool flipped) {
  const std::uint32_t value = flipped ? 1u : 0u;
  if (m_flipped != value) m_flipped = value;
}

void Actor::requestDestroy() {
  // Repeated requests end here, so the children are handled and the actor queued once.
  if (m_destroyRequested != 0) return;
  m_boundChildren.destroyChildrenWithParent();
  if (m_spawned) unbindAll(false);
  if (IPickableHost* host = actorServices().host; host != nullptr && m_sceneHandle.value() != 0) {
    host->queueForDestruction(*this);
  }
  // Without a host or a scene the actor is not queued, and this flag is the only record of the
  // request.
  m_destroyRequested = 1;
}

// ============================================================================
// [SECTION] events
// ============================================================================

void Actor::onEvent(Event* event) {
  // The chain covers what the actor itself does with an event. A teleport whose m_apply is 0 moves
  // nothing, yet still reaches the listeners below.
  if (auto* teleport = dynamic_cast<EventTeleport*>(event); teleport != nullptr && teleport->m_apply != 0) {
    setPos(teleport->m_position);
    setAngle(teleport->m_angleRad);
    m_attachedList.detachFromParent();
    if (teleport->m_reset != 0) onTeleport();
  } else if (auto* trigger = dynamic_cast<EventTrigger*>(event);
             trigger != nullptr && trigger->isActivated()) {
    setUpdateType(UpdateType::Always, false);
  } else if (auto* pauseEvent = dynamic_cast<EventPause*>(event)) {
    if (pauseEvent->m_pause != 0) {
      pause();
    } else {
      unpause();
    }
  }
  // Runs for every event, including those the actor has just acted on.
  m_eventListeners.dispatch(event);
}

void Actor::registerEventListener(ClassId classId, IEventListener* listener) {
  const ClassFactoryMap* factory = actorServices().eventFactory;
  const ClassFactoryEntry* registration = factory != nullptr ? factory->find(classId) : nullptr;
  // A class the event factory does not know is ignored without a message. The test function it
  // supplies is stored with the listener.
  if (registration == nullptr || registration->isKindOf == nullptr) return;
  m_eventListeners.add(classId, registration->isKindOf, listener);
}

void Actor::unregisterEventListener(ClassId classId, IEventListener* listener) {
  m_eventListeners.remove(classId, listener);
}

// ============================================================================
// [SECTION] clone, archives, checkpoints
// ============================================================================

Actor* Actor::fromHandle(ObjectHandle handle) {
  VESK_ASSERT_TEXT(handle.isValid(), "invalid actor handle");
  // Handle 0 means no actor. A handle to a missing object or to one of another type gives null as
  // well, so callers have to test the result.
  if (handle.value() == 0) return nullptr;
  BaseObject* object = handle.getObject();
  if (object == nullptr || object->getObjectType() != ObjectType::Actor) return nullptr;
  return dynamic_cast<Actor*>(object);
}

Pickable* Actor::clone(BaseObject* scene, bool callOnLoaded) {
  Actor* copy = static_cast<Actor*>(createNew());
  std::string error;
  // The copy is made by writing this actor as a snapshot and reading it back with the data flags,
  // so what is not serialized starts at its default.
  if (!copyObjectBySerialization(*this, *copy, SerializeFlags::kSnapshot, SerializeFlags::kData, &error)) {
    reportReadFailure("copy", *this, describeForLog().c_str(), error);
    // never half an actor: the caller gets none
    delete copy;
    return nullptr;
  }
  // The copy needs an identity of its own before it enters the scene.
  copy->regenerateObjectId();
  if (scene != nullptr) {
    if (IPickableHost* host = actorServices().host) host->addToSceneAndFlush(*scene, *copy);
  }
  // The initial transform is set from world values after the copy has been added to the scene, and
  // the current transform then matches it. onLoaded, if asked for, comes last and so sees these
  // values.
  copy->setInitialPosFromWorld(getWorldInitialPos());
  copy->setInitialAngleFromWorld(getWorldInitialAngle());
  copy->setInitialScaleFromWorld(getWorldInitialScale());
  copy->setPos(getWorldInitialPos());
  copy->setScale(getWorldInitialScale());
  copy->setAngle(getWorldInitialAngle());
  if (callOnLoaded) copy->onLoaded(LoadMode::First);
  return copy;
}

Actor* Actor::createFromArchive(MemoryArchive& archive, BaseObject* scene, bool tracked) {
  auto actor = std::make_unique<Actor>();
  // Set before the actor is added to the scene, since onAddedToScene decides there whether to
  // register it for checkpoints.
  actor->m_checkpointTracked = tracked ? 1u : 0u;
  CSerializerObjectBinary serializer(&archive, false);
  const std::string error = readBackWhole(serializer, *actor, SerializeFlags::kData);
  if (!error.empty()) {
    reportReadFailure("creation from archive", *actor, actor->describeForLog().c_str(), error);
    // The unique_ptr deletes the partly read actor on this path; on success the caller receives
    // the released pointer.
    return nullptr;
  }
  actor->regenerateObjectId();
  if (scene != nullptr) {
    if (IPickableHost* host = actorServices().host) host->addToSceneAndFlush(*scene, *actor);
  }
  return actor.release();
}

std::string Actor::describeForLog() const { return templateDetail(m_templatePath); }

void Actor::onStateRead(const WideString& failure) {
  // validate() keeps the actor in error for as long as this text is not empty; a later read that
  // reports no failure empties it.
  m_readFailureText = failure;
  Pickable::onStateRead(failure);
}

void Actor::reloadFromArchive(MemoryArchive& archive) {
  // Copied by value, because unbindAll is about to change the list. Afterwards the children that
  // still exist and still have bind data are bound again.
  const EngineArray<std::uint32_t> children = m_boundChildren.getChildren();
  unbindAll(false);
  Pickable::reloadFromArchive(archive);
  for (std::uint32_t handle : children) {
    Actor* child = Actor::fromHandle(ObjectHandle(handle));
    if (child != nullptr && child->m_bindData != nullptr) m_boundChildren.addChild(*child);
  }
}

void Actor::saveCheckpointState() {
  if (m_dataError) return;
  IActorRegistry* registry = actorServices().registry;
  ActorCheckpointRecord* record = registry != nullptr ? registry->findRecord(*this) : nullptr;
  if (record == nullptr) return;
  // The record holds a single state, so the older archive is deleted before a new one takes its
  // place.
  delete record->checkpointState;
  record->checkpointState = new MemoryArchive();
  CSerializerObjectBinary serializer(record->checkpointState, false);
  serialize(serializer, SerializeFlags::kCheckpointSave);
}

void Actor::restoreCheckpointState() {
  if (m_dataError) return;
  IActorRegistry* registry = actorServices().registry;
  ActorCheckpointRecord* record = registry != nullptr ? registry->findRecord(*this) : nullptr;
  if (record == nullptr || record->checkpointState == nullptr) return;
  // A read that fails ends here, and the components get no onCheckpointLoaded.
  if (!readStateWhole(*record->checkpointState, SerializeFlags::kCheckpointLoad, "checkpoint restore"))
    return;
  onCheckpointLoaded();
}

void Actor::saveCheckpointInfo(ActorCheckpointInfo& info, std::uint32_t value, bool defer) {
  // The flags are noted before loadCheckpoint tears the actor down, so that postCheckpointLoad can
  // bring back the running state and the resource request.
  info.handle = getHandle();
  info.running = m_running != 0;
  info.resourcesRequested = m_resourcesRequested != 0;
  info.value = value;
  info.hasDraw2D = m_hasDraw2DComponents;
  loadCheckpoint(info, defer);
}

void Actor::loadCheckpoint(ActorCheckpointInfo& info, bool defer) {
  unloadComponents();
  info.boundChildren = m_boundChildren.getChildren();
  // Cleared so that the coming load starts without the old error; onLoaded would otherwise stop
  // early on it.
  m_dataError = false;
  IActorRegistry* registry = actorServices().registry;
  ActorCheckpointRecord* record = registry != nullptr ? registry->findRecord(*this) : nullptr;
  // The snapshot is read back only for an inactive, restorable actor that was not spawned, and
  // only when info.value is 0. Otherwise the actor keeps its present fields.
  if (!m_active && !m_spawned && m_restorable != 0 && info.value == 0 && record != nullptr &&
      record->snapshot != nullptr) {
    readStateWhole(*record->snapshot, SerializeFlags::kData, "checkpoint reload");
  }
  m_lastActivationFrame = 0;
  // With defer set the actor is left without components, and the caller has to run
  // postCheckpointLoad later.
  if (!defer) postCheckpointLoad(info, LoadMode::CheckpointReload);
}

// Loads first, as the components were unloaded; resources are requested and the actor unpaused
// only if that held when the info was saved.
void Actor::postCheckpointLoad(ActorCheckpointInfo& info, LoadMode mode) {
  onLoaded(mode);
  checkResourcesReady();
  if (info.resourcesRequested) requestResources();
  if (info.running) unpause();
}

void Actor::refreshCheckpointRegistration() {
  if (isCheckpointTracked()) {
    if (IActorRegistry* registry = actorServices().registry) {
      // An existing record is dropped before registering, so the actor does not end up registered
      // twice.
      if (registry->findRecord(*this) != nullptr) registry->unregisterActor(*this);
      registry->registerActor(*this);
    }
  }
  m_boundChildren.refreshCheckpointRegistration();
}

// ============================================================================
// [SECTION] transform helpers and lookups
// ============================================================================

void Actor::teleportTo(const Vector3& pos) {
  // An exact match counts as no move, so the components get no onTeleport for it.
  if (pos == m_pos) return;
  setPos(pos);
  onTeleport();
}

void Actor::setPositionAndAngleFrom(const Vector3& pos, float angleRad, const ActorComponent* initiator) {
  setPos(pos);
  setAngle(angleRad);
  for (ActorComponent* component : m_components) {
    // The component that caused the move is not told of it, which avoids an answer to its own
    // change. A null initiator means all are told.
    if (component != initiator) component->onTransformSetExternally();
  }
}

void Actor::setStartFlipped(std::int32_t startFlipped) {
  if (m_startFlipped != startFlipped) m_startFlipped = startFlipped;
}

float Actor::getPhysRadius() const {
  const PhysComponent* phys = getPhysComponent();
  return phys != nullptr ? phys->getScaledRadius() : 0.0f;
}

// Steps from the position by the radius along the actor's own downward direction. At (5, 10) with
// radius 2, angle 0 gives (5, 8) and a quarter turn gives (7, 10).
Vector3 Actor::getBottomPoint() const {
  const float r = getPhysRadius();
  return Vector3(m_pos.x + std::sin(m_angle) * r, m_pos.y - std::cos(m_angle) * r, m_pos.z);
}

// Returns the first match in component order, derived classes included, and passes over null
// slots.
ActorComponent* Actor::findComponent(ClassId id) const {
  for (ActorComponent* component : m_components) {
    if (component != nullptr && component->isKindOf(id)) return component;
  }
  return nullptr;
}

PhysComponent* Actor::getPhysComponent() const {
  // The static_cast rests on findComponent having matched the class through isKindOf; a null
  // result stays null.
  return static_cast<PhysComponent*>(findComponent(PhysComponent::kClassId));
}

}  // namespace ORV
