// De-excitation of the residual nucleus of an interaction: evaporation, the pieces of fission or
// break-up, the gamma cascade, and the hand-over of the products to genstk and fheavy.
#pragma once

namespace voran {

// De-excites the nucleus in resnuc (excitation tvcms, recoil tvrecl of genstk); wee is the
// weight of every product.
void evevap(double wee);

struct Resnuc;
// The residue of resnuc back on its nuclear mass after a de-excitation done with the atomic one:
// total energy and momentum for its kinetic energy ekres and excitation tvcms, its direction
// kept; pold is its momentum before.
void residue_on_nuclear_mass(Resnuc& r, double tvcms, double pold);

// Marks of the de-excitations of one interaction, for the tallies of tools and tests, which
// clear it before the interaction: per call of evevap (the first kMax) the nucleus handed over
// (A, Z, excitation and laboratory momentum, GeV) and where its products begin in genstk and
// fheavy; and the count of Fermi break-ups that delivered fragments. The program itself never
// reads them, and stores nothing once kMax calls are marked.
struct DeexcitationMarks {
  static constexpr int kMax = 8;
  struct Call {
    int a, z;
    double u, px, py, pz;
    int np, npheav;    // genstk and fheavy entries before the call
    unsigned breakups; // break-ups before the call
  };
  int ncalls = 0;
  unsigned breakups = 0; // counts on (and wraps) when nobody clears it
  Call call[kMax];
};
inline DeexcitationMarks deexcitation_marks;

} // namespace voran
