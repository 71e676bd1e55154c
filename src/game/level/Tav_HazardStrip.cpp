/*
 * Hits characters along a strip in two stages. The first walks the quads, testing each against the
 * phantoms and filing the contacts under their owner's id; the second sends one stim to each actor
 * found. The caller's scratch polygon is overwritten for every quad, so the onQuad callback must
 * use it before returning.
 */
#include "game/level/Tav_HazardStrip.h"

#include <map>

#include "engine/actors/Actor.h"
#include "engine/core/PhysContact.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "game/events/PunchStim.h"

namespace ORV {

namespace {

/// Phantoms of the characters.
constexpr std::uint32_t kPhantomMask = 4;

}  // namespace

std::uint32_t punchActorsAlongStrip(Actor& owner, const HazardStripPass& pass, PhysShapePolygon& scratch) {
  // Four points are two pairs, the least that makes a quad. An odd point at the end is dropped by
  // the division below.
  if (pass.pairs == nullptr || pass.pairs->size() < 4) return 0;
  const std::vector<Vector2>& pairs = *pass.pairs;
  const std::size_t count = pairs.size() / 2;
  PhysWorld* world = PhysWorld::instance();
  const float z = owner.getPos().z;
  // every actor touched by any quad of this pass, by handle, with its contacts
  std::map<std::uint32_t, PhysContactList> touched;
  for (std::size_t k = 0; k + 1 < count; ++k) {
    const Vector2 l0 = pairs[2 * k], r0 = pairs[2 * k + 1];
    const Vector2 l1 = pairs[2 * k + 2], r1 = pairs[2 * k + 3];
    const Vector2 quad[4] = {l0, l1, r1, r0};
    // The same four corners in exactly the opposite order.
    const Vector2 reversed[4] = {r0, r1, l1, l0};
    scratch.setPoints(pass.reverseWinding ? reversed : quad, 4);
    if (world != nullptr) {
      PhysContactList contacts;
      world->collidePhantoms(pass.origin, pass.origin, &scratch, kPhantomMask, contacts, 0.0f, z);
      for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
        const PhysContact& contact = contacts.m_contacts[i];
        const ObjectHandle handle(contact.m_ownerId);
        // Skips the strip's own actor and contacts whose owner no longer resolves.
        if (handle == owner.getHandle() || resolveActorHandle(handle) == nullptr) continue;
        PhysContactList& list = touched[contact.m_ownerId];
        // Contacts beyond the list's capacity are dropped; the actor is still hit.
        if (!list.isFull()) list.append(contact);
      }
    }
    // Runs for each quad even when there is no physics world.
    if (pass.onQuad) pass.onQuad(scratch);
  }
  // One stim serves all receivers; only position, direction and contacts are replaced in the loop.
  PunchStim stim;
  stim.setSender(owner.getHandle());
  stim.m_hitType = static_cast<std::int32_t>(PunchHitType::Push);
  stim.m_level = 0;
  stim.m_factor = 1.0f;
  stim.m_faction = static_cast<std::int32_t>(pass.faction);
  stim.m_depth = z;
  std::uint32_t hit = 0;
  for (const auto& [handle, contacts] : touched) {
    // a receiver hit earlier in this pass may have removed this one
    Actor* actor = resolveActorHandle(ObjectHandle(handle));
    if (actor == nullptr || contacts.m_count == 0) continue;
    // The first contact comes from the earliest quad that touched this actor, and it alone places
    // the hit.
    const PhysContact& first = contacts.m_contacts[0];
    stim.m_position = first.m_point;
    stim.m_previousPosition = first.m_point;
    stim.m_direction = first.m_normal;
    stim.m_hitPosition = Vector3(first.m_point.x, first.m_point.y, z);
    stim.m_contacts = contacts;
    actor->onEvent(&stim);
    stim.m_contacts.clear();
    ++hit;
  }
  return hit;
}

}  // namespace ORV
