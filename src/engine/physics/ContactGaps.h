// The physics layer's one change to Bullet's contacts, shared with the benchmark that holds
// the layer against Bullet alone.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace tf::physics {

// After collision detection: a contact point of a pair with a continuous body (user index bit
// `continuous_flag` on either object) that is still open but closes within the substep of
// `substep` seconds counts as touching. Bullet's solver would otherwise take the open gap off
// the bounce (gap / substep), and a fast ball would stop dead at a wall instead of bouncing.
inline void close_closing_gaps(btDispatcher& dispatcher, btScalar substep, int continuous_flag) {
  auto velocity = [](const btCollisionObject* o) {
    const btRigidBody* r = btRigidBody::upcast(o);
    return r ? r->getLinearVelocity() : btVector3(0, 0, 0);
  };
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (!((a->getUserIndex() | b->getUserIndex()) & continuous_flag)) continue;
    const btVector3 relative = velocity(a) - velocity(b);
    for (int k = 0; k < m->getNumContacts(); ++k) {
      btManifoldPoint& p = m->getContactPoint(k);
      const btScalar gap = p.getDistance();
      if (gap > 0 && -relative.dot(p.m_normalWorldOnB) * substep >= gap) p.setDistance(0);
    }
  }
}

}  // namespace tf::physics
