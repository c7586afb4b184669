// Two-body cross sections of the QMD generator: the tabulated cross sections on the common
// ln(sqrt(s)) grid, the total and elastic cross section of any pair of hadrons, detailed
// balance of resonance pairs, and the partial-wave, isospin and resonance services they use.
// Energies in GeV, cross sections in mb, isospins doubled.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

namespace voran {

// ln e for a read on the common ln(sqrt(s)) grid.  One evaluation of a pair reads several
// tables at its c.m. energy, so the last logarithm is kept with its argument (compared bit for
// bit; the start value ln 1 = 0 is exact).
inline float grid_log(float e) {
  static std::uint32_t kept_bits = std::bit_cast<std::uint32_t>(1.0f);
  static float kept = 0.0f;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(e);
  if (bits != kept_bits) {
    kept = std::log(e);
    kept_bits = bits;
  }
  return kept;
}

// fmaxf(x, y) and fminf(x, y) of the C library, inline and in this order of the arguments: the
// larger (smaller) of two numbers, y of two equal ones (zeros of either sign included), the
// number of a number and a NaN, x of two NaNs.
inline float lib_fmax(float x, float y) { return x > y || y != y ? x : y; }
inline float lib_fmin(float x, float y) { return x < y || y != y ? x : y; }

// Linear read of the table at offset ioftab of the cross-section record at sqrt(s) = s shifted
// by tblsft: first value below the grid, straight line through the last two points above it.
void crss1hl(float s, float tblsft, int ioftab, int icltyp, float& sigin);

// Highest c.m. energy that the tables cover for a pair of QMD types.
float tboard(int ityp1, int ityp2);

// Total (iswel odd) or elastic (iswel even) cross section of a pair at c.m. energy srt and
// momentum pr; iswel 1 adds resonance formation, 3 and 0 remove the resonant part.
void cross1(int iswel, float srt, float pr, int icltp, float& sig, float em1, float em2, int ityp1,
            int ityp2, int npid1, int npid2);

// Additive-quark asymptotic cross section (iswelt 1 total, 0 elastic).
float sigasy(int iswelt, int imeso1, int istra1, int imeso2, int istra2);

// Baryon-antibaryon annihilation cross section.
float sppban(float srt);

// Cross section of a resonance pair into two nucleons by detailed balance.
void detbal(float s, float pr, int icltyp, int ityp1, int npid1, int ityp2, int npid2, float em1,
            float em2, float& sigdb);

// Weight of N* state -npid1 at mass em1 when its mass may not exceed emmax.
float probn2(float emmax, float em1, int npid1);

// Weight of excited Delta state -npid1 at mass em1 when its mass may not exceed emmax.
float probdl(float emmax, float em1, int npid1);

// Partial cross sections of a nucleon-Delta pair.
void wqdnch(int icltyp, int itp1, int itp2, int npd1, int npd2, float srt, float pr, float em1,
            float em2, float& sigeno, float& sigel1, float& sigel2, float& sigdd1, float& sigdd2,
            float& sigdb);

// Nucleon-Delta to nucleon-nucleon cross section for a Delta of mass emdlt.
void wqdnnn(float srt, float prel, float emdlt, float& wqout);

// Strangeness exchange between antikaon-nucleon and pion-hyperon, channel jnum, for the
// incoming c.m. momentum pin.
float piynkb(int i1, int m1, int i2, int m2, int itot, int jnum, float srt, float pin);

// Estimated resonance-formation cross section of class icho.
float xsesti(int icho, float s, float pr, float strrat, int ireco, int mstr, int icollc);

// Breit-Wigner weight of state ires of family idn (1 Delta, 2 N*, 5 cascade) at mass em;
// irand = -1 draws the state into ires (999 when every weight is 0).
void bwdist(int idn, int irand, float em, int& ires, int ibrnch, float& dcrat, float& bwig);

// Channel set-up of a meson-baryon pair (meson first).
void ndstar(float s, float pr, float em1, float em2, int icltyp, int itp1, int npd1, int itp2,
            int npd2, int& icollc, int& mstr, int& ichd, int& ichn, int& ireco, int& nscod,
            float& strrat, float& vfspin);

// j < 0: isospin it2 and projection np2 of hadron (it1, np1); j >= 0: squared coupling cgk2 of
// the two hadrons to total isospin j.
void retcgk(int it1, int np1, int& it2, int& np2, int j, float& cgk2);

// itag = -100: weights pjin of the total isospins shared by (j1, m1)(j2, m2) and the final
// isospins j1new, j2new; itag = 0: draws the final projections (itag = -1 when none).
void isocgk(int m1, int j1, int m2, int j2, int j1new, int j2new, int& m1new, int& m2new,
            int& itag);

// isocgk(md, 3, mn, 1, 3, 3) with itag -100 for a nucleon-Delta pair of doubled projections md
// (Delta) and mn (nucleon) going to two Deltas: the same weights pjin and isospin state, kept per
// pair of projections.
void isocgk_nd(int md, int mn);

} // namespace voran
