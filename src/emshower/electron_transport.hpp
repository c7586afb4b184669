// Transport of electrons and positrons on the shower stack (electr is declared with the other
// shower services).
#pragma once

namespace voran {

// Weight window of region ircur for the electron (jtrack 3) or positron (4) on top of the
// shower stack at its start: Russian roulette below the window, splitting into halves (at most
// three) above it; a negative lower bound switches both off. False when the particle was
// rouletted away (and popped).
bool electron_weight_window(int ircur, int jtrack);

// Interaction-length biasing of the current step of electr and the state of its interaction
// choice.
struct Elintr {
  int ilbmed = 0;             // 0 none, 1 bremsstrahlung enhanced, 2 whole interaction length
  double xlbmed = 1;          // enhancement of the cross section (of bremsstrahlung: its weight)
  bool lrrmed = false;        // the particle that does not interact is rouletted, not split
  double ebr0 = 0, pbr0 = 0;  // bremsstrahlung share of the electron, positron cross section
  double sigf0 = 0, sigf = 0; // cross section at the interaction point, unbiased and biased
  bool lpbias = false;        // leading-particle biasing (or roulette) removed a product
};
inline Elintr elintr;

// Where electr goes on after an interaction attempt: a new step of the same particle, the start
// of the charged particle now on top, or back to its caller.
enum class ElectronNext { step, particle, done };

// Total discrete cross section (1/cm, nominal density) of the top electron (iesgn -1) or
// positron (+1) at wydaux.eke in shower medium mmat, times the enhancement of the step's
// interaction-length biasing, which is set up in elintr.
double electron_step_sigma(int mmat, int iesgn);

// The discrete interaction of the top electron or positron of total energy etele (MeV) in region
// ircur and medium mmat when its mean free paths are used up, sig0 the majorant of the step:
// fictitious-collision test, interaction biasing, choice of the process, leading-particle
// biasing and the hand-off of the products to scoring. ihsint is the geometry-history pointer
// of the products.
ElectronNext electron_interaction(int mmat, int iesgn, double etele, int ircur, double sig0,
                                  int& ihsint);

// Annihilation at rest of the stopped positron on top of the stack in region ircur, its last
// step from region irold into irnew0; the photons, with their regions at a boundary, replace it.
void positron_at_rest(int ircur, int irold, int irnew0, int& ihsint);

} // namespace voran
