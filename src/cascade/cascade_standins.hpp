// Services the cascade loop and its tail call around the collisions: coalescence.
#pragma once

namespace voran {

// Coalescence step over the candidates so far (weight wee); completion of candidate mpclsc.
void clscst(double wee, bool lrcstp);
void clscsm(int mpclsc);

} // namespace voran
