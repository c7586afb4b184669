// Initial state of a QMD event: the nucleons of projectile and target sampled in their rest
// frames (Woods-Saxon or sharp-sphere positions with a minimum distance, Fermi momenta scaled to
// the local density, Pauli re-draws, hole energies), relaxed towards the pair time constraints
// and the potential's mass shells, normalised to the nuclear masses, boosted into the
// nucleon-nucleon frame, brought into contact and written as the initial entries of the event.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <immintrin.h>

#include "numerics/flabrt.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_state.hpp"
#include "records/dtevt.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

void store(int j, int k) {
  Bl1& b = bl1;
  Bl4& f = bl4;
  for (int mu = 0; mu <= 3; ++mu) {
    f.x(mu, j) = f.x(mu, k);
    f.qdot(mu, j) = f.qdot(mu, k);
    f.p(mu, j) = f.p(mu, k);
  }
  f.em(j) = f.em(k);
  b.ityp(j) = b.ityp(k);
  f.decay(j) = f.decay(k);
  b.lastcl(j) = b.lastcl(k);
  b.issn(j) = b.issn(k);
  f.tlast(j) = f.tlast(k);
  b.npidec(j) = b.npidec(k);
  b.ichbig(j) = b.ichbig(k);
}

void shift(int ind, int n) {
  if (n <= 0) return;
  Bl4& f = bl4;
  float c[4] = {0, 0, 0, 0};
  for (int i = ind + 1; i <= ind + n; ++i)
    for (int mu = 1; mu <= 3; ++mu) c[mu] += f.p(mu, i);
  const float rn = 1.0f / static_cast<float>(n);
  for (int mu = 1; mu <= 3; ++mu) c[mu] = -rn * c[mu];
  for (int i = ind + 1; i <= ind + n; ++i)
    for (int mu = 1; mu <= 3; ++mu) f.p(mu, i) += c[mu];
}

namespace {

// Direction tries for one nucleon against the minimum distance before the nucleus is taken to
// have no room left for it.
constexpr int kMaxDirectionTries = 1000000;

// Quantities of the initial state kept from one call to the next.
struct InitevState {
  float sphepr = 0, pfm = 0, pfmold = 0, rap = 0, rat = 0, z01 = 0, z02 = 0, delt1 = 0, delt2 = 0,
        tfix = 0, x0p = 0, x0t = 0, x0 = 0, bmax = 0, rhomx1 = 0, rhomx2 = 0, gampr = 0, gamta = 0,
        pf0 = 0;
  int ibas1 = 0, ibas2 = 0;
  rt::Vec<float, 500> pinuc{};
  bool ttvers = true;
  int iloop = 0;
  float emefpr = 0, emefta = 0;
};
InitevState st;

// Rows of the projectile and of the target for the current sizes.
void row_offsets(int& ibas1, int& ibas2) {
  const Nlist2& l2 = nlist2;
  if (l2.iz1 >= 0) {
    ibas1 = 0;
    ibas2 = 0;
  } else {
    ibas1 = l2.n2;
    ibas2 = -l2.n1;
  }
}

void dump(const char* heading, int iloop = -1) {
  const Iounits& io = iounits;
  if (!io.ixflag) return;
  if (iloop >= 0)
    rt::write_l(io.ioe, heading, iloop);
  else
    rt::write_l(io.ioe, heading);
  const Bl4& f = bl4;
  for (int l = 1; l <= bl1.nt; ++l)
    rt::write_l(io.ioe, " L,(P(I,L),I=0,3)", l, f.p(0, l), f.p(1, l), f.p(2, l), f.p(3, l));
}

void particle_lines() {
  const Bl4& f = bl4;
  for (int l = 1; l <= bl1.nt; ++l)
    rt::write_l(iounits.ioe, " L,(P(I,L),I=0,3)", l, f.p(0, l), f.p(1, l), f.p(2, l), f.p(3, l));
}

// One nucleus's sampling parameters.
struct Side {
  int first, last;  // rows
  float rad, rhomx; // radius and centre value of the profile
  float zc, xc, t0; // centre z and x, start time
  float mass;       // nucleon (or hadron) mass
  float pfermi;     // Fermi momentum of the momentum draws
  float rsq_other;  // squared transverse radius of the other nucleus
  float xother;     // x of the other nucleus's axis
  bool projectile;
};

// Draws a direction (two numbers) and returns cos and sin of the polar angle and the azimuth.
void direction(float& cth, float& sth, float& phi) {
  cth = 1.0f - 2.0f * ranf();
  sth = std::sqrt(std::max(0.0f, 1.0f - cth * cth));
  phi = prtpar.pi2 * ranf();
}

void momentum(int i, float pfermi, float mass) {
  Bl4& f = bl4;
  const float pr = pfermi * std::pow(ranf(), 1.0f / 3.0f);
  float cth, sth, phi;
  direction(cth, sth, phi);
  f.p(0, i) = std::sqrt(mass * mass + pr * pr);
  f.p(1, i) = pr * sth * std::cos(phi);
  f.p(2, i) = pr * sth * std::sin(phi);
  f.p(3, i) = pr * cth;
}

void sample_side(const Side& s) {
  Bl1& b = bl1;
  Bl4& f = bl4;
  const Parmbl& pm = parmbl;
  const Nlist2& l2 = nlist2;
  const Iounits& io = iounits;
  const float a = pm.da(2);
  const bool dens = pm.ida(6) == 1;
  const bool mind = pm.ida(31) == 1;
  for (int i = s.first; i <= s.last; ++i) {
    ++b.nprtcl;
    const int j = b.nprtcl;
    int itry = 0;
    int tries = 0;
    float r = 0;
    bool placed = false;
    while (!placed) {
      // New radius.
      ++itry;
      int ktry = 0;
      if (s.rad == 0.0f) {
        r = 0.0f;
      } else if (pm.ida(17) == 0) {
        r = s.rad * std::pow(ranf(), 0.3333f);
      } else {
        for (;;) {
          r = (s.rad + 2.5f) * std::pow(ranf(), 0.3333f);
          const float u2 = ranf();
          if (u2 <= (1.0f / (std::exp((r - s.rad) / a) + 1.0f)) / s.rhomx) break;
          if (itry > 200) {
            if (io.ioflag)
              rt::write_l(io.iou, s.projectile ? "-8- infinite loop in init,31?"
                                               : "-8- infinite loop in init,32?");
            break;
          }
          ++itry;
        }
      }
      // Directions at this radius.
      while (ktry < 60) {
        ++ktry;
        if (++tries > kMaxDirectionTries)
          flabrt("INITEV", "no place 0.6 fm away from the other nucleons after 1000000 tries");
        float cth, sth, phi;
        direction(cth, sth, phi);
        f.x(0, i) = s.t0;
        f.x(1, i) = r * sth * std::cos(phi) + s.xc;
        f.x(2, i) = r * sth * std::sin(phi);
        f.x(3, i) = r * cth + s.zc;
        if (!dens && !mind) {
          placed = true;
          break;
        }
        bool close = false;
        float sum = 0;
        for (int k = s.first; k < i; ++k) {
          const float dx = f.x(1, i) - f.x(1, k), dy = f.x(2, i) - f.x(2, k),
                      dz = f.x(3, i) - f.x(3, k);
          const float d2 = dx * dx + dy * dy + dz * dz;
          if (mind && d2 < 0.36f) {
            close = true;
            break;
          }
          if (dens && b.ityp(k) != -9999) sum += std::exp(-d2 / potblk.alpot);
        }
        if (close) continue;
        if (dens) {
          f.denspp(j) = sum;
          for (int k = s.first; k < i; ++k) {
            if (b.ityp(k) == -9999) continue;
            const float dx = f.x(1, i) - f.x(1, k), dy = f.x(2, i) - f.x(2, k),
                        dz = f.x(3, i) - f.x(3, k);
            f.denspp(b.issn(k)) += std::exp(-(dx * dx + dy * dy + dz * dz) / potblk.alpot);
          }
        } else {
          f.denspp(j) = 0.0f;
        }
        placed = true;
        break;
      }
    }
    if (!s.projectile && pm.ida(34) == 2) f.datsto(j) = r;
    // Only the nucleons inside the other nucleus's transverse radius take part.
    if (l2.switch_(21)) {
      const float dx = f.x(1, i) - s.xother;
      if (dx * dx + f.x(2, i) * f.x(2, i) - s.rsq_other > 0.0f) {
        b.ityp(i) = -9999;
        continue;
      }
    }
    b.lastcl(i) = 0;
    b.ichbig(i) = 0;
    b.issn(i) = j;
    f.decay(i) = 1.0e35f;
    momentum(i, s.pfermi, s.mass);
    b.npidec(i) = 0;
    if (s.projectile && l2.iz1 < 0) {
      int itp = 0, npid = 0, code = bl3.ityppr;
      transl(1, itp, npid, code);
      b.ityp(i) = itp;
      b.npidec(i) = npid;
      f.em(i) = bl2.emproj;
    } else {
      const int nz = s.projectile ? l2.iz1 : l2.iz2;
      b.ityp(i) = (i - s.first + 1) <= nz ? 2 : 1;
      f.em(i) = prtpar.emnuc;
    }
  }
}

// Re-draws Pauli-blocked nucleons of one nucleus (uniform sphere, Fermi sphere).
void pauli_redraw(const Side& s) {
  Bl1& b = bl1;
  Bl4& f = bl4;
  for (int i = s.first; i <= s.last; ++i) {
    if (b.ityp(i) == -9999) continue;
    int ininew = 0;
    for (;;) {
      int ntag = 0;
      paulin(i, ntag);
      if (ntag >= 0) break;
      const float r = s.rad * std::pow(ranf(), 0.3333f);
      float cth, sth, phi;
      direction(cth, sth, phi);
      f.x(1, i) = r * sth * std::cos(phi) + s.xc;
      f.x(2, i) = r * sth * std::sin(phi);
      f.x(3, i) = r * cth + s.zc;
      momentum(i, s.pfermi, s.mass);
      ++ininew;
      countb.xininw += 1.0f;
      if (ininew > 150) {
        errex("nucleon initially in occupied state");
        break;
      }
    }
  }
}

// Scales the momenta of one nucleus to the local Fermi sphere.
void local_fermi(const Side& s, int mass_number) {
  Bl1& b = bl1;
  Bl4& f = bl4;
  const Parmbl& pm = parmbl;
  const float a = pm.da(2);
  for (int l = s.first; l <= s.last; ++l) {
    if (b.ityp(l) == -9999) continue;
    const int j = b.issn(l);
    if (pm.ida(6) == 1) {
      f.denspp(j) = f.denspp(j) / potblk.salpot * static_cast<float>(mass_number + 1) /
                    static_cast<float>(std::max(mass_number, 1));
    } else if (pm.ida(6) == 2) {
      const float dx = f.x(1, l) - s.xc, dy = f.x(2, l), dz = f.x(3, l) - s.zc;
      const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
      f.denspp(j) = (1.0f / (std::exp((d - s.rad) / a) + 1.0f)) / s.rhomx;
    }
    const float sc = std::pow(f.denspp(j), 0.33333f);
    for (int mu = 1; mu <= 3; ++mu) f.p(mu, l) *= sc;
    f.p(0, l) = std::sqrt(s.mass * s.mass + f.p(1, l) * f.p(1, l) + f.p(2, l) * f.p(2, l) +
                          f.p(3, l) * f.p(3, l));
  }
}

// Hole energies of one nucleus below its (raised when needed) local Fermi surface.
void hole_energies(int first, int last, float mass, bool with_dump) {
  const Bl1& b = bl1;
  const Bl4& f = bl4;
  Nnccss& nc = nnccss;
  const bool local = parmbl.ida(6) > 0;
  InitevState& s = st;
  s.pf0 = s.pfmold;
  // Every restart raises pf0 to the momentum of one more row: at most one per row.
  for (int pass = 0; pass <= last - first + 2; ++pass) {
    if (with_dump) dump(" After 1120:");
    bool again = false;
    for (int l = first; l <= last; ++l) {
      const float rho = local ? f.denspp(b.issn(l)) : 1.0f;
      const float c = std::pow(rho, 0.33333f);
      if (s.pf0 * c - s.pinuc(l) < -1.0e-4f && c > 0.0f) {
        s.pf0 = s.pinuc(l) / c;
        again = true;
        break;
      }
      nc.holen(l) =
          (s.pf0 * s.pf0 * std::pow(rho, 0.66667f) - s.pinuc(l) * s.pinuc(l)) * 0.5f / mass;
      nc.densho(l) = rho;
    }
    if (!again) return;
  }
  flabrt("INITEV", "hole energies: the Fermi momentum does not settle");
}

// Squared spatial separations of the pairs of one nucleus, in the triangular order of the pair
// loop of relax_block. The relaxation moves only times and energies, so the separations of the
// first block of an initial state hold for all its blocks. A pair whose separation exceeds its
// squared time difference by more than the interaction range, with a margin far above the
// rounding of the single-precision interval, is out of range in the exact test as well.
// The pairs whose separation is at most the list's cut are also listed per row, in ascending
// order of the partner: a block whose time spread D keeps every unlisted pair out of range
// (cut - D^2 > range in the rounding of the test, which is monotone in both) visits only those.
constexpr int kPairMax = nbarym * (nbarym - 1) / 2;
struct PairSpace {
  std::array<double, kPairMax> sep{};           // squared separation less the margin on both terms
  std::array<float, nbarym> t{};                // times of the block's rows
  std::array<std::uint16_t, kPairMax> near_k{}; // partner offsets of the listed pairs
  std::array<double, kPairMax> near_sep{};      // their separations, as in sep
  std::array<int, nbarym + 1> near_first{};     // row offset il: entries near_first[il] ..
  double cut = 0;                               // every unlisted pair has sep > cut
  std::array<int, nbarym> ks{};                 // partners of the current row within range
};
PairSpace pair_space[2];
constexpr double kMargin = 1.0e-5;
// The list's cut as a multiple of the interaction range: the relaxation spreads the times of a
// nucleus by well under a fermi, and a spread up to about 2 fm keeps to the lists.
constexpr double kCutFactor = 1.2;
// Blocks of fewer rows scan all their pairs: the lists gain only on larger nuclei.
constexpr int kListMin = 64;

// The relaxation's pair terms one by one even where eight at a time are possible.
bool pairs_one_by_one = false;

// What the pair terms of one row of a relaxation block read besides the rows.
struct PairTermSet {
  int l, j; // row and its serial number
  bool weighted, densities;
  float dstint, al, alpot, emnuc4;
};

// Eight single-precision words and eight lane masks.
typedef float V8 __attribute__((vector_size(32)));
typedef int M8 __attribute__((vector_size(32)));

// Word mu of the rows at the word offsets off of a four-word-per-row array.
__attribute__((target("avx2"), always_inline)) inline V8 gather_words(const float* a, int mu,
                                                                      __m256i off) {
  return reinterpret_cast<V8>(_mm256_i32gather_ps(a + mu, off, 4));
}

// The pair terms of row l with its partners ks[0..nk) (ascending rows), as relax_block's pair
// loop takes them pair by pair: the pair quantities of eight partners at a time in 32-byte
// registers (the same single-precision operations in the same order, lane by lane, without
// fused multiply-adds), then the exponentials and all the sums partner by partner in the
// partners' order, so that every sum takes the same steps as in the loop.
__attribute__((target("avx2"))) void pair_terms_avx2(const PairTermSet& in, const int* ks, int nk) {
  Bl1& b = bl1;
  Bl4& f = bl4;
  Blocal& w = blocal;
  const int l = in.l;
  const float* const x = f.x.data();
  const float* const p = f.p.data();
  const float xl0 = f.x(0, l), xl1 = f.x(1, l), xl2 = f.x(2, l), xl3 = f.x(3, l);
  const float pl0 = f.p(0, l), pl1 = f.p(1, l), pl2 = f.p(2, l), pl3 = f.p(3, l);
  float chil = f.chi(l), dcl = w.dcoef(l), fol = w.force(1, l);
  // Rows k and serial numbers s (1 ..) of the partners' sums, at k - 1 and s - 1.
  float* const chi = f.chi.data();
  float* const dcoef = w.dcoef.data();
  float* const force = w.force.data(); // force(1, k) at 4 * (k - 1) + 1
  float* const denspp = f.denspp.data();
  const int* const issn = b.issn.data();
  float& densj = f.denspp(in.j);
  for (int c = 0; c < nk; c += 8) {
    const int m = std::min(8, nk - c);
    alignas(32) int off[8];
    for (int i = 0; i < 8; ++i) off[i] = 4 * (ks[c + (i < m ? i : 0)] - 1);
    const __m256i vo = _mm256_load_si256(reinterpret_cast<const __m256i*>(off));
    const V8 xk0 = gather_words(x, 0, vo);
    const V8 q0 = xl0 - xk0, q1 = xl1 - gather_words(x, 1, vo), q2 = xl2 - gather_words(x, 2, vo),
             q3 = xl3 - gather_words(x, 3, vo);
    const V8 p0 = pl0 + gather_words(p, 0, vo), p1 = pl1 + gather_words(p, 1, vo),
             p2 = pl2 + gather_words(p, 2, vo), p3 = pl3 + gather_words(p, 3, vo);
    const V8 dqlksq = q0 * q0 - q1 * q1 - q2 * q2 - q3 * q3;
    const V8 splksq = p0 * p0 - p1 * p1 - p2 * p2 - p3 * p3;
    const V8 qplkvc = q1 * p1 + q2 * p2 + q3 * p3;
    const V8 dqsplk = q0 * p0 - qplkvc;
    const M8 skip = (-dqlksq >= in.dstint) | (dqlksq == 0.0f);
    const V8 zlk = dqlksq - dqsplk * dqsplk / splksq;
    alignas(32) float arg[8], ex[8];
    alignas(32) int skipped[8];
    *reinterpret_cast<V8*>(arg) = dqlksq / in.al;
    *reinterpret_cast<M8*>(skipped) = skip;
    for (int i = 0; i < m; ++i) ex[i] = skipped[i] ? 0.0f : std::exp(arg[i]);
    for (int i = m; i < 8; ++i) ex[i] = 0.0f;
    V8 cofact = -*reinterpret_cast<const V8*>(ex) * (in.al / dqlksq);
    if (in.weighted)
      cofact = cofact * in.emnuc4 /
               reinterpret_cast<V8>(_mm256_sqrt_ps(reinterpret_cast<__m256>(splksq)));
    alignas(32) float tchi[8], tdl[8], tdk[8], tfo[8];
    *reinterpret_cast<V8*>(tchi) = dqsplk * cofact;
    *reinterpret_cast<V8*>(tdl) = (xk0 * p0 + qplkvc) * cofact;
    *reinterpret_cast<V8*>(tdk) = (xl0 * p0 - qplkvc) * cofact;
    *reinterpret_cast<V8*>(tfo) = p0 * cofact;
    if (in.densities) *reinterpret_cast<V8*>(arg) = zlk / in.alpot;
    for (int i = 0; i < m; ++i) {
      if (skipped[i]) continue;
      const int k = ks[c + i] - 1;
      chil += tchi[i];
      chi[k] -= tchi[i];
      dcl += tdl[i];
      dcoef[k] += tdk[i];
      fol += tfo[i];
      force[4 * k + 1] += tfo[i];
      if (in.densities) {
        const float g = std::exp(arg[i]);
        densj += g;
        denspp[issn[k] - 1] += g;
      }
    }
  }
  f.chi(l) = chil;
  w.dcoef(l) = dcl;
  w.force(1, l) = fol;
}

// One relaxation block over the rows of one nucleus; fresh on the first block of the initial
// state, which fills the nucleus's pair separations.
void relax_block(int first, int last, float mass, bool projectile, bool fresh) {
  Bl1& b = bl1;
  Bl4& f = bl4;
  Blocal& w = blocal;
  const Potblk& pb = potblk;
  const bool weighted = parmbl.ida(14) == 1;
  const bool densities = !projectile || nlist2.iz1 >= 0;
  const float emnuc4 = prtpar.emnuc * prtpar.emnuc * prtpar.emnuc * prtpar.emnuc;
  const int n = last - first + 1;
  const bool pairs = n <= nbarym && first >= 1 && last <= ntotma;
  PairSpace& ps = pair_space[projectile ? 0 : 1];
  // Processors without 32-byte registers take the pairs one by one.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  const bool by_eight = avx2 && !pairs_one_by_one;
  const double range = pb.dstint;
  bool listed = false;
  const bool lists = pairs && n >= kListMin;
  if (lists) {
    float tmin = f.x(0, first), tmax = tmin;
    bool nan = false;
    for (int i = 0; i < n; ++i) {
      const float t = f.x(0, first + i);
      ps.t[i] = t;
      tmin = std::min(tmin, t);
      tmax = std::max(tmax, t);
      nan |= t != t;
    }
    if (fresh) {
      ps.cut = range * kCutFactor;
      ps.near_first[0] = 0;
    } else {
      // |tl - tk| <= tmax - tmin in the float difference the test takes.
      const double d0 = tmax - tmin;
      listed = !nan && ps.cut - d0 * d0 * (1 + kMargin) > range;
    }
  } else if (pairs)
    for (int i = 0; i < n; ++i) ps.t[i] = f.x(0, first + i);
  for (int l = first; l <= last; ++l) {
    const int j = b.issn(l);
    w.dcoef(l) = 0;
    f.denspp(j) = 0;
    w.force(1, l) = 0;
    f.chi(l) = 0;
    w.force(0, l) =
        mass * mass + f.p(1, l) * f.p(1, l) + f.p(2, l) * f.p(2, l) + f.p(3, l) * f.p(3, l);
    f.h(l) = f.p(0, l) * f.p(0, l) - w.force(0, l);
    // Pair (l, k) of the block at sep[base + k - first]; the times in ps.t are those the pair
    // loop reads, as each row's time changes only after the loop.
    const int il = l - first;
    double* const sep = ps.sep.data() + il * (il - 1) / 2;
    const float* const t = ps.t.data();
    const float tl = f.x(0, l);
    if (pairs && fresh) {
      int m = ps.near_first[il];
      for (int k = first; k < l; ++k) {
        const double d1 = f.x(1, l) - f.x(1, k), d2 = f.x(2, l) - f.x(2, k),
                     d3 = f.x(3, l) - f.x(3, k);
        const double s = (d1 * d1 + d2 * d2 + d3 * d3) * (1 - kMargin);
        sep[k - first] = s;
        if (lists && !(s > ps.cut)) {
          ps.near_k[m] = static_cast<std::uint16_t>(k - first);
          ps.near_sep[m++] = s;
        }
      }
      ps.near_first[il + 1] = m;
    }
    auto pair_term = [&](int k) __attribute__((always_inline)) {
      const int jk = b.issn(k);
      const float q0 = f.x(0, l) - f.x(0, k), q1 = f.x(1, l) - f.x(1, k),
                  q2 = f.x(2, l) - f.x(2, k), q3 = f.x(3, l) - f.x(3, k);
      const float p0 = f.p(0, l) + f.p(0, k), p1 = f.p(1, l) + f.p(1, k),
                  p2 = f.p(2, l) + f.p(2, k), p3 = f.p(3, l) + f.p(3, k);
      const float dqlksq = q0 * q0 - q1 * q1 - q2 * q2 - q3 * q3;
      const float splksq = p0 * p0 - p1 * p1 - p2 * p2 - p3 * p3;
      const float qplkvc = q1 * p1 + q2 * p2 + q3 * p3;
      const float dqsplk = q0 * p0 - qplkvc;
      // Pairs beyond the interaction range, and a light-like pair without a weight, are left.
      if (-dqlksq >= pb.dstint || dqlksq == 0.0f) return;
      const float zlk = dqlksq - dqsplk * dqsplk / splksq;
      float cofact = -std::exp(dqlksq / pb.al) * (pb.al / dqlksq);
      if (weighted) cofact = cofact * emnuc4 / std::sqrt(splksq);
      f.chi(l) += dqsplk * cofact;
      f.chi(k) -= dqsplk * cofact;
      w.dcoef(l) += (f.x(0, k) * p0 + qplkvc) * cofact;
      w.dcoef(k) += (f.x(0, l) * p0 - qplkvc) * cofact;
      w.force(1, l) += p0 * cofact;
      w.force(1, k) += p0 * cofact;
      if (densities) {
        const float g = std::exp(zlk / pb.alpot);
        f.denspp(j) += g;
        f.denspp(jk) += g;
      }
    };
    if (pairs && by_eight) {
      // The partners within range, then their terms in that order.
      int nk = 0;
      if (listed) {
        for (int m = ps.near_first[il], me = ps.near_first[il + 1]; m < me; ++m) {
          const int ko = ps.near_k[m];
          const double d0 = tl - t[ko];
          if (!(ps.near_sep[m] - d0 * d0 * (1 + kMargin) > range)) ps.ks[nk++] = first + ko;
        }
      } else {
        for (int k = first; k < l; ++k) {
          const double d0 = tl - t[k - first];
          if (!(sep[k - first] - d0 * d0 * (1 + kMargin) > range)) ps.ks[nk++] = k;
        }
      }
      if (nk > 0) {
        const PairTermSet in{l, j, weighted, densities, pb.dstint, pb.al, pb.alpot, emnuc4};
        pair_terms_avx2(in, ps.ks.data(), nk);
      }
    } else if (listed) {
      for (int m = ps.near_first[il], me = ps.near_first[il + 1]; m < me; ++m) {
        const int ko = ps.near_k[m];
        const double d0 = tl - t[ko];
        if (ps.near_sep[m] - d0 * d0 * (1 + kMargin) > range) continue;
        pair_term(first + ko);
      }
    } else if (pairs) {
      for (int k = first; k < l; ++k) {
        const double d0 = tl - t[k - first];
        if (sep[k - first] - d0 * d0 * (1 + kMargin) > range) continue;
        pair_term(k);
      }
    } else {
      for (int k = first; k < l; ++k) pair_term(k);
    }
  }
  if (projectile) {
    dump(" After 210:");
    if (nlist2.iz1 < 0) {
      if (iounits.ioflag) rt::write_l(iounits.iou, "-8- this part is not usable at the moment");
      errex("change source text");
    }
  }
  for (int l = first; l <= last; ++l) {
    const float rho = f.denspp(b.issn(l));
    const float u = pb.coef1 * rho + pb.coef2 * std::pow(rho / pb.salpot, pb.gamma);
    w.force(0, l) += u;
    f.h(l) -= u;
    f.p(0, l) = std::sqrt(std::max(w.force(0, l), 0.0f));
    if (w.force(1, l) != 0.0f) f.x(0, l) = w.dcoef(l) / w.force(1, l);
  }
  if (projectile) dump(" After 220:");
}

float mean_energy(int first, int last) {
  const int n = last - first + 1;
  if (n <= 0) return 0.0f;
  float s = 0;
  for (int l = first; l <= last; ++l) s += bl4.p(0, l);
  return s / static_cast<float>(n);
}

void momentum_sums(const char* text, int first, int last) {
  if (!iounits.ixflag) return;
  float qx = 0, qy = 0, qz = 0;
  for (int l = first; l <= last; ++l) {
    qx += bl4.p(1, l);
    qy += bl4.p(2, l);
    qz += bl4.p(3, l);
  }
  rt::write_l(iounits.ioe, text, qx, qy, qz);
  particle_lines();
}

// Boosts rows first..last along z with velocity beta; returns the mean energy before.
float boost(int first, int last, float gamma, float beta) {
  Bl4& f = bl4;
  float se = 0;
  for (int l = first; l <= last; ++l) {
    const float t = f.x(0, l), z = f.x(3, l), e = f.p(0, l), pz = f.p(3, l);
    se += e;
    f.x(0, l) = gamma * (t - beta * z);
    f.x(3, l) = gamma * (z - beta * t);
    f.p(0, l) = gamma * (e - beta * pz);
    f.p(3, l) = gamma * (pz - beta * e);
  }
  const int n = last - first + 1;
  return n > 0 ? se / static_cast<float>(n) : 0.0f;
}

} // namespace

void relax_pairs_one_by_one(bool on) { pairs_one_by_one = on; }

void initev() {
  InitevState& s = st;
  Bl1& b1 = bl1;
  Bl4& f = bl4;
  Nlist2& l2 = nlist2;
  Nlist3& l3 = nlist3;
  const Parmbl& pm = parmbl;
  const Prtpar& pp = prtpar;
  Nucloc& nl = nucloc;
  const Iounits& io = iounits;
  const Bl3& b3 = bl3;

  // 1-2. Version report and constants.
  if (s.ttvers) {
    qmd_version_report("i n i t  initializes the particles coordinates",
                       "version  devo 2.2 --- 21-mar-95  ");
    s.ttvers = false;
  }
  s.sphepr = 4.0f * (4.0f * pp.pi / 3.0f) * (4.0f * pp.pi / 3.0f);
  s.pfm = pp.hc / (pm.da(3) * std::pow(s.sphepr, 1.0f / 3.0f));
  s.gampr = 1.0f / std::sqrt(1.0f - nl.betapr * nl.betapr);
  s.gamta = 1.0f / std::sqrt(1.0f - nl.betata * nl.betata);

  // 3-5. Sizes, radii and centres.
  l2.n1 = b3.n1old;
  l2.iz1 = b3.iz1old;
  l2.n2 = b3.n2old;
  l2.iz2 = b3.iz2old;
  b1.nt = l2.n1 + l2.n2;
  qmd_rows_used(b1.nt);
  auto rad = [&pm](int n) {
    if (n <= 0) return 0.0f;
    const float fn = static_cast<float>(n);
    if (pm.ida(17) == 0) return pm.da(3) * std::pow(fn, 1.0f / 3.0f);
    return 1.19f * std::pow(fn, 0.3333f) - 1.61f * std::pow(fn, -0.3333f);
  };
  s.rap = rad(l2.n1);
  s.rat = rad(l2.n2);
  if (l2.n1 == 1) {
    s.rap = 0;
    s.z01 = 1;
  } else {
    s.z01 = s.rap + 1;
  }
  if (l2.n2 == 1) {
    s.rat = 0;
    s.z02 = -1;
  } else {
    s.z02 = -(s.rat + 1);
  }
  s.delt1 = s.delt2 = 2.0f;

  // 6. Start times: after the boosts both centres carry the time tfix.
  s.tfix =
      std::min(s.z01 - nl.gamnn * s.rap - s.delt1, -s.z02 - nl.gamnn * s.rat - s.delt2) / nl.betann;
  if (s.tfix > 0) s.tfix = 0;
  s.x0p = nl.betann * s.z01 + s.tfix / nl.gamnn;
  s.x0t = s.tfix / nl.gamnn - nl.betann * s.z02;

  // 7. Impact parameter, sampled as b db up to bmax when asked for.
  if (pm.da(11) < 0.0f) {
    s.bmax = pm.da(11) <= -99.0f ? s.rat + s.rap + 3.0f : -pm.da(11);
    s.x0 = s.bmax * std::sqrt(ranf()) * 0.5f;
    l3.b = 2.0f * s.x0;
    if (io.ixflag) rt::write_l(io.ioe, " B,BMAX,RAP,RAT", l3.b, s.bmax, s.rap, s.rat);
  } else {
    s.x0 = l3.b / 2.0f;
  }
  nl.bplus = s.x0;

  // 8-9. Profile maxima and the observer frame.
  const float a = pm.da(2);
  s.rhomx1 = 1.0f / (std::exp(-s.rap / a) + 1.0f);
  s.rhomx2 = 1.0f / (std::exp(-s.rat / a) + 1.0f);
  {
    Potblk& pb = potblk;
    const bool lab = nlist1.ref == "lab";
    const bool cm_ref = pm.ida(34) <= 0;
    pb.pnorm(1) = pb.pnorm(2) = 0;
    if (cm_ref == lab) {
      pb.pnorm(0) = nl.gamnn;
      pb.pnorm(3) = (lab ? -1.0f : 1.0f) * nl.gamnn * nl.betann;
    } else {
      pb.pnorm(0) = 1;
      pb.pnorm(3) = 0;
    }
  }

  // 10-12. Projectile, then target nucleons.
  qmd_rows_used(b1.nprtcl);
  b1.nprtcl = 0;
  s.pfmold = s.pfm;
  row_offsets(s.ibas1, s.ibas2);
  if (l2.n1 == 1) s.pfm = 0;
  Side sp{s.ibas1 + 1, s.ibas1 + l2.n1, s.rap, s.rhomx1, s.z01,     s.x0,
          s.x0p,       bl2.emproj,      s.pfm, nl.rtasq, -nl.bplus, true};
  sample_side(sp);
  s.pfm = s.pfmold;
  if (l2.n2 == 1) s.pfm = 0;
  Side stg{l2.n1 + s.ibas2 + 1,
           s.ibas2 + b1.nt,
           s.rat,
           s.rhomx2,
           s.z02,
           -s.x0,
           s.x0t,
           pp.emnuc,
           s.pfm,
           nl.rprsq,
           nl.bplus,
           false};
  sample_side(stg);
  dump(" After 22:");

  // 14. Pauli re-draws of blocked nucleons.
  if (l2.switch_(11)) {
    sp.pfermi = l2.n1 == 1 ? 0.0f : s.pfmold;
    stg.pfermi = l2.n2 == 1 ? 0.0f : s.pfmold;
    b1.nrbar(1) = l2.n1;
    pauli_redraw(sp);
    b1.iofset = l2.iz1 >= 0 ? l2.n1 : 0;
    b1.nrbar(1) = l2.n2;
    pauli_redraw(stg);
    dump(" After 107:");
    b1.nrbar(1) = 0;
    b1.iofset = 0;
  }

  // 15. Momenta scaled to the local Fermi sphere.
  if (pm.ida(6) > 0) {
    local_fermi(sp, l2.n1);
    local_fermi(stg, l2.n2);
    dump(" After 1054:");
  }

  // 16. Participants only, or each nucleus recentred to zero momentum.
  if (l2.switch_(21)) {
    int il = 0, n1n = 0, z1n = 0, n2n = 0, z2n = 0;
    for (int l = 1; l <= b1.nt; ++l) {
      if (b1.ityp(l) == -9999) continue;
      const bool proj = l - s.ibas1 > 0 && l - s.ibas1 <= l2.n1;
      ++il;
      store(il, l);
      if (proj) {
        ++n1n;
        if (l2.iz1 >= 0) z1n += b1.ityp(il) - 1;
      } else {
        ++n2n;
        z2n += b1.ityp(il) - 1;
      }
    }
    if (!(l2.iz1 < 0 && n1n > 0)) l2.iz1 = z1n;
    l2.iz2 = z2n;
    l2.n1 = n1n;
    l2.n2 = n2n;
    b1.nt = n1n + n2n;
    row_offsets(s.ibas1, s.ibas2);
  } else {
    shift(s.ibas1, l2.n1);
    if (l2.n2 > 0) shift(l2.n1 + s.ibas2, l2.n2);
  }
  const int p1 = s.ibas1 + 1, pn = s.ibas1 + l2.n1;         // projectile rows
  const int t1 = l2.n1 + s.ibas2 + 1, tn = s.ibas2 + b1.nt; // target rows

  // 17-18. Momentum magnitudes and hole energies.
  for (int l = 1; l <= b1.nt; ++l)
    s.pinuc(l) = std::sqrt(f.p(1, l) * f.p(1, l) + f.p(2, l) * f.p(2, l) + f.p(3, l) * f.p(3, l));
  hole_energies(p1, pn, bl2.emproj, true);
  hole_energies(t1, tn, pp.emnuc, false);

  // 19. Relaxation towards the pair time constraints and the mass shells of the potential.
  for (s.iloop = 0; s.iloop <= 8; ++s.iloop) {
    dump(" After 199: iloop", s.iloop);
    if (l2.n1 > 2 || (l2.n1 == 2 && s.iloop == 0))
      relax_block(p1, pn, bl2.emproj, true, s.iloop == 0);
    if (l2.n2 > 2 || (l2.n2 == 2 && s.iloop == 0))
      relax_block(t1, tn, pp.emnuc, false, s.iloop == 0);
  }

  // 20. Mean energy per nucleon of each nucleus set to its nuclear mass per nucleon.
  const Nnccss& nc = nnccss;
  s.emefpr = mean_energy(p1, pn);
  s.emefta = mean_energy(t1, tn);
  if (io.ixflag) {
    rt::write_l(io.ioe, " EMEFTA,EMEFTA0,EMEFPR,EMEFPR0:", s.emefta, nc.fmtgpn, s.emefpr,
                nc.fmprpn);
    particle_lines();
  }
  if (s.emefta != nc.fmtgpn) {
    const float d = nc.fmtgpn - s.emefta;
    for (int l = t1; l <= tn; ++l) f.p(0, l) += d;
  }
  if (s.emefpr != nc.fmprpn) {
    const float d = nc.fmprpn - s.emefpr;
    for (int l = p1; l <= pn; ++l) f.p(0, l) += d;
  }

  // 21-24. Both nuclei into the nucleon-nucleon frame: the projectile towards -z.
  momentum_sums("Projectile QQX,QQY,QQZ ", p1, pn);
  s.emefpr = boost(p1, pn, nl.gamnn, nl.betann);
  momentum_sums("Target QQX,QQY,QQZ ", t1, tn);
  s.emefta = boost(t1, tn, nl.gamnn, -nl.betann);
  if (io.ioflag)
    rt::write(io.iou, "(/,' -8- eff. mass of proj/target=',4f10.6,/)", s.emefpr, nc.fmprpn,
              s.emefta, nc.fmtgpn);

  // 26. No projectile-target pair starts inside the interaction range.
  const float dstint = potblk.dstint;
  float dq3mx = 0;
  for (int l = p1; l <= pn; ++l) {
    for (int k = t1; k <= tn; ++k) {
      const float q0 = f.x(0, l) - f.x(0, k), q1 = f.x(1, l) - f.x(1, k),
                  q2 = f.x(2, l) - f.x(2, k), q3 = f.x(3, l) - f.x(3, k);
      const float dqlksq = q0 * q0 - q1 * q1 - q2 * q2 - q3 * q3;
      if (dqlksq > -dstint) dq3mx = std::max(dq3mx, std::sqrt(dqlksq + dstint + q3 * q3) - q3);
    }
  }
  if (dq3mx > 0)
    for (int l = p1; l <= pn; ++l) f.x(3, l) += dq3mx;

  // 27. First contact at t = 0, z = 0.
  const float zlow = (s.z01 - s.rap + dq3mx * nl.gamnn) / s.gampr;
  const float zhigh = (s.z01 + s.rap + dq3mx * nl.gamnn) / s.gampr;
  const float tlow = (s.z02 - s.rat) / s.gamta;
  const float thigh = (s.z02 + s.rat) / s.gamta;
  const float tkoll = (thigh - zlow) / (nl.betapr - nl.betata);
  const float zkoll = nl.betapr * tkoll + zlow;
  nl.zmxpr = zhigh - zlow;
  nl.zmnpr = 0;
  nl.zmxta = 0;
  nl.zmnta = tlow - thigh;
  bl2.tcoll = bl2.zcoll = cvalbk.cvalu0;
  for (int l = 1; l <= b1.nt; ++l) {
    f.x(0, l) -= tkoll;
    f.x(3, l) -= zkoll;
  }

  // 28-29. Common start time; the target rest frame when asked for.
  if (pm.ida(27) == 1) initfa();
  if (nlist1.ref == "lab") boost(1, b1.nt, nl.gamnn, nl.betann);
  if (io.ixflag) {
    rt::write(io.ioe, "(A,I3,1X,A3)", " IDA(27),REF", pm.ida(27), nlist1.ref.view());
    particle_lines();
  }

  // 31. Per-particle bookkeeping.
  const Potblk& pb = potblk;
  for (int l = 1; l <= b1.nt; ++l) {
    const int j = b1.issn(l);
    f.tlast(l) = f.x(0, l);
    f.zlast(j) = f.x(3, l) - (f.x(0, l) * pb.pnorm(0) - f.x(3, l) * pb.pnorm(3)) * pb.pnorm(3);
    f.ylast(j) = j <= b3.n1old ? nl.yproj : nl.ytarg;
  }

  // 32-33. Totals and the initial entries of the event record.
  Bl2& b2 = bl2;
  Dtevt1& e = dtevt1;
  for (int mu = 0; mu <= 3; ++mu) b2.pcorr(mu) = b2.psyst(mu) = 0;
  for (int l = 1; l <= b1.nt; ++l) {
    for (int mu = 0; mu <= 3; ++mu) b2.psyst(mu) += f.p(mu, l);
    e.nhkk = l;
    e.isthkk(l) = 9;
    e.phkk(1, l) = f.p(1, l);
    e.phkk(2, l) = f.p(2, l);
    e.phkk(3, l) = f.p(3, l);
    e.phkk(4, l) = f.p(0, l);
    if (io.ixflag) {
      rt::write(io.ioe, "(A,3I10)", " INITEV:NHKK,ISTHKK(NHKK),IDHKK(NHKK)", e.nhkk,
                e.isthkk(e.nhkk), e.idhkk(e.nhkk));
      rt::write(io.ioe, "(A,I10,1P,2G14.6,/,2G14.6)", " L,(P(J,L),J=0,3)", l, f.p(0, l), f.p(1, l),
                f.p(2, l), f.p(3, l));
      rt::write(io.ioe, "(A,I10,1P,2G23.15,/,3G23.15)", " NHKK,(PHKK(J,NHKK),J=1,5)", e.nhkk,
                e.phkk(1, l), e.phkk(2, l), e.phkk(3, l), e.phkk(4, l), e.phkk(5, l));
    }
  }
  if (io.ioflag) {
    rt::write_l(io.iou, "-8- total momentum after initialization");
    rt::write_l(io.iou, "-8-", b2.psyst(0), b2.psyst(1), b2.psyst(2), b2.psyst(3));
  }
}

void initfa() {
  const Nucloc& nl = nucloc;
  const Nlist2& l2 = nlist2;
  Bl1& b = bl1;
  Bl4& f = bl4;
  const Potblk& pb = potblk;
  const float ztamx = nl.zmxta * (1.0f / std::sqrt(1.0f - nl.betata * nl.betata)) / nl.gamnn;
  const float zprmn = nl.zmnpr * (1.0f / std::sqrt(1.0f - nl.betapr * nl.betapr)) / nl.gamnn;
  float tprop = (zprmn - ztamx) * 0.5f / nl.betann;
  if (l2.n1 == 1 || l2.n2 == 1) tprop -= 0.1f;
  int ibas1 = 0, ibas2 = 0;
  row_offsets(ibas1, ibas2);
  for (int l = ibas1 + 1; l <= ibas1 + l2.n1; ++l) {
    f.x(3, l) -= (tprop - f.x(0, l)) * nl.betann;
    f.x(0, l) = tprop;
  }
  for (int l = l2.n1 + ibas2 + 1; l <= ibas2 + b.nt; ++l) {
    f.x(3, l) += (tprop - f.x(0, l)) * nl.betann;
    f.x(0, l) = tprop;
  }
  const bool weighted = parmbl.ida(14) == 1;
  for (int l = 1; l <= b.nt; ++l) f.chi(l) = 0;
  for (int l = 1; l <= b.nt; ++l) {
    for (int k = l + 1; k <= b.nt; ++k) {
      const float q1 = f.x(1, l) - f.x(1, k), q2 = f.x(2, l) - f.x(2, k),
                  q3 = f.x(3, l) - f.x(3, k);
      const float qsq = q1 * q1 + q2 * q2 + q3 * q3;
      if (qsq >= pb.dstint) continue;
      const float p0 = f.p(0, l) + f.p(0, k), p1 = f.p(1, l) + f.p(1, k),
                  p2 = f.p(2, l) + f.p(2, k), p3 = f.p(3, l) + f.p(3, k);
      const float splksq = p0 * p0 - p1 * p1 - p2 * p2 - p3 * p3;
      const float dqsplk = (f.x(0, l) - f.x(0, k)) * p0 - (q1 * p1 + q2 * p2 + q3 * p3);
      const float dqlksq = std::min(-qsq, -1.0e-6f);
      float w = std::exp(dqlksq / pb.al) * std::abs(pb.al / dqlksq) * dqsplk;
      if (weighted) w = w * f.em(l) * f.em(l) * f.em(k) * f.em(k) / std::sqrt(splksq);
      f.chi(l) += w;
      f.chi(k) -= w;
    }
    if (f.chi(l) > 10.0f) b.ichbig(l) = 1;
  }
}

} // namespace voran
