// Per-isotope tables of the intranuclear cascade: the tabulation sequence of a batch of nuclei
// and the record each nucleus leaves in the storage pool.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Tabulates the niso nuclei (iaiso(i), iziso(i)) and files the record of each under isotope
// index iiiso(i) of kasftb.  The first call works in slot 2, later calls in slot 1.  lout >= 1:
// debug listing "wstoap.out" on that unit; |lout| receives the warnings.
void wstoap(int niso, const int* iaiso, const int* iziso, const int* iiiso, bool lrmsch,
            bool& lrdhlp, bool ltrasp, int lout);

// The tables that the stages build for the nucleus being tabulated, copied into its record:
// shell j, density flavour f (1..8), nucleon kind k (1 proton, 2 neutron).
struct IsotopeTables {
  static constexpr rt::Dim shl{0, 100};
  static constexpr rt::Dim kind{1, 2};
  static constexpr rt::Dim lvl{1, 170};
  rt::FArray<double, shl> radsft{};                      // outer radius of shell j
  rt::FArray<double, shl> volnor{};                      // inverse volume of shell j
  rt::FArray<double, shl, rt::Dim{1, 8}, kind> rhosfj{}; // shell densities
  rt::FArray<double, shl, kind> rhisfj{};                // nucleons counted to shell j
  rt::FArray<double, shl, kind> vposft{};                // nucleon potential
  rt::FArray<double, shl> vcosft{};                      // Coulomb potential
  rt::FArray<double, shl, kind> pfrsft{};                // Fermi momentum
  rt::FArray<double, shl, rt::Dim{1, 2}, kind> rlpsfj{}; // density-Laplacian terms
  rt::FArray<double, shl, kind> vpesft{};                // energy-dependent / static
  rt::FArray<double, lvl, kind> elvsft{}, rlvsft{}, rexsft{}, eexsft{}; // levels
  int izpair = 0, inpair = 0; // numbers of proton and neutron levels
};
inline IsotopeTables isotope_tables;

// Saved state of the tabulation sequence handed from one stage to the next.
struct WstoapState {
  int lerr = 15;
  int i0rdfl = 0, i1rdfl = 0;              // last two digits of the density option, and the rest
  rt::FArray<int, rt::Dim{1, 2}> inclns{}; // Z and N
  bool leqsbu = false, lflvsu = false, lbnnor = false;
  rt::FArray<bool, rt::Dim{1, 2}> lbrkdg{};
  double dummy = -1e30;
  rt::FArray<double, rt::Dim{1, 2}> sgrhfl{};
  long kjsbgn = 0, kjslst = 0; // first and last word written by the latest later call
  // Values of the density, binding-energy and bound-potential stages that later stages read:
  // Z, A^(1/3), A^bndams, the Fermi-momentum scale A^2/(Z^2 + N^2) (or its central-fraction
  // form), the density fractions of the total radius, the pion potential and the potential
  // shape at the total radius, the central density, the nucleon fraction of the nucleon radius,
  // the mean radius at the fraction 0.1, the normalisation checks.
  double zztar = 0, ar1o3 = 0, arbnd = 0, hkap = 0;
  double vpsfa2 = 0, vpsfpi = 0, vpsfv2 = 0, rhcnsv = 0;
  double frarad = 0, xrarad = 0, radiu2 = 0, aichck = 0, aitest = 0;
  double pfrmax = 0; // bound Fermi momentum at the centre
  int minsfx = 21, intar = 0;
  // Per kind: nucleon radii of flavours 1 and 5, radius where the shape keeps the fraction
  // vpsfv2 of its central value, turning-point radius of the potential (1e30: none),
  // compound-nucleus and mean binding energies.
  rt::FArray<double, rt::Dim{1, 2}> rnucle{}, rnuclp{}, radiv1{}, radpot{}, bncmpn{}, avbnvp{};
  double ammcmp = 0, amncmp = 0; // atomic and nuclear mass of the last compound nucleus
  double zboudf = 0;             // 1 when bound protons feel the charge Z-1
  double rrmsnn = 0;             // range of the density-functional fit, kept between isotopes
  bool levspa = false;           // the bound calibration accepted a level-scheme mode
};
inline WstoapState wstoap_state;

// Completes and stores the record of the nucleus in slot iptcur under isotope index iiiso:
// reserves its words after kblnkl, checks the pool, and copies the header, the scalar block and
// the tables.  A record that does not fit stops the run.
void wstoap_store_record(int iiiso, int lout);

// The slope of the unbound level scheme of kind k, slot s, as the first call found it.
double wstoap_saved_spunrd(int k, int s);

} // namespace voran
