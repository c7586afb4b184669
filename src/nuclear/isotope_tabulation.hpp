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
  // Left by the density and bound-potential stages for the later ones: the bound calibration
  // accepted a level-scheme mode (levspa), the bound central Fermi momentum, the radii where
  // the shape keeps the fraction vpsfv2 of its central value and the
  // stage's Woods-Saxon normalisation integral.
  bool levspa = false;
  double pfrmax = 0, vpsfv2 = 0, aichck = 0;
  rt::FArray<double, rt::Dim{1, 2}> radiv1{};
};
inline WstoapState wstoap_state;

// Completes and stores the record of the nucleus in slot iptcur under isotope index iiiso:
// reserves its words after kblnkl, checks the pool, and copies the header, the scalar block and
// the tables.  A record that does not fit stops the run.
void wstoap_store_record(int iiiso, int lout);

// The slope of the unbound level scheme of kind k, slot s, as the first call found it.
double wstoap_saved_spunrd(int k, int s);

} // namespace voran
