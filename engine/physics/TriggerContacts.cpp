// Trigger contacts. After each step the broadphase pairs that involve a trigger are tested: convex pairs
// with GJK (a yes or no is all that is needed), pairs with a mesh with Bullet's contact test. A pair whose
// two objects kept their version since the last step keeps last step's answer, so blocks lying still in a
// trigger cost nothing. The touching collider pairs, sorted
// by key, are merged with last step's list: new keys enter, kept keys stay, missing keys exit.
//
// Deliveries may change the world (a callback disables a collider, deactivates an object): every delivery
// re-checks that its contact still exists, and exits caused inside a callback are queued and delivered right
// after the event that caused them. Exits go only to the sides that were told of the enter.
#include <algorithm>
#include <exception>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace sky::detail {
namespace {

constexpr int MAX_QUEUED_EXIT_DELIVERIES = 100000;  // guards against callbacks that keep toggling colliders
constexpr float TOUCH_DISTANCE = 0.0f;

enum EventKind { ENTER, STAY, EXIT };

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

ColliderSlot* ResolveCollider(const btCollisionObjectWrapper* wrapper) {
  // Compound children and mesh triangles come as child wrappers; the collider's own shape carries the slot.
  for (const btCollisionObjectWrapper* w = wrapper; w != nullptr; w = w->m_parent)
    if (void* tag = w->getCollisionShape()->getUserPointer())
      return static_cast<ColliderSlot*>(static_cast<SlotTag*>(tag));
  return nullptr;
}

GameObject* BodyObjectOf(const ColliderSlot& slot) {
  return slot.body ? &slot.body->rb->gameObject() : nullptr;
}

void CallTrigger(GameObject& object, int kind, Collider& other) {
  const auto& components = object.components();
  // Index loop: a callback may add components (the vector may grow); removal is deferred by the engine.
  for (size_t i = 0; i < components.size(); ++i) {
    if (!object.activeInHierarchy()) return;
    Component* component = components[i].get();
    if (component->Token()->target == nullptr || component->IsDestroyRequested() || !component->enabled())
      continue;
    try {
      if (kind == ENTER) component->OnTriggerEnter(other);
      if (kind == STAY) component->OnTriggerStay(other);
      if (kind == EXIT) component->OnTriggerExit(other);
    } catch (const std::exception& e) {
      Log::Error(std::string("OnTrigger failed: ") + e.what(), component);
    } catch (...) {
      Log::Error("OnTrigger failed", component);
    }
  }
}

void DeliverToSide(int kind, Collider& self, GameObject* bodyObject, Collider& other) {
  GameObject& own = self.gameObject();
  CallTrigger(own, kind, other);
  if (bodyObject && bodyObject != &own) CallTrigger(*bodyObject, kind, other);
}

struct TouchCollector final : btCollisionWorld::ContactResultCallback {
  std::vector<uint64_t> keys;
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                           const btCollisionObjectWrapper* wrapper1, int, int) override {
    if (point.getDistance() > TOUCH_DISTANCE) return 0;
    ColliderSlot* a = ResolveCollider(wrapper0);
    ColliderSlot* b = ResolveCollider(wrapper1);
    if (a && b) keys.push_back(PairKey(a->id, b->id));
    return 0;
  }
};

btTransform WorldPoseOf(const ColliderSlot& slot) {
  if (slot.object) return slot.object->getWorldTransform();
  return AttachedPose(*slot.body, slot);
}

bool ConvexShapesTouch(const ColliderSlot& a, const ColliderSlot& b) {
  btGjkEpaSolver2::sResults result;
  const auto* shapeA = static_cast<const btConvexShape*>(a.shape.get());
  const auto* shapeB = static_cast<const btConvexShape*>(b.shape.get());
  btTransform poseA = WorldPoseOf(a), poseB = WorldPoseOf(b);
  // GJK works on the shapes without their margins (a capsule is its segment, a sphere its centre); the
  // margins are added back to the distance.
  if (btGjkEpaSolver2::Distance(shapeA, poseA, shapeB, poseB, poseB.getOrigin() - poseA.getOrigin(), result))
    return result.distance - shapeA->getMargin() - shapeB->getMargin() <= TOUCH_DISTANCE;
  return result.status == btGjkEpaSolver2::sResults::Penetrating;
}

// The colliders a broadphase object stands for: itself, or a body's solid children.
void CollidersOf(SlotTag* tag, std::vector<ColliderSlot*>& out) {
  out.clear();
  if (tag->slotKind == SlotKind::Collider) {
    out.push_back(static_cast<ColliderSlot*>(tag));
    return;
  }
  for (ColliderSlot* collider : static_cast<BodySlot*>(tag)->colliders)
    if (collider->childIndex >= 0) out.push_back(collider);
}

}  // namespace

class TriggerPass {
 public:
  explicit TriggerPass(PhysicsWorld& world) : world_(world) {}

  void Evaluate(btCollisionObject* object0, btCollisionObject* object1) {
    auto* tag0 = static_cast<SlotTag*>(object0->getUserPointer());
    auto* tag1 = static_cast<SlotTag*>(object1->getUserPointer());
    CollidersOf(tag0, list0_);
    CollidersOf(tag1, list1_);
    candidates_.clear();
    for (ColliderSlot* c0 : list0_)
      for (ColliderSlot* c1 : list1_) {
        if (!c0->trigger && !c1->trigger) continue;
        if (c0->body && c0->body == c1->body) continue;  // parts of one body never meet
        if (!c0->IsMoving() && !c1->IsMoving()) continue;
        if (!c0->shape || !c1->shape || c0->unsupported || c1->unsupported) continue;
        if (!PhysicsLayers::GetCollision(c0->layer, c1->layer)) continue;
        candidates_.push_back(c0->id < c1->id ? TriggerContact{PairKey(c0->id, c1->id), c0, c1}
                                              : TriggerContact{PairKey(c0->id, c1->id), c1, c0});
      }
    if (candidates_.empty()) return;
    // Convex pairs need only a yes or no, which GJK gives without the penetration depth (EPA) that a full
    // contact test computes; meshes go through Bullet's contact test.
    bool contactTested = false;
    TouchCollector touches;
    for (const TriggerContact& candidate : candidates_) {
      bool touching;
      if (candidate.a->shape->isConvex() && candidate.b->shape->isConvex()) {
        touching = ConvexShapesTouch(*candidate.a, *candidate.b);
      } else {
        if (!contactTested) world_.dynamics_->contactPairTest(object0, object1, touches);
        contactTested = true;
        touching = std::find(touches.keys.begin(), touches.keys.end(), candidate.key) != touches.keys.end();
      }
      if (touching) world_.nextAnswerContacts_.push_back(candidate);
    }
  }

 private:
  PhysicsWorld& world_;
  std::vector<ColliderSlot*> list0_, list1_;
  std::vector<TriggerContact> candidates_;
};

void PhysicsWorld::UpdateTriggerContacts() {
  // Boxes of bodies that moved in this step (own objects were updated when written back).
  for (auto& slot : bodies_)
    if (slot->inWorld && slot->body->isActive()) dynamics_->updateSingleAabb(slot->body.get());
  broadphase_->calculateOverlappingPairs(dispatcher_.get());

  nextAnswers_.clear();
  nextAnswerContacts_.clear();
  TriggerPass pass(*this);
  btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* object0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* object1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    auto* tag0 = static_cast<SlotTag*>(object0->getUserPointer());
    auto* tag1 = static_cast<SlotTag*>(object1->getUserPointer());
    if (!tag0 || !tag1) continue;
    const bool trigger0 = tag0->slotKind == SlotKind::Collider && static_cast<ColliderSlot*>(tag0)->trigger;
    const bool trigger1 = tag1->slotKind == SlotKind::Collider && static_cast<ColliderSlot*>(tag1)->trigger;
    if (!trigger0 && !trigger1) continue;
    if (tag0->id > tag1->id) {
      std::swap(object0, object1);
      std::swap(tag0, tag1);
    }
    PairAnswer answer{PairKey(tag0->id, tag1->id), tag0->version, tag1->version,
                      static_cast<uint32_t>(nextAnswerContacts_.size()), 0};
    auto cached = std::lower_bound(answers_.begin(), answers_.end(), answer.objectPairKey,
                                   [](const PairAnswer& a, uint64_t key) { return a.objectPairKey < key; });
    if (cached != answers_.end() && cached->objectPairKey == answer.objectPairKey &&
        cached->versionA == answer.versionA && cached->versionB == answer.versionB) {
      for (uint32_t k = 0; k < cached->count; ++k)
        nextAnswerContacts_.push_back(answerContacts_[cached->first + k]);
    } else {
      pass.Evaluate(object0, object1);
    }
    answer.count = static_cast<uint32_t>(nextAnswerContacts_.size()) - answer.first;
    nextAnswers_.push_back(answer);
  }
  std::sort(nextAnswers_.begin(), nextAnswers_.end(),
            [](const PairAnswer& a, const PairAnswer& b) { return a.objectPairKey < b.objectPairKey; });
  touching_ = nextAnswerContacts_;
  std::swap(answers_, nextAnswers_);
  std::swap(answerContacts_, nextAnswerContacts_);
  auto byKey = [](const TriggerContact& a, const TriggerContact& b) { return a.key < b.key; };
  std::sort(touching_.begin(), touching_.end(), byKey);
  touching_.erase(
      std::unique(touching_.begin(), touching_.end(),
                  [](const TriggerContact& a, const TriggerContact& b) { return a.key == b.key; }),
      touching_.end());

  // Merge with last step's contacts.
  std::vector<TriggerContact> next;
  std::vector<TriggerEvent> events;
  next.reserve(touching_.size());
  size_t i = 0, j = 0;
  while (i < contacts_.size() || j < touching_.size()) {
    if (j == touching_.size() || (i < contacts_.size() && contacts_[i].key < touching_[j].key)) {
      const TriggerContact& gone = contacts_[i++];
      events.push_back({EXIT, gone.key, gone.a->collider, gone.b->collider, BodyObjectOf(*gone.a),
                        BodyObjectOf(*gone.b), gone.toldA, gone.toldB});
    } else if (i == contacts_.size() || touching_[j].key < contacts_[i].key) {
      next.push_back(touching_[j++]);
      events.push_back({ENTER, next.back().key});
    } else {
      next.push_back(contacts_[i++]);
      ++j;
      events.push_back({STAY, next.back().key});
    }
  }
  contacts_ = std::move(next);

  ++deliveryDepth_;
  for (TriggerEvent& event : events) {
    if (event.kind == EXIT) {
      if (event.toldA) DeliverToSide(EXIT, *event.a, event.bodyA, *event.b);
      if (event.toldB) DeliverToSide(EXIT, *event.b, event.bodyB, *event.a);
    } else {
      auto find = [&]() -> TriggerContact* {
        auto it = std::lower_bound(contacts_.begin(), contacts_.end(), event.key,
                                   [](const TriggerContact& c, uint64_t key) { return c.key < key; });
        return it != contacts_.end() && it->key == event.key ? &*it : nullptr;
      };
      if (TriggerContact* contact = find()) {
        if (event.kind == ENTER) contact->toldA = true;
        ColliderSlot* a = contact->a;
        ColliderSlot* b = contact->b;
        DeliverToSide(event.kind, *a->collider, BodyObjectOf(*a), *b->collider);
        if ((contact = find())) {
          if (event.kind == ENTER) contact->toldB = true;
          DeliverToSide(event.kind, *contact->b->collider, BodyObjectOf(*contact->b), *contact->a->collider);
        }
      }
    }
    DeliverPendingExitsNow();
  }
  --deliveryDepth_;
}

void PhysicsWorld::EndContactsOf(ColliderSlot& slot, bool deliverExits) {
  for (const TriggerContact& contact : contacts_) {
    if (!deliverExits || (contact.a != &slot && contact.b != &slot)) continue;
    TriggerEvent event{EXIT,
                       contact.key,
                       contact.a->collider,
                       contact.b->collider,
                       BodyObjectOf(*contact.a),
                       BodyObjectOf(*contact.b),
                       contact.toldA,
                       contact.toldB};
    pendingExits_.push_back(event);
  }
  std::erase_if(contacts_, [&](const TriggerContact& c) { return c.a == &slot || c.b == &slot; });
}

void PhysicsWorld::DeliverPendingExits() {
  // Inside a delivery the running loop delivers them after the current event.
  if (deliveryDepth_ == 0) DeliverPendingExitsNow();
}

void PhysicsWorld::DeliverPendingExitsNow() {
  ++deliveryDepth_;
  for (int delivered = 0; !pendingExits_.empty() && delivered < MAX_QUEUED_EXIT_DELIVERIES; ++delivered) {
    TriggerEvent event = pendingExits_.front();
    pendingExits_.erase(pendingExits_.begin());
    if (event.toldA) DeliverToSide(EXIT, *event.a, event.bodyA, *event.b);
    if (event.toldB) DeliverToSide(EXIT, *event.b, event.bodyB, *event.a);
  }
  if (!pendingExits_.empty()) {
    Log::Error("Trigger exits kept causing more exits; the rest were dropped");
    pendingExits_.clear();
  }
  --deliveryDepth_;
}

}  // namespace sky::detail
