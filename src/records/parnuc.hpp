// The particles moving inside the cascade nucleus (at most 500 entries; entry 500 also serves as
// the save slot of the particle being moved) with the projectile's kinematics and identity, the
// resonance slots and the formation-time factors.  GeV, GeV/c, fm, fm/c.
#pragma once
#include "runtime/array.hpp"

namespace voran {

namespace parnucdim {
inline constexpr int mxnuc = 500; // entries of the list
inline constexpr int mxrsn = 10;  // resonance slots
inline constexpr int mxrsd = 5;   // decay products per resonance slot
} // namespace parnucdim

struct Parnuc {
  using E = rt::FArray<double, rt::Dim{1, parnucdim::mxnuc}>;
  using I = rt::FArray<int, rt::Dim{1, parnucdim::mxnuc}>;
  using R = rt::FArray<double, rt::Dim{1, parnucdim::mxrsd}, rt::Dim{1, parnucdim::mxrsn}>;
  double ekori = 0;                          // kinetic energy of the projectile (0 at rest)
  double pxori = 0, pyori = 0, pzori = 0;    // its momentum
  double ptori = 0;                          // its modulus
  // Formation-time scale factors: general, absorption, decay, and those of the collision kinds.
  double taufor = 1.0, tfrabs = 0.25, tfrdcy = 0.875, textau = 0.5, texqel = 1.0, texres = 1.0;
  double texnut = 1.0;
  E ennuc{};                    // total energy (an exciton: its energy in the well)
  E pnucl{};                    // momentum modulus
  E ekfnuc{};                   // Fermi energy at the creation point (-1e30: never an exciton)
  E xstnuc{}, ystnuc{}, zstnuc{}; // position in the nucleus frame
  E xlcnuc{}, ylcnuc{}, zlcnuc{}; // position of the last collision
  E pxnucl{}, pynucl{}, pznucl{}; // momentum
  E rstnuc{};                   // distance from the centre (an exciton: its binding energy)
  E freepa{};                   // free path drawn (1e30: none)
  E crrpan{}, crrpap{};         // correlation marks towards neutrons and protons
  E bstnuc{};                   // separation energy assigned to the entry
  E agenuc{};                   // time of production
  E taufpa{};                   // formation time
  E slcnuc{};                   // nucleon-nucleon cross section at the last collision, mb
  rt::FArray<double, rt::Dim{1, parnucdim::mxnuc}, rt::Dim{1, 2}> rhnucl{}; // p, n densities
  rt::FArray<double, rt::Dim{1, parnucdim::mxrsn}> amssrs{}, gammrs{}; // resonance mass, width
  R enrsdc{}, pxrsdc{}, pyrsdc{}, pzrsdc{}; // decay products of each resonance slot
  double bndgav = 0;  // average binding energy of the exciton stage
  double defmin = 0;
  double frpmby = 1.1; // factor of the free-path sampling
  double ftfrdc = 0.5; // factor of the annihilation and Glauber-stage handlers
  double amrsft = 0;   // mass shift of the in-nucleus decays
  double angxin = 0, angyin = 0, angzin = 0; // angular-momentum balance of the current collision
  I kpnucl{};  // code: > 0 alive, 0 removed or followed, < 0 captured
  I krfnuc{};  // reflection count, raised to push an entry back in the selection order
  I isfnuc{};  // radial shell of the position
  rt::FArray<int, rt::Dim{1, parnucdim::mxnuc}, rt::Dim{1, 2}> ilinuc{}; // scattering number
  rt::FArray<int, rt::Dim{1, parnucdim::mxnuc}, rt::Dim{1, 2}> inucts{}; // captured excitons
  rt::FArray<int, rt::Dim{1, 2}> nnucts{};                               // their number
  I kionpr{};  // projectile-ion marker
  I krsnce{};  // resonance slot (0: ordinary particle)
  rt::FArray<bool, rt::Dim{1, parnucdim::mxnuc}> latauf{}; // formation time still running
  rt::FArray<int, rt::Dim{1, parnucdim::mxrsd}, rt::Dim{1, parnucdim::mxrsn}> krsdcy{};
  int kpori = 0, ibori = 0, ichori = 0; // projectile code, baryon number, charge
  int ibnucl = 0;                       // mass number of the target nucleus
  int npnuc = 0;                        // entries in use
  int npanmo = 0;                       // entries already in the angular-momentum balance
};
inline Parnuc parnuc;

} // namespace voran
