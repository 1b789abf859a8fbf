#include "engine/physics/PhysicsWorld.h"

#include <optional>

#include "engine/Log.h"
#include "engine/Player.h"

namespace engine {
namespace physics_detail {

void World::ProcessContacts() {
    ++round;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int pts = m->getNumContacts();
        if (pts == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Without a compound on either side every point of the manifold has the same pair.
        const bool single = IsSingle(o0) && IsSingle(o1);
        Collider* last0 = nullptr;
        Collider* last1 = nullptr;
        PairEntry* e = nullptr;
        bool aIs0 = true;
        for (int k = 0; k < pts; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            Collider* c0 = single && k > 0 ? last0 : Resolve(o0, p.m_index0);
            Collider* c1 = single && k > 0 ? last1 : Resolve(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            if (c0 != last0 || c1 != last1 || !e) {
                last0 = c0;
                last1 = c1;
                auto [it, inserted] = AcquirePair(KeyOf(c0, c1));
                e = &it->second;
                aIs0 = c0->GetInstanceID() < c1->GetInstanceID();
                if (inserted) {
                    e->a = aIs0 ? c0 : c1;
                    e->b = aIs0 ? c1 : c0;
                    e->trigger = c0->isTrigger() || c1->isTrigger();
                    e->isNew = true;
                }
                if (e->touchRound != round) {
                    e->touchRound = round;
                    e->contacts.clear();
                    e->impulse = Vector3(0.f);
                    auto vel = [](const btCollisionObject* o) {
                        const btRigidBody* rb = btRigidBody::upcast(o);
                        return rb ? FromBt(rb->getLinearVelocity()) : Vector3(0.f);
                    };
                    e->velocityA = aIs0 ? vel(o0) : vel(o1);
                    e->velocityB = aIs0 ? vel(o1) : vel(o0);
                }
            }
            // A new contact must touch; a known one lasts while Bullet keeps its point.
            if (e->isNew && p.getDistance() > (e->trigger ? 0.f : 0.01f)) continue;
            e->seenRound = round;
            if (!e->trigger) {
                // The normal on body 1 points toward body 0.
                Vector3 normal = FromBt(p.m_normalWorldOnB) * (aIs0 ? 1.f : -1.f);
                Vector3 point = (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
                e->contacts.push_back({point, normal, p.getDistance(), aIs0 ? c0 : c1, aIs0 ? c1 : c0});
                e->impulse += normal * p.getAppliedImpulse();
            }
        }
    }
    SweepFastTriggers();
    enum { kEnter, kStay, kExit };
    std::vector<std::pair<PairKey, int>> events;
    std::vector<PairEntry> exits;
    events.swap(eventsScratch);
    exits.swap(exitsScratch);
    events.clear();
    exits.clear();
    events.reserve(pairs.size());
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairEntry& e = it->second;
        if (e.seenRound == round) {
            events.push_back({it->first, e.isNew ? kEnter : kStay});
            e.isNew = false;
            e.missed = false;
            ++it;
        } else if (e.isNew) {
            it = ErasePair(it);  // near but never touching
        } else if (!e.trigger && !e.missed && e.a && e.b) {
            e.missed = true;  // one step of grace
            e.contacts.clear();
            ++it;
        } else {
            exits.push_back(std::move(e));
            it = ErasePair(it);
        }
    }
    for (const auto& [key, kind] : events) {
        auto it = pairs.find(key);
        if (it == pairs.end()) continue;  // dropped by an earlier callback
        Collider* a = it->second.a.get();
        Collider* b = it->second.b.get();
        if (!a || !b) continue;
        Deliver(a, b, kind, &it->second, true);
        it = pairs.find(key);
        if (it == pairs.end()) continue;
        a = it->second.a.get();
        b = it->second.b.get();
        if (a && b) Deliver(b, a, kind, &it->second, false);
    }
    for (PairEntry& e : exits) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        Deliver(a, b, kExit, &e, true);
        if (e.a && e.b) Deliver(e.b.get(), e.a.get(), kExit, &e, false);
    }
    events.swap(eventsScratch);
    exits.swap(exitsScratch);
}

std::pair<decltype(World::pairs)::iterator, bool> World::AcquirePair(const PairKey& key) {
    auto it = pairs.lower_bound(key);
    if (it != pairs.end() && it->first == key) return {it, false};
    if (spareNodes.empty()) GrowSpareNodes();
    auto node = std::move(spareNodes.back());
    spareNodes.pop_back();
    node.key() = key;
    return {pairs.insert(it, std::move(node)), true};
}

// A batch half as large as the pairs standing (a manifold's four points of room each), so a battle
// whose pairs keep growing allocates a few times in all rather than at every new pair.
void World::GrowSpareNodes() {
    const size_t batch = std::max<size_t>(32, pairs.size() / 2);
    decltype(pairs) made;
    for (size_t i = 0; i < batch; ++i) made.emplace_hint(made.end(), PairKey{i, 0}, PairEntry{});
    spareNodes.reserve(spareNodes.size() + batch);
    while (!made.empty()) {
        auto node = made.extract(made.begin());
        node.mapped().contacts.reserve(4);
        spareNodes.push_back(std::move(node));
    }
}

decltype(World::pairs)::iterator World::ErasePair(decltype(pairs)::iterator it) {
    auto next = std::next(it);
    auto node = pairs.extract(it);
    // Keeps the contact list's storage for the next pair.
    std::vector<ContactPoint> contacts = std::move(node.mapped().contacts);
    contacts.clear();
    node.mapped() = PairEntry{};
    node.mapped().contacts = std::move(contacts);
    spareNodes.push_back(std::move(node));
    return next;
}

namespace {
Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    const Vector3 ab = b - a;
    const float l2 = glm::dot(ab, ab);
    return l2 > 0.f ? a + ab * Mathf::Clamp01(glm::dot(p - a, ab) / l2) : a;
}
// Squared distance between segments p1-q1 and p2-q2 (Ericson, Real-Time Collision Detection 5.1.9).
float SegmentDistance2(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.f, t = 0.f;
    if (a <= 1e-12f && e <= 1e-12f) return glm::dot(r, r);
    if (a <= 1e-12f) {
        t = Mathf::Clamp01(f / e);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= 1e-12f) {
            s = Mathf::Clamp01(-c / a);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            s = denom > 1e-12f ? Mathf::Clamp01((b * f - c * e) / denom) : 0.f;
            t = (b * s + f) / e;
            if (t < 0.f) {
                t = 0.f;
                s = Mathf::Clamp01(-c / a);
            } else if (t > 1.f) {
                t = 1.f;
                s = Mathf::Clamp01((b - c) / a);
            }
        }
    }
    const Vector3 d = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(d, d);
}
float Distance2ToCollider(const Collider* c, const Vector3& p) {
    const Vector3 q = c->ClosestPointAt(c->syncedPose(), p);
    return glm::dot(q - p, q - p);
}
// The nearest distance from the segment to a box (a convex function along the segment).
float SegmentBoxDistance2(const Collider* c, const Vector3& a, const Vector3& b) {
    float lo = 0.f, hi = 1.f;
    auto f = [&](float t) { return Distance2ToCollider(c, a + (b - a) * t); };
    for (int i = 0; i < 40 && hi - lo > 1e-4f; ++i) {
        const float m1 = lo + (hi - lo) / 3.f, m2 = hi - (hi - lo) / 3.f;
        if (f(m1) <= f(m2)) hi = m2;
        else lo = m1;
    }
    return f((lo + hi) * 0.5f);
}
struct MeshSweepCallback : btCollisionWorld::ConvexResultCallback {
    bool hit = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        if (r.m_hitFraction > 0.f) hit = true;
        return r.m_hitFraction;
    }
};
}  // namespace

// Whether the ball swept along the path meets c between its ends (at neither end itself).
bool World::PathMeets(Collider* c, const SweptTrigger& s) {
    const float r2 = s.radius * s.radius;
    if (c->kind() == Collider::Kind::Mesh) {
        if (!c->m_object) return false;
        btSphereShape ball(s.radius);
        MeshSweepCallback cb;
        btCollisionWorld::objectQuerySingle(&ball, btTransform(btQuaternion::getIdentity(), ToBt(s.from)),
                                            btTransform(btQuaternion::getIdentity(), ToBt(s.to)), c->m_object.get(),
                                            c->m_shape.get(), c->m_object->getWorldTransform(), cb, 0.f);
        return cb.hit;
    }
    if (Distance2ToCollider(c, s.from) <= r2 || Distance2ToCollider(c, s.to) <= r2) return false;
    const Collider::Pose& pose = c->syncedPose();
    switch (c->kind()) {
        case Collider::Kind::Sphere: {
            const float reach = s.radius + SphereRadius(static_cast<const SphereCollider*>(c), pose);
            const Vector3 q = ClosestOnSegment(s.from, s.to, pose.position);
            return glm::dot(q - pose.position, q - pose.position) <= reach * reach;
        }
        case Collider::Kind::Capsule: {
            const CapsuleAxis axis = CapsuleAt(static_cast<const CapsuleCollider*>(c), pose);
            const float reach = s.radius + axis.r;
            return SegmentDistance2(s.from, s.to, axis.a, axis.b) <= reach * reach;
        }
        case Collider::Kind::Box: return SegmentBoxDistance2(c, s.from, s.to) <= r2;
        case Collider::Kind::Mesh: break;
    }
    return false;
}

bool World::PairsCoverSweep(const Collider* t) const {
    // The broad phase keeps apart what the collision matrix ignores, pairs told to ignore each
    // other and colliders of one body: a path hit on those is found by a walk of the tree instead.
    if (!ignoredPairs.empty()) return false;
    if (t->m_pathHitMask & layerIgnore[static_cast<size_t>(t->m_owner->layer)]) return false;
    const Rigidbody* b = t->m_body.get();
    if (!b || !b->m_children.empty()) return false;
    for (const Collider* c : b->m_attached)
        if (c != t && !c->isTrigger()) return false;
    return true;
}

namespace {
// How far ahead of its path a swept trigger's broad-phase box reaches: steps of its last move, and metres.
constexpr float kSweepLeadSteps = 4.f;
constexpr float kSweepLeadReach = 2.f;
}  // namespace

// Every broad-phase pair of a trigger being swept, grouped by the trigger in the pair cache's order.
void World::GatherSweepCandidates() {
    SweepScratch& sw = sweep;
    sw.found.clear();
    const btBroadphasePairArray& all = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i) {
        const auto* o0 = static_cast<const btCollisionObject*>(all[i].m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(all[i].m_pProxy1->m_clientObject);
        const auto* w0 = static_cast<const Owner*>(o0->getUserPointer());
        const auto* w1 = static_cast<const Owner*>(o1->getUserPointer());
        if (w0 && w0->sweepSlot >= 0) sw.found.push_back({w0->sweepSlot, o1});
        if (w1 && w1->sweepSlot >= 0) sw.found.push_back({w1->sweepSlot, o0});
    }
    const size_t n = sw.moved.size();
    sw.first.assign(n + 1, 0);
    for (const auto& f : sw.found) ++sw.first[static_cast<size_t>(f.first) + 1];
    for (size_t i = 0; i < n; ++i) sw.first[i + 1] += sw.first[i];
    sw.cursor.assign(sw.first.begin(), sw.first.end() - 1);
    sw.candidates.resize(sw.found.size());
    for (const auto& f : sw.found) sw.candidates[static_cast<size_t>(sw.cursor[static_cast<size_t>(f.first)]++)] = f.second;
}

namespace {
// A swept trigger's terrain cast: a ball of its radius from the step's start to its end.
struct PathCast {
    SweepCallback cast;
    btSphereShape ball;
    btTransform from, to;
    PathCast(const Collider& t, const SweptTrigger& s)
        : ball(std::max(s.radius, 1e-4f)),
          from(btQuaternion::getIdentity(), ToBt(s.from)),
          to(btQuaternion::getIdentity(), ToBt(s.to)) {
        const Vector3 way = s.to - s.from;
        cast.f = {t.pathHitMask(), QueryTriggerInteraction::Ignore};
        cast.origin = s.from;
        cast.dir = SafeDir(way);
        cast.length = glm::length(way);
        cast.radius = s.radius;
    }
};
}  // namespace

// A trigger that moved farther in a step than its own size may have passed a thin collider between
// the two poses Bullet tested: every collider its path crosses (touching it at neither end) touches
// it in this round, so it is told as if the two had met at a pose.
void World::SweepFastTriggers() {
    SweepScratch& sw = sweep;
    const size_t n = sw.moved.size();
    if (n == 0) return;
    auto pathBox = [](const SweptTrigger& s) {
        return btDbvtVolume::FromMM(ToBt(glm::min(s.from, s.to) - Vector3(s.radius)), ToBt(glm::max(s.from, s.to) + Vector3(s.radius)));
    };
    // The trigger's broad-phase box grows over its path (the trigger object itself stays where Bullet
    // tested it until the next sync moves it, and finds its box already holding it there).
    sw.viaPairs.assign(n, 0);
    bool anyViaPairs = false;
    for (size_t i = 0; i < n; ++i) {
        const SweptTrigger& s = sw.moved[i];
        Collider* t = s.collider.get();
        if (!t || !t->m_registered || !t->m_object || !PairsCoverSweep(t)) continue;
        btCollisionObject* self = t->m_object.get();
        auto* proxy = static_cast<btDbvtProxy*>(self->getBroadphaseHandle());
        if (!proxy || !proxy->leaf) continue;
        const btDbvtVolume path = pathBox(s);
        if (!proxy->leaf->volume.Contain(path)) {
            btVector3 lo, hi;
            self->getCollisionShape()->getAabb(self->getWorldTransform(), lo, hi);
            // It reaches a few steps ahead on the same course (at most kSweepLeadReach), so a steady
            // shot moves its box in the tree every few steps instead of every step.
            const Vector3 step = s.to - s.from;
            const float stepLength = glm::length(step);
            const float lead = stepLength > 0.f ? std::min(kSweepLeadSteps, kSweepLeadReach / stepLength) : 0.f;
            const btVector3 way = ToBt(step * (1.f + lead));
            const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
            btVector3 grownLo = lo, grownHi = hi;
            grownLo.setMin(lo + way);
            grownHi.setMax(hi + way);
            broadphase.setAabb(proxy, grownLo - threshold, grownHi + threshold, &dispatcher);
            if (!proxy->leaf->volume.Contain(path)) continue;
        }
        sw.viaPairs[i] = 1;
        t->m_owner->sweepSlot = static_cast<int>(i);
        anyViaPairs = true;
    }
    if (anyViaPairs) {
        GatherSweepCandidates();
        for (size_t i = 0; i < n; ++i)
            if (sw.viaPairs[i]) sw.moved[i].collider->m_owner->sweepSlot = -1;
    }
    for (size_t i = 0; i < n; ++i) {
        const SweptTrigger& s = sw.moved[i];
        Collider* t = s.collider.get();
        if (!t || !t->m_registered || !t->m_object) continue;
        const btCollisionObject* self = t->m_object.get();
        // The path hit: the same sphere cast a query would make, over the objects near the path; set up
        // when the first of them asks for it (most paths pass near nothing).
        const bool terrain = t->m_pathHitMask != 0;
        std::optional<PathCast> pathCast;
        sw.hits.clear();
        auto meet = [&](const btCollisionObject* o) {
            if (o == self) return true;
            if (s.fast && NeedPair(self, o))
                ForEachCollider(o, [&](Collider* c) {
                    if (c != t && c->m_registered && PathMeets(c, s)) sw.hits.push_back(c);
                });
            if (!terrain) return true;
            if (!pathCast) pathCast.emplace(*t, s);
            // Bullet's cast takes the object as mutable; it only reads it.
            auto* other = const_cast<btCollisionObject*>(o);
            SweepCallback& cast = pathCast->cast;
            if (cast.needsCollision(other->getBroadphaseHandle()))
                btCollisionWorld::objectQuerySingle(&pathCast->ball, pathCast->from, pathCast->to, other,
                                                    other->getCollisionShape(), other->getWorldTransform(), cast, 0.f);
            return true;
        };
        const btDbvtVolume path = pathBox(s);
        if (sw.viaPairs[i]) {
            for (int k = sw.first[i]; k < sw.first[i + 1]; ++k) {
                const btCollisionObject* o = sw.candidates[static_cast<size_t>(k)];
                const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
                if (proxy && proxy->leaf && Intersect(proxy->leaf->volume, path)) meet(o);
            }
        } else {
            tree.Visit(broadphase, path.Mins(), path.Maxs(), meet);
        }
        if (pathCast && pathCast->cast.found) {
            const RaycastHit& hit = pathCast->cast.hit;
            t->m_pathHitCollider = hit.collider;
            t->m_pathHitPoint = hit.point;
            t->m_pathHitNormal = hit.normal;
            t->m_pathHitDistance = hit.distance;
            t->m_pathHitRound = round;
        }
        for (Collider* c : sw.hits) {
            auto [it, inserted] = AcquirePair(KeyOf(t, c));
            PairEntry& e = it->second;
            const bool tIsA = t->GetInstanceID() < c->GetInstanceID();
            if (inserted) {
                e.a = tIsA ? t : c;
                e.b = tIsA ? c : t;
                e.trigger = true;
                e.isNew = true;
            }
            if (e.touchRound != round) {
                e.touchRound = round;
                e.contacts.clear();
                e.impulse = Vector3(0.f);
            }
            e.seenRound = round;
        }
    }
}

// Tells every behaviour of self's object (and of its body's object) about other. Reads e only
// before the first callback, which may drop the pair.
void World::Deliver(Collider* self, Collider* other, int kind, const PairEntry* e, bool selfIsA) {
    if (self->m_receiversRound != round) {
        // Gathered once per round of callbacks: a floor touches hundreds of bodies.
        self->m_receiversRound = round;
        self->m_receivers.clear();
        auto collect = [&](GameObject* g) {
            if (!g || !g->activeInHierarchy()) return;
            for (const auto& c : g->components())
                if (auto* mb = ComponentCast<MonoBehaviour>(c.get()); mb && mb->woke()) self->m_receivers.emplace_back(mb);
        };
        ForEachReceiverObject(self, collect);
    }
    if (self->m_receivers.empty()) return;
    // A copy per nesting depth: callbacks may deliver again before this one ends.
    const size_t depth = static_cast<size_t>(deliverDepth);
    if (receiverStack.size() <= depth) receiverStack.resize(depth + 1);
    if (collisionStack.size() <= depth) collisionStack.resize(depth + 1);
    ++deliverDepth;
    struct DepthGuard {
        int& d;
        ~DepthGuard() { --d; }
    } guard{deliverDepth};
    std::vector<Ref<MonoBehaviour>>& receivers = receiverStack[depth];
    receivers.assign(self->m_receivers.begin(), self->m_receivers.end());
    Ref<Collider> otherRef(other);
    if (e->trigger) {
        for (auto& r : receivers) {
            MonoBehaviour* mb = r.get();
            Collider* o = otherRef.get();
            if (!mb || !o) continue;
            if (kind == 0) mb->OnTriggerEnter(o);
            else if (kind == 1) mb->OnTriggerStay(o);
            else mb->OnTriggerExit(o);
        }
        return;
    }
    Collision& col = collisionStack[depth];
    col.collider = other;
    col.rigidbody = other->m_body.get();
    col.gameObject = other->gameObject();
    col.transform = other->transform();
    col.relativeVelocity = selfIsA ? e->velocityB - e->velocityA : e->velocityA - e->velocityB;
    col.contacts = e->contacts;
    col.impulse = selfIsA ? e->impulse : -e->impulse;
    if (!selfIsA)
        for (ContactPoint& p : col.contacts) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
    for (auto& r : receivers) {
        MonoBehaviour* mb = r.get();
        if (!mb || !otherRef) continue;
        if (kind == 0) mb->OnCollisionEnter(&col);
        else if (kind == 1) mb->OnCollisionStay(&col);
        else mb->OnCollisionExit(&col);
    }
}

// A collider leaving the world ends its contacts at once.
void World::DropPairs(Collider* c) {
    const uint64_t id = c->GetInstanceID();
    ++round;
    std::vector<PairEntry> gone;
    gone.swap(goneScratch);
    gone.clear();
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->first.first == id || it->first.second == id) {
            gone.push_back(std::move(it->second));
            it = ErasePair(it);
        } else {
            ++it;
        }
    }
    for (PairEntry& e : gone) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        Deliver(a, b, 2, &e, true);
        if (e.a && e.b) Deliver(e.b.get(), e.a.get(), 2, &e, false);
    }
    gone.swap(goneScratch);
}

}  // namespace physics_detail
}  // namespace engine
