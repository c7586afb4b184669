// Mass-shell check of a particle in formation.
#include "qmd/qmd_evolve.hpp"
#include "records/qmdtab.hpp"

namespace voran {

// Minimal version: the four-momentum held apart for the particle is given back to its row and
// cleared; the formation end and mass-shell correction of the generator's propagation replace
// it.
void ofshel(int /*icall*/, int il, int identl) {
  Bl4& r = bl4;
  for (int mu = 0; mu <= 3; ++mu) {
    r.p(mu, il) += r.frfp(mu, identl);
    r.frfp(mu, identl) = 0;
  }
}

} // namespace voran
