// Model switches, cuts and parameters of the dual-parton-model generator that its control
// cards fill: chains (dtchai), formation-zone cascade (dtfoti), impact-parameter cuts (dtimpa),
// x-sampling cuts (dtxcut), string-package overrides (dtfrpa), diquark breaking (dtdiqb),
// diffraction (dtflg3), photon and lepton kinematic limits (dtlcut), histogram switches
// (dthis3), neutrino quasi-elastic settings (qneuto), deep-inelastic lepton settings (leptoi,
// leptou) and the particle names of the projectile and target cards (dtpain). The values below
// are the generator's defaults, which its start-up sets again before reading cards.
#pragma once
#include <numbers>

#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Dtchai {
  double seasq = 1.0;   // strange-sea suppression
  double cronco = 0.64; // Cronin multiple-scattering parameter
  double cutof = 100.0; // cut-off of the combined chains
  int mkcron = 1;       // 1: Cronin multiple scattering of chain ends
  int isicha = 0;       // 1: single-chain events
  int irecom = 1;       // 1: chain recombination
  bool lco2cr = false;  // two-chain combination
  bool lintpt = true;   // intrinsic transverse momentum
};
inline Dtchai dtchai;

struct Dtfoti {
  double taufor = 3.5; // formation-time parameter (fm/c)
  int ktauge = 25;     // largest number of cascade generations
  int itauve = 1;      // formation-time variant 1..2
  int incmod = 1;      // cascade mode 1..3
  bool lpauli = true;  // Pauli blocking
};
inline Dtfoti dtfoti;

struct Dtimpa {
  double bimin = 0.0; // impact-parameter range (fm)
  double bimax = 1.0e10;
  double xsfrac = 1.0; // fraction of the production cross section sampled
  int icentr = 0;      // centrality selection
};
inline Dtimpa dtimpa;

struct Dtxcut {
  double xseacu = 0.05; // lower cut of the sea x
  double unon = 2.0, unom = 1.5, unosea = 5.0;
  double cvq = 1.0, cdq = 2.0, csea = 0.1;
  double ssmima = 1.2, ssmimq = 1.44; // smallest sea-chain mass (GeV) and its square
  double vvmthr = 2.0;
};
inline Dtxcut dtxcut;

inline constexpr int dtfrpa_max = 20; // entries of each string-package override list

struct Dtfrpa {
  using IList = rt::Vec<int, dtfrpa_max>;
  using DList = rt::Vec<double, dtfrpa_max>;
  IList mstux{};
  DList parux{};
  IList mstjx{};
  DList parjx{};
  IList imstu{}, iparu{}, imstj{}, iparj{}; // parameter numbers of the overrides
  int nmstu = 0, nparu = 0, nmstj = 0, nparj = 0;
  double pdb = 0.15;           // popcorn probability of valence diquarks
  rt::Vec<double, 3> pdbsea{}; // popcorn probabilities of sea diquarks
  int isig0 = 0;               // 1: the neutral sigma decays in the string package
  int ipi0 = 0;                // 1: neutral pions decay
};
inline Dtfrpa dtfrpa;

struct Dtdiqb {
  using Tab = rt::FArray<double, rt::Dim{1, 3}, rt::Dim{1, 8}>;
  Tab dbrkr = [] {
    Tab t{};
    for (int i = 1; i <= 8; ++i) {
      t(1, i) = 5.0;
      t(2, i) = 5.0;
      t(3, i) = 10.0;
    }
    return t;
  }();
  Tab dbrka{};
  double cham1 = 0.2, cham3 = 0.5, chab1 = 0.7, chab3 = 1.0;
};
inline Dtdiqb dtdiqb;

struct Dtflg3 {
  int isingd = 0; // single diffraction
  int idoubd = 0; // double diffraction
  int iflagd = 0;
  int idiff = 0;
};
inline Dtflg3 dtflg3;

struct Dtlcut {
  double ecmin = 3.5, ecmax = 1.0e10; // photon-nucleon c.m. energy range (GeV)
  double xbjmin = 0.0;
  double elmin = 0.0;                 // smallest energy of the outgoing lepton (GeV)
  double egmin = 0.0, egmax = 1.0e10; // photon energy range (GeV)
  double ymin = 1.0e-10, ymax = 0.999;
  double q2min = 1.0e-10, q2max = 10.0;               // (GeV^2)
  double thmin = 0.0, thmax = 2.0 * std::numbers::pi; // lepton angles (rad)
  double q2li = 0.0, q2hi = 1.0e10;
  double ecmli = 0.0, ecmhi = 1.0e10;
};
inline Dtlcut dtlcut;

struct Dthis3 {
  rt::Vec<int, 50> ihispp{}, ihisxs{};
  int ixstbl = 0;
};
inline Dthis3 dthis3;

struct Qneuto {
  double dsigsu = 0, dsigmc = 0;
  int ndsig = 0;
  int neutyp = 1; // neutrino type 1..6
  int neudec = 0; // decay switch of the produced lepton
};
inline Qneuto qneuto;

struct Leptoi {
  float rppn = 0;
  int lepin = 0;
  int inter = 0; // interaction type of deep-inelastic scattering
};
inline Leptoi leptoi;

struct Leptou {
  rt::Vec<float, 14> cut{};
  rt::Vec<int, 40> lst{};
  rt::Vec<float, 30> parl{};
  float x = 0, y = 0, w2 = 0, q2 = 0, u = 0; // kinematics of the last scattering
};
inline Leptou leptou;

// Names of the projectile and target cards; entry k selects particle index k, except the
// four neutrino entries 26..29, whose projectile indices are 135, 136, 133, 134.
struct Dtpain {
  rt::Vec<rt::FixedString<8>, 30> btype = [] {
    rt::Vec<rt::FixedString<8>, 30> v{};
    const char* names[30] = {"PROTON",   "APROTON", "ELECTRON", "POSITRON", "NEUTRIE",  "ANEUTRIE",
                             "PHOTON",   "NEUTRON", "ANEUTRON", "MUON+",    "MUON-",    "KAONLONG",
                             "PION+",    "PION-",   "KAON+",    "KAON-",    "LAMBDA",   "ALAMBDA",
                             "KAONSHRT", "SIGMA-",  "SIGMA+",   "SIGMAZER", "PIZERO",   "KAONZERO",
                             "AKAONZER", "NEUTRIM", "ANEUTRIM", "NEUTRIT",  "ANEUTRIT", "BLANK"};
    for (int k = 1; k <= 30; ++k) v(k) = names[k - 1];
    return v;
  }();
};
inline Dtpain dtpain;

} // namespace voran
