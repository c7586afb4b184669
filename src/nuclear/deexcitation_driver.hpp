// De-excitation of the residual nucleus of an interaction: evaporation, the pieces of fission or
// break-up, the gamma cascade, and the hand-over of the products to genstk and fheavy.
#pragma once

namespace voran {

// De-excites the nucleus in resnuc (excitation tvcms, recoil tvrecl of genstk); wee is the
// weight of every product.
void evevap(double wee);

} // namespace voran
