// Nucleon potential parameters per kind k (1 proton, 2 neutron) and slot s, and the potential
// table of the current nucleon projectile per shell.  GeV, fm.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Nucpot {
  using Ks = rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}>;
  Ks vpedge{}, etmrad{}, vpemax{}, vpsqmx{}, vpmxrd{}, vqmxrd{}, tmedge{}, frmano{};
  rt::FArray<double, rt::Dim{1, 2}> efrano{};  // Fermi-anomaly energy scale per slot
  rt::FArray<double, rt::Dim{1, 4}> folrms{};  // rms radii of the folded density versions
  rt::FArray<double, rt::Dim{0, 50}> vptbpr{}; // potential of the projectile per shell
  rt::FArray<double, rt::Dim{1, 100}> ppreff{}, rmseff{};
  rt::FArray<double, rt::Dim{1, 100}, rt::Dim{1, 2}> rhoeff{};
  double bnddff = 0, bndfco = 0, ekcopo = 0, vprnuc = 0, radeff = 0;
  Ks spauni{}, spunrd{}, eaprad{}, ecprad{}, evrdmx{};
  rt::FArray<double, rt::Dim{1, 2}> e0fran{};
  rt::FArray<double, rt::Dim{1, 2}> spa2nd{}, spapwr{}, spu2nd{}, spupwr{}; // per kind
  // Unbound set per kind: depth factor of the symmetrised Woods-Saxon form, outer radius.
  rt::FArray<double, rt::Dim{1, 2}> veprad{}, ravprd{};
  Ks pvrdmx{}; // unbound Fermi momentum at the potential maximum
  // The potential reaches bnddst*A^bndams fm beyond the density radius (the range of the
  // nuclear force).
  double bnddst = 1.0, bndams = 1.0 / 3.0;
  double runrnf = 0.0; // fm: pulls the edge radii inwards when lunrnf is set
  double franmx = 0.0; // 1 when a Fermi-surface anomaly amplitude is present
  double tmppau = 50.0; // temperature scale of the Pauli softening (0: off), GeV
  rt::FArray<double, rt::Dim{0, 50}> rdbnmd{}; // representative radius of each shell
  rt::FArray<double, rt::Dim{1, 260}, rt::Dim{1, 2}> efabun{}; // energy of each struck nucleon
  double frblob = 0, ftblob = 0; // free path and formation time to the formation-blob path
  double funrnf = 1.414;         // position spread of the unrenormalised Fermi sea, fm

  Nucpot() {
    etmrad.fill(-0.02);
    vpemax.fill(0.16);
    vpsqmx.fill(-0.1);
    vpmxrd.fill(0.16);
    vqmxrd.fill(-0.1);
    efrano.fill(0.05);
    folrms(2) = 0.875;
    folrms(3) = 1.3125;
    folrms(4) = 1.75;
    // Unbound set of the isotope tabulation.
    eaprad.fill(0.75);
    ecprad.fill(1.1);
    spunrd.fill(0.041);
    spauni.fill(0.041);
    spapwr.fill(2.0);
    spupwr.fill(2.0);
  }
};
inline Nucpot nucpot;

} // namespace voran
