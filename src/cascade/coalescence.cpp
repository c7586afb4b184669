// Coalescence of light clusters after and during the cascade: the residual nucleus is prepared
// (a light residual becomes particles and candidates), the tentative clusters of candidates
// close in energy are enumerated, the phase-space test selects the clusters to form, and each
// formed cluster is put on its mass shell by sharing recoil with the residual and the other
// products, with the conservation of the interaction checked at the end.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "cascade/coalescence.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/explod.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/sorting.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmcycl.hpp"
#include "records/currpt.hpp"
#include "records/dimpar.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/nucge.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double tiny = 5e-16;
constexpr int mxtent = 250000;  // tentative clusters of one call
constexpr int hashsz = 1 << 19; // member-set codes seen in one call
constexpr int mxcand = clsccmdim::mxclsc;

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(double c, V3 a) { return {c * a.x, c * a.y, c * a.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(V3 a) { return std::sqrt(dot(a, a)); }

// A four-momentum and the boosts between the laboratory and the rest frame of a system with
// eta = P / M and gamma = E / M.
struct P4 {
  double e = 0;
  V3 p;
};
P4 to_rest(const P4& q, V3 eta, double gam) {
  const double ep = dot(eta, q.p);
  return {gam * q.e - ep, q.p - (q.e - ep / (1 + gam)) * eta};
}
P4 to_lab(const P4& q, V3 eta, double gam) {
  const double ep = dot(eta, q.p);
  return {gam * q.e + ep, q.p + (ep / (1 + gam) + q.e) * eta};
}
double mass(const P4& q) {
  const double p = norm(q.p);
  return std::sqrt(std::max(0.0, (q.e - p) * (q.e + p)));
}
// A vector of length len along a, or along an isotropic direction when a vanishes.
V3 along(V3 a, double len) {
  const double n = norm(a);
  if (n > tiny) return (len / n) * a;
  V3 u;
  raco(u.x, u.y, u.z);
  return len * u;
}

struct Tentative {
  int kpcoal, ibcoal, iccoal, nprmvd, kpmxrm;
  std::array<int, 4> kprmvd, kpprmv;
  std::int64_t cdrmvd;
  double etrmvd, pxrmvd, pyrmvd, pzrmvd, ebrmvd, umrmvd, coafom;
  double abaric, xbaric, ybaric, zbaric, aavcoa, amncoa;
};

struct Work {
  bool init = false;
  std::array<double, 15> enbndn{}; // kinds -6..8
  std::array<double, 6> clmxbn{};  // kinds -6..-1
  std::array<Tentative, mxtent> t{};
  int npreeh = 0;
  std::array<std::int64_t, hashsz> hkey{};
  std::array<int, hashsz> hgen{};
  int gen = 0;
  std::array<int, dimpar::mxp> kpldnw{}, kpnwld{};
  // Recoil participants (residual -1, else genstk index), their masses and four-momenta.
  std::array<int, dimpar::mxp + 1> kpcms{};
  std::array<double, dimpar::mxp + 1> amcms{};
  std::array<P4, dimpar::mxp + 1> pcms{};
  // Surviving entries by member candidate: singly linked lists through a node pool, newest
  // first, from which dead entries are unlinked when met; and the competitors of one entry.
  std::array<int, mxcand + 1> head{};
  std::array<int, 4 * mxtent> nxt{}, ent{};
  int nnode = 0;
  std::array<int, 4 * mxtent> rivals{};
};
Work& work() {
  static Work w;
  return w;
}

double& enbndn(Work& w, int k) { return w.enbndn[k + 6]; }
double& clmxbn(Work& w, int k) { return w.clmxbn[k + 6]; }
constexpr std::array<std::int64_t, 4> basmxp = {1, 401, 160801, 64481201};

void set_tables(Work& w) {
  const Part& pt = part;
  for (int k = -6; k <= 8; ++k) enbndn(w, k) = 0;
  for (int k = -6; k <= -3; ++k)
    enbndn(w, k) = (pt.ibar(k) - pt.ich(k)) * pt.am(8) + pt.ich(k) * pt.am(1) - pt.am(k);
  enbndn(w, -2) = enbndn(w, -1) = enbndn(w, -6);
  const Clsccm& c = clsccm;
  auto b = [&](int k) { return c.bnclmx(k); };
  clmxbn(w, -6) = b(-6) > 3.5 ? b(-6) + 1 : 4.5;
  clmxbn(w, -5) = b(-5) > 4 ? b(-5) + 1 : 5;
  clmxbn(w, -4) = b(-4) > 4 ? b(-4) + 1 : 5;
  clmxbn(w, -3) = b(-3) > 6 ? b(-3) + 1 : 7;
  clmxbn(w, -2) = clmxbn(w, -1) = b(-6) > 3.5 ? 2 * (b(-6) + 1) : 9;
  w.init = true;
}

// The pseudo-kind masses of two neutrons and two protons hold for the whole call and the
// previous values come back at every exit.
class PairMasses {
public:
  PairMasses() : m1_(part.am(-1)), m2_(part.am(-2)) {
    part.am(-1) = 1.87913126;
    part.am(-2) = 1.87654462;
  }
  ~PairMasses() { restore(); }
  void restore() {
    part.am(-1) = m1_;
    part.am(-2) = m2_;
  }

private:
  double m1_, m2_;
};

int cand_kind(int n) {
  const Clsccm& c = clsccm;
  return c.kclscn(n) > 0 ? part.iptokp(genstk.kpart(c.kclscn(n))) : c.kpclsc(n);
}
int cand_genstk(int n) {
  const int g = clsccm.kclscn(n);
  return g > 0 ? g : -1000000000;
}

// The kind of a combination of baryon number b and charge z (0: none).
int combination_kind(int b, int z) {
  switch (100 * b + z) {
  case 200: return -1;
  case 201: return -3;
  case 202: return -2;
  case 301: return -4;
  case 302: return -5;
  case 402: return -6;
  default: return 0;
  }
}

int& ion_counter(int kind) {
  Resnuc& r = resnuc;
  switch (kind) {
  case -3: return r.iprdeu;
  case -4: return r.iprtri;
  case -5: return r.ipr3he;
  default: return r.ipr4he;
  }
}

void empty_residual() {
  Resnuc& r = resnuc;
  r.ibres = r.icres = 0;
  r.amnres = r.ammres = 0;
  Genstk& g = genstk;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = 0;
}

// Appends a genstk entry of kind k with laboratory four-momentum q and weight wee, added to
// the sums of emitted nucleons and light nuclei.
int append_product(int k, const P4& q, double wee) {
  Genstk& g = genstk;
  if (g.np >= dimpar::mxp) flabrt("CLSCST", "GENSTK FULL");
  const int m = ++g.np;
  // The momentum is the one handed over rather than the one of the kinetic energy on the
  // mass shell: near rest the latter turns rounding of the energy into a momentum of order
  // sqrt(2 m dE), which the momentum balance would not absorb.
  const double t = std::max(0.0, q.e - part.am(k));
  const double p = norm(q.p);
  const V3 u = along(q.p, 1.0);
  g.set(m, k, t, p, u.x, u.y, u.z, wee);
  Cmblnc& b = cmblnc;
  b.eintr += q.e;
  b.pxintr += q.p.x;
  b.pyintr += q.p.y;
  b.pzintr += q.p.z;
  b.ibintr += part.ibar(k);
  b.icintr += part.ich(k);
  return m;
}

// Enters genstk entry m (kind k, four-momentum q) as a candidate made from the residual, at
// position x with age a; a full candidate table leaves the entry without a candidate.
void residual_candidate(int m, int k, const P4& q, V3 x, double a) {
  Clsccm& c = clsccm;
  c.aclstk(m) = a;
  if (c.npclsc >= mxcand) {
    c.kp2cls(m) = -1;
    return;
  }
  const int n = ++c.npclsc;
  c.kclscn(n) = m;
  c.iclscn(n) = 0;
  c.jclscn(n) = 3;
  c.kpclsc(n) = k;
  c.pxclsc(n) = q.p.x;
  c.pyclsc(n) = q.p.y;
  c.pzclsc(n) = q.p.z;
  c.eclscn(n) = q.e;
  c.xclscn(n) = x.x;
  c.yclscn(n) = x.y;
  c.zclscn(n) = x.z;
  c.aclscn(n) = a;
  c.bclscn(n) = c.wclscn(n) = 0;
  c.kp2cls(m) = n;
}

void set_cycle(int kind, int count) {
  if (count < 1 || count > cmcycldim::mxgrey) return;
  cmcycl.npcycl(count, kind == 1 ? 2 : 1) = clsccm.icycls + 1;
}

// Moves the per-candidate members of n + 1..last down by one.
void shift_candidates_down(int n, int last) {
  Clsccm& c = clsccm;
  for (int j = n; j < last; ++j) {
    c.pxclsc(j) = c.pxclsc(j + 1);
    c.pyclsc(j) = c.pyclsc(j + 1);
    c.pzclsc(j) = c.pzclsc(j + 1);
    c.eclscn(j) = c.eclscn(j + 1);
    c.xclscn(j) = c.xclscn(j + 1);
    c.yclscn(j) = c.yclscn(j + 1);
    c.zclscn(j) = c.zclscn(j + 1);
    c.aclscn(j) = c.aclscn(j + 1);
    c.bclscn(j) = c.bclscn(j + 1);
    c.wclscn(j) = c.wclscn(j + 1);
    c.iclscn(j) = c.iclscn(j + 1);
    c.kclscn(j) = c.kclscn(j + 1);
    c.jclscn(j) = c.jclscn(j + 1);
    c.kpclsc(j) = c.kpclsc(j + 1);
  }
}

// Records the member-set code; false when an earlier entry of this call has it.
bool new_code(Work& w, std::int64_t code) {
  std::uint64_t h = static_cast<std::uint64_t>(code) * 0x9E3779B97F4A7C15ull;
  for (std::size_t i = h >> (64 - 19);; i = (i + 1) & (hashsz - 1)) {
    if (w.hgen[i] != w.gen) {
      w.hgen[i] = w.gen;
      w.hkey[i] = code;
      return true;
    }
    if (w.hkey[i] == code) return false;
  }
}

struct Call {
  double wee;
  bool lrcstp;
  int ibtot, ichtot, npa, ibrld;
  double eteps, agemax = 0;
  int jclflg, kclflg, lclflg, mclflg;
  bool lnrrsd;
  double umo = 0, eexrnc = 0;
  int npusfl = 0, nnusfl = 0, nhusfl = 0, nusabl = 0;
};

// The end block of every regular exit: a light nucleus made from a residual that found no
// partner becomes the residual again.
void end_block(Call& cl, PairMasses& masses) {
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  Clsccm& c = clsccm;
  if (r.ibres == 0 && cl.ibrld > 0 && g.np >= cl.npa && g.kpart(g.np) >= -6 &&
      g.kpart(g.np) <= -3) {
    const int m = g.np;
    const int k = g.kpart(m);
    r.ibres = part.ibar(k);
    r.icres = part.ich(k);
    r.anow = r.ibres;
    r.znow = r.icres;
    r.amnres = part.am(k);
    int izz0 = 0;
    r.ammres = r.ibres * 0.93149432 + 0.001 * exmsaz(r.ibres, r.icres, false, izz0);
    r.eres = g.tki(m) + part.am(k);
    r.pxres = g.plr(m) * g.cxr(m);
    r.pyres = g.plr(m) * g.cyr(m);
    r.pzres = g.plr(m) * g.czr(m);
    r.ptres = g.plr(m);
    r.ptres2 = r.ptres * r.ptres;
    --r.ipreeh;
    --ion_counter(k);
    const int cidx = c.kp2cls(m);
    --g.np;
    if (cidx >= 1) {
      shift_candidates_down(cidx, c.npclsc);
      --c.npclsc;
      for (int n = cidx; n <= c.npclsc; ++n)
        if (c.kclscn(n) > 0 && c.kclscn(n) <= dimpar::mxp) c.kp2cls(c.kclscn(n)) = n;
    }
    c.kp2cls(m) = -1;
    Cmblnc& b = cmblnc;
    b.eintr -= r.eres;
    b.pxintr -= r.pxres;
    b.pyintr -= r.pyres;
    b.pzintr -= r.pzres;
    b.ibintr -= r.ibres;
    b.icintr -= r.icres;
  }
  c.nsclsc = g.np + 1;
  masses.restore();
}

// Residual preparation; false when the call goes straight to its end block, and sets lresmp
// (returning false) when the interaction must be resampled.
bool prepare_residual(Call& cl, bool& resample) {
  Resnuc& r = resnuc;
  Cmblnc& b = cmblnc;
  const Part& pt = part;
  resample = false;
  for (int pass = 0; pass < 100; ++pass) {
    const int a = r.ibres, z = r.icres;
    const int tu = cl.nnusfl + cl.npusfl + cl.nhusfl;
    if (tu == 0 || (tu == 1 && cl.lnrrsd) || (cl.nusabl == 0 && cl.lnrrsd)) return false;
    if (cl.nnusfl == 0 && cl.nhusfl == 0 && !(a - z >= 1 && !cl.lnrrsd)) return false;
    if (cl.npusfl == 0 && cl.nhusfl == 0 && !(z >= 1 && !cl.lnrrsd)) return false;
    if (a != cl.ibtot - b.ibnucr - b.ibintr || z != cl.ichtot - b.icnucr - b.icintr)
      flabrt("CLSCST", "STOP:CLSCST-IBCHCK-ICCHCK");
    r.pxres = b.pxttot - b.pxnucr - b.pxintr;
    r.pyres = b.pyttot - b.pynucr - b.pyintr;
    r.pzres = b.pzttot - b.pznucr - b.pzintr;
    r.eres = b.ettot - b.eintr - b.enucr;
    r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    const double p = std::sqrt(r.ptres2);
    const V3 pres{r.pxres, r.pyres, r.pzres};
    if (a == 0) {
      if (std::abs(r.pxres) + std::abs(r.pyres) + std::abs(r.pzres) + std::abs(r.eres) > cl.eteps)
        rt::write_l(iounit::lunerr, " *** Clscst: initial energy/momentum unbalance", r.ibres,
                    r.pxres, r.pyres, r.pzres, r.eres, cl.eteps);
      cl.umo = cl.eexrnc = 0;
      r.ptres = r.pxres = r.pyres = r.pzres = r.eres = r.ptres2 = 0;
      Genstk& g = genstk;
      g.tv = g.tvcms = g.tvrecl = g.tvheav = 0;
      return true;
    }
    if (cl.lnrrsd) {
      r.ptres = p;
      if (p >= r.eres) flabrt("CLSCST", "IMPOSSIBLE AMSTAR");
      cl.umo = std::sqrt((r.eres - p) * (r.eres + p));
      cl.eexrnc = cl.umo - r.amnres;
      return true;
    }
    const double umo = std::sqrt(std::max(0.0, (r.eres - p) * (r.eres + p)));
    if (z > 0 && a - z > 0) {
      // Both nucleon species: a deuteron, triton or helium-3 below its breakup.
      double mmin = (a - z) * pt.am(8) + z * pt.am(1);
      int k = -3;
      if (a == 4) {
        cl.lnrrsd = true;
        continue;
      }
      if (a == 3 && z == 1) {
        mmin = std::min(mmin, pt.am(8) + pt.am(-3));
        k = -4;
      } else if (a == 3) {
        mmin = std::min(mmin, pt.am(1) + pt.am(-3));
        k = -5;
      }
      if (umo >= mmin - 2e-15) {
        cl.lnrrsd = true;
        continue;
      }
      if (std::abs(umo - pt.am(k)) > cl.eteps) {
        rt::write_l(iounit::lunerr, " *** Clscst: res. heavy mass/sqrt(s) unbalance, resampling!!",
                    nucge3.ievpre, cl.lrcstp, r.ibres, r.icres, umo, pt.am(k));
        resample = true;
        return false;
      }
      const P4 q{r.eres, pres};
      const int m = append_product(k, q, cl.wee);
      ++r.ipreeh;
      ++ion_counter(k);
      empty_residual();
      const double beta = std::max(p / q.e, 0.001);
      residual_candidate(m, k, q, V3{}, flrndm() * clsccm.dsclcy / beta + cl.agemax);
      ++cl.nhusfl;
      ++cl.nusabl;
      continue;
    }
    // One nucleon species: the residual falls apart into its nucleons.
    const int kn = a == 1 ? 8 - 7 * z : (z == 0 ? 8 : 1);
    auto count_nucleon = [&](int m) {
      if (kn == 1) {
        ++r.igreyp;
        ++cl.npusfl;
        set_cycle(1, cl.npusfl);
      } else {
        ++r.igreyn;
        ++cl.nnusfl;
        set_cycle(8, cl.nnusfl);
      }
      ++cl.nusabl;
      (void)m;
    };
    if (a == 1) {
      if (std::abs(umo - pt.am(kn)) > cl.eteps) {
        rt::write_l(iounit::lunerr, " *** Clscst: initial mass/sqrt(s) unbalance", r.ibres, r.icres,
                    umo, pt.am(kn));
        resample = true;
        return false;
      }
      const P4 q{r.eres, pres};
      const int m = append_product(kn, q, cl.wee);
      empty_residual();
      count_nucleon(m);
      const double beta = std::max(p / q.e, 0.001);
      residual_candidate(m, kn, q, V3{}, flrndm() * clsccm.dsclcy / beta + cl.agemax);
      continue;
    }
    const double amsum = a * pt.am(kn);
    const double d = umo - amsum;
    double u = umo;
    double eres = r.eres;
    V3 pv = pres;
    if (d < -2e-14 * b.ettot) {
      rt::write(iounit::lunerr, "(A,I8,I4,2(1PG23.15))",
                " *** Clscst: initial sqrt(s) < N x mass, resampling!!", r.ibres, r.icres, umo,
                amsum);
      resample = true;
      return false;
    }
    if (d < 0) {
      if (d < -2e-15 * b.ettot)
        rt::write(iounit::lunerr, "(A,I8,I4,2(1PG23.15))",
                  " *** Clscst: initial sqrt(s) < N x mass!!", r.ibres, r.icres, umo, amsum);
      u = amsum;
      eres = std::max(eres, u);
      pv = along(pres, std::sqrt(std::max(0.0, (eres - u) * (eres + u))));
    }
    std::array<double, 12> am{}, et{}, px{}, py{}, pz{};
    for (int i = 0; i < a; ++i) am[i] = pt.am(kn);
    if (d < 0) {
      for (int i = 0; i < a; ++i) et[i] = am[i];
    } else {
      explod(a, am.data(), u, et.data(), px.data(), py.data(), pz.data());
    }
    const V3 eta = (1.0 / u) * pv;
    const double gam = eres / u;
    const double rad = 1.12 * std::cbrt(static_cast<double>(a));
    const double beta = std::max(norm(pv) / u, 0.001);
    cl.agemax += rad / beta;
    std::array<int, 12> made{};
    std::array<P4, 12> ql{};
    for (int i = 0; i < a; ++i) {
      ql[i] = to_lab(P4{et[i], V3{px[i], py[i], pz[i]}}, eta, gam);
      made[i] = append_product(kn, ql[i], cl.wee);
      count_nucleon(made[i]);
    }
    empty_residual();
    for (int i = 0; i < a; ++i)
      residual_candidate(made[i], kn, ql[i], along(ql[i].p, rad), cl.agemax);
  }
  flabrt("CLSCST", "RESIDUAL PREPARATION DOES NOT END");
}

// Enumeration of tentative clusters.
void enumerate(Work& w) {
  const Clsccm& c = clsccm;
  const Part& pt = part;
  w.npreeh = 0;
  if (++w.gen == 0) {
    w.hgen.fill(0);
    w.gen = 1;
  }
  // The candidates that may take part: nucleons, deuterons, tritons and helium-3 with a genstk
  // entry (candidates still inside the nucleus enter no cluster).
  struct Cand {
    bool use;
    int b, z, g;
    double e, px, py, pz, eb;
  };
  static std::array<Cand, mxcand + 1> cd;
  for (int n = 1; n <= c.npclsc; ++n) {
    const int k = cand_kind(n);
    const bool kind = k == 1 || k == 8 || k == -3 || k == -4 || k == -5;
    Cand& q = cd[n];
    q.use = kind && c.kclscn(n) > 0 && c.kclscn(n) < 1000000;
    if (!q.use) continue;
    q = {true,        pt.ibar(k),  pt.ich(k),   cand_genstk(n), c.eclscn(n),
         c.pxclsc(n), c.pyclsc(n), c.pzclsc(n), enbndn(w, k)};
  }
  // Enters the combination of kind k with the summed energy-momentum (e, p), binding eb and
  // member-set code; dropped when too heavy, already met, or implausibly light.
  auto enter = [&](int k, double e, double px, double py, double pz, double eb, std::int64_t code,
                   bool extension) -> Tentative* {
    const double um = e * e - (px * px + py * py + pz * pz);
    const double lim = pt.am(k) + clmxbn(w, k) * enbndn(w, k) - eb;
    if (um > lim * lim) return nullptr;
    if (!new_code(w, code)) return nullptr;
    if (um < 0.25 * pt.am(k) * pt.am(k) && k != -2) {
      const char* text = extension ? " *** Clscst_1:Npreeh,Umrmvd(Npreeh),Kpcoal(Npreeh)"
                                   : " *** Clscst_2:Npreeh,Umrmvd(Npreeh),Kpcoal(Npreeh)";
      for (int lun : {iounit::lunout, iounit::lunerr}) rt::write_l(lun, text, w.npreeh + 1, um, k);
      return nullptr;
    }
    if (w.npreeh >= mxtent) flabrt("CLSCST", "TENTATIVE CLUSTER TABLE FULL");
    Tentative& t = w.t[w.npreeh++];
    t.kpcoal = k;
    t.etrmvd = e;
    t.pxrmvd = px;
    t.pyrmvd = py;
    t.pzrmvd = pz;
    t.ebrmvd = eb;
    t.umrmvd = um;
    t.cdrmvd = code;
    return &t;
  };
  for (int s = 1; s <= c.npclsc; ++s) {
    const Cand& q = cd[s];
    if (!q.use) continue;
    const int nold = w.npreeh;
    for (int ti = 0; ti < nold; ++ti) {
      const Tentative& t = w.t[ti];
      if (t.nprmvd >= 4) continue;
      const int k = combination_kind(t.ibcoal + q.b, t.iccoal + q.z);
      if (k == 0) continue;
      bool member = false;
      for (int i = 0; i < t.nprmvd; ++i) member = member || t.kprmvd[i] == s;
      if (member) continue;
      std::array<int, 4> mem = t.kprmvd;
      const int nm = t.nprmvd + 1;
      mem[nm - 1] = s;
      std::array<int, 4> order{};
      iordin(std::span<int>(mem.data(), 4), std::span<int>(order.data(), 4), nm);
      std::int64_t code = 0;
      for (int i = 0; i < nm; ++i) code += mem[i] * basmxp[i];
      const Tentative parent = t;
      Tentative* e = enter(k, parent.etrmvd + q.e, parent.pxrmvd + q.px, parent.pyrmvd + q.py,
                           parent.pzrmvd + q.pz, parent.ebrmvd + q.eb, code, true);
      if (e == nullptr) continue;
      e->ibcoal = parent.ibcoal + q.b;
      e->iccoal = parent.iccoal + q.z;
      e->nprmvd = nm;
      e->kprmvd = mem;
      e->kpmxrm = std::max(parent.kpmxrm, q.g);
      for (int i = 0; i < nm; ++i) e->kpprmv[i] = c.kclscn(mem[i]);
    }
    for (int s2 = s + 1; s2 <= c.npclsc; ++s2) {
      const Cand& q2 = cd[s2];
      if (!q2.use) continue;
      const int k = combination_kind(q.b + q2.b, q.z + q2.z);
      if (k == 0) continue;
      Tentative* e = enter(k, q.e + q2.e, q.px + q2.px, q.py + q2.py, q.pz + q2.pz, q.eb + q2.eb,
                           s + 401LL * s2, false);
      if (e == nullptr) continue;
      e->ibcoal = q.b + q2.b;
      e->iccoal = q.z + q2.z;
      e->nprmvd = 2;
      e->kprmvd = {s, s2, 0, 0};
      e->kpprmv = {c.kclscn(s), c.kclscn(s2), 0, 0};
      e->kpmxrm = std::max(q.g, q2.g);
    }
  }
}

void discard(Tentative& e) {
  e.coafom = 0;
  e.nprmvd = 0;
  e.kpcoal = 0;
}

// Selection of the clusters to form.
void select(Work& w, const Call& cl) {
  const Clsccm& c = clsccm;
  const Part& pt = part;
  const Genstk& g = genstk;
  w.head.fill(-1);
  w.nnode = 0;
  for (int ti = 0; ti < w.npreeh; ++ti) {
    Tentative& e = w.t[ti];
    const int k = e.kpcoal;
    if (e.kpmxrm < c.nsclsc || k == -1 || k == -2) {
      discard(e);
      continue;
    }
    const double bigm = std::sqrt(std::max(0.0, e.umrmvd));
    e.umrmvd = bigm;
    const double mfree = (e.ibcoal - e.iccoal) * pt.am(8) + e.iccoal * pt.am(1);
    if (e.ebrmvd + bigm > c.bnclmx(k) * enbndn(w, k) + mfree) {
      discard(e);
      continue;
    }
    const V3 eta{e.pxrmvd / bigm, e.pyrmvd / bigm, e.pzrmvd / bigm};
    const double gam = e.etrmvd / bigm;
    std::array<V3, 4> xs{}, ps{};
    std::array<double, 4> ts{}, es{}, wj{}, aj{};
    std::array<int, 4> kj{};
    double wsum = 0, tbar = 0, tmax = -1e300, aav = 0, amn = 1e300;
    for (int j = 0; j < e.nprmvd; ++j) {
      const int n = e.kprmvd[j];
      kj[j] = cand_kind(n);
      wj[j] = pt.ibar(kj[j]);
      V3 x{c.xclscn(n), c.yclscn(n), c.zclscn(n)};
      V3 p{c.pxclsc(n), c.pyclsc(n), c.pzclsc(n)};
      double en = c.eclscn(n), tj = c.aclscn(n);
      const int gi = cand_genstk(n);
      if (cl.lclflg > 0 && k == -3 && gi > 0 && (kj[j] == 1 || cl.lclflg != 1)) {
        // The members of a deuteron are taken back through the Coulomb field of the residual.
        const double v0 = currpt.ichcur * 0.0014399651731164017;
        const double r = norm(x);
        if (v0 > 0) {
          const double rsafe = v0 / enbndn(w, -3);
          const double v = r >= rsafe ? v0 / r : enbndn(w, -3);
          const double tp = g.tki(gi) + v;
          en = tp + pt.am(kj[j]);
          const double pp = std::sqrt((2 * pt.am(kj[j]) + tp) * tp);
          if (r > 0) {
            const double s = dot(x, p) / r;
            const double delta = pp * pp - dot(p, p);
            const double dd = s * s + delta;
            if (dd >= 0) {
              double cc;
              if (s >= 0) {
                cc = delta / (std::sqrt(dd) + s);
              } else if (delta >= 0) {
                cc = std::sqrt(dd) - s;
              } else {
                cc = -delta / (std::sqrt(dd) - s);
              }
              p = p + (cc / r) * x;
            }
          }
          p = along(p, pp);
          if (r < 0.999999999999999 * rsafe && pp > 0) {
            const double beta = pp / en;
            const V3 u = (1.0 / pp) * p;
            const double bb = beta * dot(x, u);
            const double dt =
                (std::sqrt((rsafe * rsafe - r * r) * beta * beta + bb * bb) - bb) / (beta * beta);
            tj += dt;
            x = x + (beta * dt) * u;
          }
        }
      }
      // Into the cluster frame.
      const double ex = dot(eta, x);
      ts[j] = gam * tj - ex;
      xs[j] = x - (tj - ex / (1 + gam)) * eta;
      const P4 q = to_rest(P4{en, p}, eta, gam);
      es[j] = q.e;
      ps[j] = q.p;
      wsum += wj[j];
      tbar += wj[j] * ts[j];
      tmax = std::max(tmax, ts[j]);
      aav += wj[j] * tj;
      amn = std::min(amn, tj);
      const int wi = static_cast<int>(wj[j]);
      aj[j] = c.rclscn(wi, k) * c.pclscn(wi, k);
    }
    tbar /= wsum;
    e.aavcoa = aav / wsum;
    e.amncoa = amn;
    // A common time, then the time of closest approach of the members.
    V3 sb, sx;
    double bsq = 0, bx = 0;
    std::array<V3, 4> bj{};
    for (int j = 0; j < e.nprmvd; ++j) {
      bj[j] = es[j] > 0 ? (1.0 / es[j]) * ps[j] : V3{};
      xs[j] = xs[j] + (tbar - ts[j]) * bj[j];
      sb = sb + wj[j] * bj[j];
      sx = sx + wj[j] * xs[j];
      bsq += wj[j] * dot(bj[j], bj[j]);
      bx += wj[j] * dot(bj[j], xs[j]);
    }
    const double dd = bsq - dot(sb, sb) / wsum;
    const double nn = dot(sb, sx) / wsum - bx;
    const double tau = std::abs(dd) < 1e-30 ? 100 * tmax : nn / dd;
    double abar = std::isnan(tau) ? tmax : std::max(tmax, tau);
    V3 xb;
    for (int j = 0; j < e.nprmvd; ++j) {
      xs[j] = xs[j] + (abar - tbar) * bj[j];
      xb = xb + wj[j] * xs[j];
    }
    xb = (1.0 / wsum) * xb;
    for (int j = 0; j < e.nprmvd; ++j) xs[j] = xs[j] - xb;
    if (cl.mclflg > 0 && k == -3) {
      const double q = std::sqrt((2 * pt.am(kj[0]) + enbndn(w, -3)) * enbndn(w, -3));
      V3 u;
      raco(u.x, u.y, u.z);
      ps[0] = ps[0] + q * u;
      ps[1] = ps[1] - q * u;
    }
    V3 lsum;
    for (int j = 0; j < e.nprmvd; ++j) lsum = lsum + (1.0 / aj[j]) * cross(xs[j], ps[j]);
    const double f = -0.5 * dot(lsum, lsum);
    if (!(f >= -15)) {
      discard(e);
      continue;
    }
    e.coafom = std::exp(f);
    double u = flrndm();
    if (u >= e.coafom) {
      e.nprmvd = 0;
      continue;
    }
    u /= e.coafom;
    // The surviving earlier entries that share a member compete with this one, in index order.
    int nr = 0;
    for (int j = 0; j < e.nprmvd; ++j) {
      for (int prev = -1, node = w.head[e.kprmvd[j]]; node >= 0;) {
        const int next = w.nxt[node];
        if (w.t[w.ent[node]].nprmvd <= 0) {
          (prev < 0 ? w.head[e.kprmvd[j]] : w.nxt[prev]) = next;
        } else {
          w.rivals[nr++] = w.ent[node];
          prev = node;
        }
        node = next;
      }
    }
    std::sort(w.rivals.begin(), w.rivals.begin() + nr);
    nr = static_cast<int>(std::unique(w.rivals.begin(), w.rivals.begin() + nr) - w.rivals.begin());
    bool survives = true;
    for (int ai = 0; ai < nr; ++ai) {
      Tentative& o = w.t[w.rivals[ai]];
      if (o.nprmvd <= 0) continue;
      const double fr = e.coafom / (e.coafom + o.coafom);
      if (u < fr) {
        o.kpcoal = 0;
        o.nprmvd = 0;
        u /= fr;
      } else {
        e.nprmvd = 0;
        survives = false;
        break;
      }
    }
    if (!survives) continue;
    for (int j = 0; j < e.nprmvd; ++j) {
      const int node = w.nnode++;
      w.ent[node] = ti;
      w.nxt[node] = w.head[e.kprmvd[j]];
      w.head[e.kprmvd[j]] = node;
    }
    // Back to the laboratory: the formation point and the cluster on its own mass.
    const double ex = dot(eta, xb);
    e.abaric = gam * abar + ex;
    xb = xb + (ex / (1 + gam) + abar) * eta;
    e.xbaric = xb.x;
    e.ybaric = xb.y;
    e.zbaric = xb.z;
    const double sc = pt.am(k) / bigm;
    e.etrmvd *= sc;
    e.pxrmvd *= sc;
    e.pyrmvd *= sc;
    e.pzrmvd *= sc;
  }
}

// Takes a genstk entry out of the sums of emitted particles it belongs to (sign -1) or puts it
// back (+1).
void move_sums(int kind, const P4& q, double sign) {
  Cmblnc& b = cmblnc;
  if (kind == 8 || kind == 1 || kind < -2) {
    b.eintr += sign * q.e;
    b.pxintr += sign * q.p.x;
    b.pyintr += sign * q.p.y;
    b.pzintr += sign * q.p.z;
  } else {
    b.enucr += sign * q.e;
    b.pxnucr += sign * q.p.x;
    b.pynucr += sign * q.p.y;
    b.pznucr += sign * q.p.z;
  }
}

P4 genstk_p4(int m) {
  const Genstk& g = genstk;
  const int k = part.iptokp(g.kpart(m));
  return {g.tki(m) + part.am(k), g.plr(m) * V3{g.cxr(m), g.cyr(m), g.czr(m)}};
}

// Forms the cluster of entry t; false when it cannot be formed (nothing changed).
bool form(Work& w, Call& cl, Tentative& e) {
  Genstk& g = genstk;
  Clsccm& c = clsccm;
  Resnuc& r = resnuc;
  const Part& pt = part;
  const int k = e.kpcoal;
  const double mk = pt.am(k);
  // The members' energy and momentum from their genstk entries.
  P4 mem;
  for (int i = 0; i < e.nprmvd; ++i) {
    const P4 q = genstk_p4(w.kpldnw[c.kclscn(e.kprmvd[i]) - 1]);
    mem.e += q.e;
    mem.p = mem.p + q.p;
  }
  P4 clus = mem;
  int nemit = 0;
  P4 rnew;
  double eexnew = cl.eexrnc;
  const bool with_res = cl.lnrrsd && r.ibres > 0;
  if (with_res) {
    const double bigm = mass(mem);
    const P4 pr{r.eres, V3{r.pxres, r.pyres, r.pzres}};
    const P4 tot{mem.e + pr.e, mem.p + pr.p};
    const double u = mass(tot);
    if (!(u > 0)) return false;
    const V3 eta = (1.0 / u) * tot.p;
    const double gam = tot.e / u;
    const P4 rs = to_rest(pr, eta, gam);
    const double em = u - rs.e;
    const double p0 = std::sqrt(std::max(0.0, (em - bigm) * (em + bigm)));
    const double e0 = std::sqrt(mk * mk + p0 * p0);
    const double resmx = std::sqrt(std::max(0.0, (u - e0 - p0) * (u - e0 + p0)));
    const double eexrmx = resmx - r.amnres;
    if (!(u - e0 > p0) || eexrmx < 0) return false;
    eexnew += flrndm() * (eexrmx - eexnew);
    if (cl.lrcstp) {
      double e1, e2, econ;
      eexlvl(r.ibres, r.icres, e1, e2, econ);
      if (eexnew < 0.5 * e1 || e1 > eexrmx) {
        eexnew = 0;
      } else if (eexnew < 0.5 * (e1 + e2) || e2 > eexrmx) {
        eexnew = e1;
      } else if (eexnew < 1.1 * e2) {
        eexnew = e2;
      }
    }
    eexnew = std::max(0.0, std::min(eexnew, eexrmx));
    const double mr = r.amnres + eexnew;
    const double ec = ((u - mr) * (u + mr) + mk * mk) / (2 * u);
    const double q = std::sqrt(std::max(0.0, (ec - mk) * (ec + mk)));
    const V3 dir = along(rs.p, q);
    rnew = to_lab(P4{u - ec, dir}, eta, gam);
    clus = to_lab(P4{ec, -1.0 * dir}, eta, gam);
    w.kpcms[0] = -1;
    w.amcms[0] = mr;
    w.pcms[0] = rnew;
    nemit = 1;
  }
  // The other participants, latest first.
  double amccum = 0;
  bool lemize = false;
  for (int m = g.np; m >= cl.npa; --m) {
    bool member = false;
    for (int i = 0; i < e.nprmvd; ++i) member = member || w.kpnwld[m - 1] == c.kclscn(e.kprmvd[i]);
    if (member) continue;
    const double a = c.kp2cls(m) > 0 ? c.aclscn(c.kp2cls(m)) : c.aclstk(m);
    const int kk = pt.iptokp(g.kpart(m));
    int slot;
    if (a < e.amncoa && nemit == 0) {
      // Emitted before the earliest member: held until a better partner comes.
      slot = 0;
      nemit = 1;
      lemize = true;
    } else if (a >= e.amncoa || (amccum <= 0 && nemit <= 1)) {
      if (lemize && pt.am(kk) > 0) {
        // The provisional participant is withdrawn and this one takes its place.
        amccum -= w.amcms[0];
        lemize = false;
        slot = 0;
      } else {
        slot = nemit++;
      }
    } else {
      continue;
    }
    w.kpcms[slot] = m;
    w.amcms[slot] = pt.am(kk);
    w.pcms[slot] = genstk_p4(m);
    amccum += pt.am(kk);
  }
  // The cluster shares recoil with the participants.
  P4 esum;
  for (int i = 0; i < nemit; ++i) {
    esum.e += w.pcms[i].e;
    esum.p = esum.p + w.pcms[i].p;
  }
  if (nemit >= 1) {
    const double me = mass(esum);
    const P4 tot{clus.e + esum.e, clus.p + esum.p};
    const double u2 = mass(tot);
    if (!(u2 > 0) || (nemit > 1 && !(me > 1e-9))) return false;
    const V3 eta = (1.0 / u2) * tot.p;
    const double gam = tot.e / u2;
    const P4 cs = to_rest(clus, eta, gam);
    const double ec = ((u2 - me) * (u2 + me) + mk * mk) / (2 * u2);
    const double pc = std::sqrt(std::max(0.0, (ec - mk) * (ec + mk)));
    const V3 dir = along(cs.p, pc);
    const P4 cnew = to_lab(P4{ec, dir}, eta, gam);
    const P4 enew = to_lab(P4{u2 - ec, -1.0 * dir}, eta, gam);
    if (nemit == 1) {
      w.pcms[0] = enew;
    } else {
      // The participants move as one rigid system.
      const V3 eta0 = (1.0 / me) * esum.p, eta1 = (1.0 / me) * enew.p;
      const double g0 = esum.e / me, g1 = enew.e / me;
      for (int i = 0; i < nemit; ++i) w.pcms[i] = to_lab(to_rest(w.pcms[i], eta0, g0), eta1, g1);
    }
    clus = cnew;
  }

  // Commit: the cluster's candidate record.
  const int n = e.kprmvd[e.nprmvd - 1];
  const double vx = c.pxclsc(n) / c.eclscn(n), vy = c.pyclsc(n) / c.eclscn(n),
               vz = c.pzclsc(n) / c.eclscn(n);
  c.iclscn(n) = 0;
  c.jclscn(n) = (std::abs(c.jclscn(n)) / 10) * 10 + 4;
  c.aclscn(n) = e.abaric;
  c.xclscn(n) = e.xbaric;
  c.yclscn(n) = e.ybaric;
  c.zclscn(n) = e.zbaric;
  if (e.abaric < 1) {
    c.aclscn(n) = 1;
    const double dt = 1 - e.abaric;
    c.xclscn(n) += vx * dt;
    c.yclscn(n) += vy * dt;
    c.zclscn(n) += vz * dt;
  }
  c.kpclsc(n) = k;
  c.eclscn(n) = e.etrmvd;
  c.pxclsc(n) = e.pxrmvd;
  c.pyclsc(n) = e.pyrmvd;
  c.pzclsc(n) = e.pzrmvd;
  c.bclscn(n) = c.wclscn(n) = 0;
  // The members leave the sums, the cluster enters them; the participants take their recoil.
  move_sums(1, mem, -1);
  move_sums(1, clus, +1);
  for (int i = 0; i < nemit; ++i) {
    const int m = w.kpcms[i];
    if (m == -1) {
      r.eres = w.pcms[i].e;
      r.pxres = w.pcms[i].p.x;
      r.pyres = w.pcms[i].p.y;
      r.pzres = w.pcms[i].p.z;
      r.ptres2 = dot(w.pcms[i].p, w.pcms[i].p);
      r.ptres = std::sqrt(r.ptres2);
      continue;
    }
    const int kk = pt.iptokp(g.kpart(m));
    move_sums(kk, genstk_p4(m), -1);
    const double p = norm(w.pcms[i].p);
    g.plr(m) = p;
    g.tki(m) = std::max(0.0, w.pcms[i].e - pt.am(kk));
    if (p > 0) {
      g.cxr(m) = w.pcms[i].p.x / p;
      g.cyr(m) = w.pcms[i].p.y / p;
      g.czr(m) = w.pcms[i].p.z / p;
    }
    move_sums(kk, genstk_p4(m), +1);
  }
  if (with_res) cl.eexrnc = eexnew;
  int kppnew = 0;
  fncrst(k, clus.p.x, clus.p.y, clus.p.z, clus.e, e.kprmvd.data(), e.kpprmv.data(), e.nprmvd,
         w.kpldnw.data(), w.kpnwld.data(), kppnew);
  return true;
}

} // namespace

void clscst(double wee, bool lrcstp) {
  Clsccm& c = clsccm;
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Cmblnc& b = cmblnc;
  const Part& pt = part;
  if (g.np < c.nsclsc) return;
  if (!(r.icres > 0 || (r.icres == 0 && r.ibres <= 1))) return;
  Work& w = work();
  if (!w.init) set_tables(w);
  PairMasses masses;
  Call cl{};
  cl.wee = wee;
  cl.lrcstp = lrcstp;
  cl.ibtot = r.ibtar + parnuc.ibori;
  cl.ichtot = r.ichtar + pt.ich(parnuc.kpori);
  cl.npa = g.np0 + 1;
  cl.ibrld = r.ibres;
  for (int n = 1; n <= c.npclsc; ++n) {
    const int k = cand_kind(n);
    const int gi = cand_genstk(n);
    bool counted = false;
    if (k >= -6 && k <= -3) {
      if (gi >= c.nsclsc) ++cl.nusabl;
      ++cl.nhusfl;
      counted = true;
    } else if (k == 1 || k == 8) {
      if (gi >= c.nsclsc) ++cl.nusabl;
      cl.npusfl += pt.ich(k);
      cl.nnusfl += pt.ibar(k) - pt.ich(k);
      counted = true;
    }
    if (!counted) continue;
    if (c.aclscn(n) <= 0) {
      c.aclscn(n) = std::abs(c.aclscn(n)) + cl.agemax;
    } else {
      cl.agemax = std::max(cl.agemax, c.aclscn(n));
    }
  }
  cl.jclflg = c.iclflg % 10;
  cl.kclflg = (c.iclflg % 100) / 10;
  cl.lclflg = (c.iclflg % 1000) / 100;
  cl.mclflg = (c.iclflg % 10000) / 1000;
  cl.eteps = 1e-12 * b.ettot;
  {
    const int a = r.ibres, z = r.icres;
    cl.lnrrsd = (a > 4 && z > 0 && a - z > 0) || !lrcstp || (a == 4 && (z == 1 || z == 3)) || a > 6;
  }

  bool resample = false;
  if (!prepare_residual(cl, resample)) {
    if (resample) {
      masses.restore();
      b.lresmp = true;
      return;
    }
    end_block(cl, masses);
    return;
  }
  enumerate(w);
  if (w.npreeh == 0) {
    end_block(cl, masses);
    return;
  }
  select(w, cl);

  // Formation of the selected clusters.
  for (int m = 1; m <= g.np; ++m) w.kpldnw[m - 1] = w.kpnwld[m - 1] = m;
  int jpreeh = 0;
  for (int ti = 0; ti < w.npreeh; ++ti) {
    Tentative& e = w.t[ti];
    if (e.nprmvd <= 0 || e.kpcoal > -3) continue;
    if (r.ibres == 0 &&
        (e.nprmvd == g.np - cl.npa + 1 ||
         (e.nprmvd == g.np - cl.npa && e.ibcoal == r.ibtar && e.iccoal == r.ichtar))) {
      e.nprmvd = e.kpcoal = 0;
      continue;
    }
    if (form(w, cl, e)) ++jpreeh;
  }
  if (jpreeh == 0) {
    end_block(cl, masses);
    return;
  }

  // The candidate list follows the new genstk indices; the sums of what the list holds.
  int ibchck = 0, icchck = 0;
  P4 sum;
  auto add = [&](int m) {
    const int k = pt.iptokp(g.kpart(m));
    ibchck += pt.ibar(k);
    icchck += pt.ich(k);
    const P4 q = genstk_p4(m);
    sum.e += q.e;
    sum.p = sum.p + q.p;
  };
  for (int n = 1; n <= c.npclsc;) {
    if (c.kclscn(n) >= 1000000) {
      shift_candidates_down(n, c.npclsc);
      const int l = c.npclsc;
      c.kclscn(l) = c.kpclsc(l) = c.iclscn(l) = c.jclscn(l) = 0;
      c.eclscn(l) = -1e30;
      --c.npclsc;
      continue;
    }
    if (c.kclscn(n) > 0) {
      c.kclscn(n) = w.kpldnw[c.kclscn(n) - 1];
      c.kp2cls(c.kclscn(n)) = n;
      add(c.kclscn(n));
    }
    ++n;
  }
  for (int m = cl.npa; m <= g.np; ++m)
    if (c.kp2cls(m) < 1) add(m);

  ibchck -= b.ibintr + b.ibnucr;
  icchck -= b.icintr + b.icnucr;
  const double de = sum.e - (b.eintr + b.enucr);
  const double dx = sum.p.x - (b.pxintr + b.pxnucr);
  const double dy = sum.p.y - (b.pyintr + b.pynucr);
  const double dz = sum.p.z - (b.pzintr + b.pznucr);
  if (ibchck != 0 || icchck != 0) {
    masses.restore();
    for (int lun : {iounit::lunout, iounit::lunerr})
      rt::write_l(lun, " *** Clscst:charge/baryon conservation failure, resampling!!", ibchck,
                  icchck, r.ibres, r.icres, b.ibintr, b.icintr, b.ibnucr, b.icnucr, r.ipreeh, de,
                  dx, dy, dz);
    b.lresmp = true;
    return;
  }
  if (std::abs(de) + std::abs(dx) + std::abs(dy) + std::abs(dz) > cl.eteps)
    rt::write_l(iounit::lunerr, " *** Clscst:energy/momentum conservation failure!!", r.ipreeh, de,
                dx, dy, dz);
  ibchck = cl.ibtot - b.ibintr - b.ibnucr;
  icchck = cl.ichtot - b.icintr - b.icnucr;
  if (ibchck != r.ibres || icchck != r.icres) {
    masses.restore();
    for (int lun : {iounit::lunout, iounit::lunerr})
      rt::write_l(lun, " *** Clscst:charge/baryon failure for res. nuc., resampling!!", ibchck,
                  icchck, r.ibres, r.icres, r.ipreeh);
    b.lresmp = true;
    return;
  }
  if (r.ibres >= 1) {
    r.pxres = b.pxttot - b.pxnucr - b.pxintr;
    r.pyres = b.pyttot - b.pynucr - b.pyintr;
    r.pzres = b.pzttot - b.pznucr - b.pzintr;
    r.eres = b.ettot - b.enucr - b.eintr;
    r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    r.ptres = std::sqrt(r.ptres2);
    cl.umo = std::sqrt(std::max(0.0, (r.eres - r.ptres) * (r.eres + r.ptres)));
    cl.eexrnc = cl.umo - r.amnres;
  } else {
    r.eres = r.ekres = r.ptres = r.pxres = r.pyres = r.pzres = r.ptres2 = 0;
  }
  end_block(cl, masses);
}

} // namespace voran
