// Fission-product yield data of the low-energy neutrons, and the fission fragments of group-wise
// fission sampled from them.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Loads the fission-product yields into their area of the storage pool (addrcm.kfybgn ..
// kfylst; index in xcfisb): from the cache "xnloan.dat" of the installation directory when it
// exists, otherwise from the ENDF-6 yield tapes "e6r1nds3.fyi", "jendl3.fyi" and "jef2.fyi" (in
// that order of priority), after which the cache is written into the working directory. Only
// the first call does anything.
void xnloan();

// Forgets the loaded yields, so that the next xnloan or xnfisn loads them again (tests).
void xnloan_reset();

// Moves unit 1 (an ENDF-6 tape) past the end of the current section and returns the head record
// of the next section, or the end-of-tape record (math = -1).
void xnnews(float& c1, float& c2, int& l1, int& l2, int& n1, int& n2, int& math, int& mfh,
            int& mth);

// Reads the next ENDF-6 LIST record of unit 1: its control fields into xctab1, its n1 items into
// the single-precision pool words after kblnkl (kblnkl is not moved).
void xnlist();

// Samples the products of one fission of the target izamat (ZA code Z*10000 + A*10 + s) by a
// neutron of e0 eV: two fragments and, with the probability of ternary fission, a light charged
// particle; izaff(1..3) their ZA codes, 0 where none.
void xnfisn(int izamat, float e0, rt::FArray<int, rt::Dim{1, 3}>& izaff);

// Fission fragments of one group-wise fission: ekneu neutron kinetic energy (GeV), iz and ia the
// target nucleus; ig and imat are accepted and not used. The fragments go to higfis, light
// particles to the counters of resnuc; lrsncs tells on return whether there is any residue to
// score.
void lnfrnc(int ig, double ekneu, int imat, int iz, int ia, bool& lrsncs);

} // namespace voran
