// Nuclear stage of the dual-parton-model generator (index 1 projectile side, 2 target side;
// energies and momenta in GeV): the wounded nucleons of the current event (dtwoun), the
// four-momenta of the nuclei before the event and of their residues (dtrnu1), the residual
// nuclei's numbers and excitations (dtrnu2), the run statistics of the nuclear stages (dtsta2)
// and the generator's rejection counters (dtrejc).
#pragma once
#include "records/dtglxs.hpp" // glb_maxncl, the largest nucleus the generator accepts
#include "records/dtrejc.hpp" // the generator's rejection counters
#include "runtime/array.hpp"

namespace voran {

// Wounded nucleons, rebuilt from the event record after the cascade. The residues are
// (ip - npw, ipz - npcw) and (it - ntw, itz - ntcw). Each list holds one entry per nucleon of
// its nucleus, so it is as long as the largest nucleus the generator's set-up accepts (glb_maxncl,
// uranium and beyond): every nucleon of a uranium projectile and a uranium target may be wounded.
struct Dtwoun {
  int npw = 0;  // removed projectile nucleons, less stayed baryons and captured nucleons
  int npw0 = 0; // projectile nucleons wounded in the primary collisions
  int npcw = 0; // removed projectile protons, less stayed charged baryons and captured protons
  int ntw = 0, ntw0 = 0, ntcw = 0; // the same for the target
  rt::Vec<int, glb_maxncl> ipw{};  // entries of the wounded projectile nucleons
  rt::Vec<int, glb_maxncl> itw{};  // entries of the wounded target nucleons
};
inline Dtwoun dtwoun;

// Four-momenta (px, py, pz, E, mass) of projectile and target before the event (pinipr,
// pinita) and of their residues in the nucleon-nucleon frame (prclpr, prclta) and in their
// own rest frames (trclpr, trclta).
struct Dtrnu1 {
  rt::Vec<double, 5> pinipr{}, pinita{};
  rt::Vec<double, 5> prclpr{}, prclta{};
  rt::Vec<double, 5> trclpr{}, trclta{};
  bool lrclpr = false, lrclta = false; // final configuration of the event rejected
};
inline Dtrnu1 dtrnu1;

// Residual nuclei of the current event.
struct Dtrnu2 {
  rt::Vec<double, 2> amrcl0{}; // ground-state masses
  rt::Vec<double, 2> eexc{};   // excitation energies before de-excitation
  rt::Vec<double, 2> eexcfi{}; // excitation energies left after de-excitation
  rt::Vec<int, 2> ntot{}, npro{}, nn{}, nh{}, nhpos{}, nq{}; // baryons, protons, neutrons,
                                                             // other baryons (positive), charge
  rt::Vec<int, 2> ntotfi{}, nprofi{};                        // nucleus left after de-excitation
};
inline Dtrnu2 dtrnu2;

// Run statistics of the cascade, the residual nuclei and their de-excitation.
struct Dtsta2 {
  rt::Vec<double, 4> excdpm{}; // excitation sums per side (1, 2) and per baryon (3, 4)
  rt::Vec<double, 2> exceva{}; // excitation left after de-excitation, per side
  int nincge = 0;              // sum of the highest cascade generation of the events
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 3}> nincco{}; // absorptions, inelastic, elastic
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 2}> ninchr{}; // steps inside, of them skipped
  rt::Vec<int, 2> nincwo{};                               // struck spectators
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 4}> nincst{}; // particles that could not escape
  rt::Vec<int, 2> nincev{}; // last event seen by the cascade, events it treated
  rt::Vec<int, 2> nresto{}, nrespr{}, nresnu{}, nresba{}, nrespb{}, nresch{};
  rt::Vec<int, 4> nresev{}; // 2 accepted configurations; 3 last and 4 number of de-excited events
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 6}> neva{}; // p, n, d, t, He-3, alpha
  rt::Vec<int, 2> nevaga{}, nevaht{};                   // photons, heavy fragments
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 2}, rt::Dim{1, 240}> nevahy{}; // A and Z spectra
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 2}> nevafi{}; // de-excitations, of them fissions
};
inline Dtsta2 dtsta2;

} // namespace voran
