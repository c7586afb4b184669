// Option switches of the cascade's nucleon potential, per kind k (1 proton, 2 neutron) and
// nucleus slot s (1 projectile nucleus, 2 target nucleus).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Incpot {
  using Ks = rt::FArray<bool, rt::Dim{1, 2}, rt::Dim{1, 2}>;
  Ks lexpif{}, lexpkf{}, lexpln{}; // energy-dependence forms below and above the Fermi level
  rt::FArray<int, rt::Dim{1, 2}> ieptrd{}, keptrd{}; // density-dependence options
  rt::FArray<bool, rt::Dim{1, 2}> lrhfl2{};          // fold the densities per slot
  int mesfbn = 0;                                    // last shell of the nuclear potential
  // Potential option codes of bound (iflgnp) and unbound (kflgnp) nucleons per kind.
  rt::FArray<int, rt::Dim{1, 2}> iflgnp{}, kflgnp{};
  rt::FArray<bool, rt::Dim{1, 2}> lrhfl1{}, lrhfl3{}, lshmdl{}; // density flavours per slot
  int irhfl1 = 0;                                               // folding option of flavours 2-4
  // Unbound nucleons: own parameter set per kind (laprad), own density flavour 5 (lnptun).
  rt::FArray<bool, rt::Dim{1, 2}> laprad{};
  bool lnptun = false;
  bool lunrnf = true;                       // shift the edge radii by runrnf
  bool lftail = true;                       // tail shells without a Fermi sea
  rt::FArray<int, rt::Dim{1, 2}> kvpsws{};  // fitting mode of the density-dependent form
  rt::FArray<bool, rt::Dim{1, 2}> listrm{}; // isospin term in the Fermi energy

  Incpot() {
    lexpln.fill(true);
    lrhfl2.fill(true);
    iflgnp.fill(-432);
    kflgnp.fill(-432);
    kvpsws.fill(1);
  }
};
inline Incpot incpot;

} // namespace voran
