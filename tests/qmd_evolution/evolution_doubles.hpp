// Scripted collision search of the QMD time evolution (evolution_doubles.cpp replaces the
// library's collision list, next-collision search and collision step): one elastic collision
// between the first
// projectile and the first target nucleon (or the first of each nucleus still among the
// participants) in a chosen step of stage 1.
#pragma once

namespace voran::test {

struct CollisionScript {
  int step = 0;         // time step of the collision; 0 none
  int ident1 = 1;       // serial numbers of the two partners
  int ident2 = 0;       // 0: the first target nucleon
  int loads = 0;        // calls of the collision-list build
  int executed = 0;     // collisions handed to the collision step
  bool pending = false; // the scripted entry is in the list and not yet handed out
};
CollisionScript& collision_script();

} // namespace voran::test
