// Collision of a moving projectile with a moving target nucleus (colliding beams).
#pragma once

namespace voran {

// Products of the collision of particle kproj (transport code) of momentum (pxp, pyp, pzp)
// with the nucleus (ia, iz) of momentum (pxt, pyt, pzt), weight we, in the laboratory: in genstk
// and fheavy, the residual nucleus as one more heavy fragment (resnuc ibres 0 on return).
void evflgt(int kproj, double pxp, double pyp, double pzp, int ia, int iz, double pxt, double pyt,
            double pzt, double we);

} // namespace voran
