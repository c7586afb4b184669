// Collision of a moving projectile with a moving target nucleus.
#pragma once

namespace voran {

// Products of the collision of hadron kproj (hadron-table index) of momentum (pxp, pyp, pzp)
// with the nucleus (ia, iz) of momentum (pxt, pyt, pzt), with weight we: in genstk, fheavy and
// resnuc.
void evflgt(int kproj, double pxp, double pyp, double pzp, int ia, int iz, double pxt, double pyt,
            double pzt, double we);

} // namespace voran
