// Collisions of the Glauber stage after the walk.  Collision 1 of a projectile hadron is served
// by its valence quark and diquark (quark and antiquark of a meson), collision k >= 2 by its sea
// pair k - 1; together with the struck nucleon's four-momentum these partons make the chain
// system of the collision.  shftcl removes a collision that cannot be made and gives its
// partons to another chain system; seafsp/seafsl fix the flavours of the sea pairs and check
// that each chain system has the mass for a final state; htncsw exchanges two struck nucleons.
#include "cascade/glauber_collisions.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "hadronic/glauber.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/chnglb.hpp"
#include "records/currpt.hpp"
#include "records/inpdat.hpp"
#include "records/iounit.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/tmplev.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kMp = 0.93827231;
constexpr int kSlots = 31; // collision slots per projectile hadron

double am(int k) { return part.am(k); }

// Chain system of the valence quark and diquark of projectile hadron iprj with target hit it.
void valence_system(int iprj, int it, double& e, double& px, double& py, double& pz, double& s) {
  const auto& c = chnglb;
  const double xval = c.xqkprj(iprj) + c.xdqprj(iprj);
  const double rest = 1 - xval;
  // The quark and diquark shares add back to the whole valence four-momentum.
  e = c.ehtprj(iprj) - rest * c.exfprj(iprj) + c.ehttrg(it);
  px = c.phprjx(iprj) - rest * c.pxprjx(iprj) + c.phtrgx(it);
  py = c.phprjy(iprj) - rest * c.pxprjy(iprj) + c.phtrgy(it);
  pz = c.phprjz(iprj) - rest * c.pxprjz(iprj) + c.phtrgz(it);
  const double p = std::sqrt(px * px + py * py + pz * pz);
  s = (e - p) * (e + p);
}

// Chain system of sea pair isea of projectile hadron iprj with target hit it.
void sea_system(int iprj, int isea, int it, double& e, double& px, double& py, double& pz,
                double& s) {
  const auto& c = chnglb;
  const double x = c.xseprj(isea, iprj) + c.xasprj(isea, iprj);
  e = x * c.exfprj(iprj) + c.ehttrg(it);
  px = x * c.pxprjx(iprj) + c.phtrgx(it);
  py = x * c.pxprjy(iprj) + c.phtrgy(it);
  pz = x * c.pxprjz(iprj) + c.phtrgz(it);
  const double p = std::sqrt(px * px + py * py + pz * pz);
  s = (e - p) * (e + p);
}

void store_slot(int l, double e, double px, double py, double pz, double s) {
  auto& c = chnglb;
  c.ehtcll(l) = e, c.phtclx(l) = px, c.phtcly(l) = py, c.phtclz(l) = pz, c.shtcll(l) = s;
}

void remove_from_residual(int icl) {
  auto& r = resnuc;
  const auto& c = chnglb;
  r.eres -= c.ehttrg(icl);
  r.pxres -= c.phtrgx(icl), r.pyres -= c.phtrgy(icl), r.pzres -= c.phtrgz(icl);
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
}

// Moves struck-nucleon entry from to entry to in every per-nucleon list of slot s.
void move_nucleon(int from, int to, int s) {
  auto& g = nucgeo;
  g.knucij(to, s) = g.knucij(from, s), g.isftaj(to, s) = g.isftaj(from, s);
  g.ximpcj(to, s) = g.ximpcj(from, s), g.yimpcj(to, s) = g.yimpcj(from, s);
  g.zimpcj(to, s) = g.zimpcj(from, s), g.rimpcj(to, s) = g.rimpcj(from, s);
  g.rhoimj(to, s) = g.rhoimj(from, s);
  g.rhoncj(1, to, s) = g.rhoncj(1, from, s), g.rhoncj(2, to, s) = g.rhoncj(2, from, s);
  nucpot.efabun(to, s) = nucpot.efabun(from, s);
  g.pnfrmj(to, s) = g.pnfrmj(from, s), g.ekferj(to, s) = g.ekferj(from, s);
  g.ekfexj(to, s) = g.ekfexj(from, s);
  g.pxferj(to, s) = g.pxferj(from, s), g.pyferj(to, s) = g.pyferj(from, s);
  g.pzferj(to, s) = g.pzferj(from, s);
  nuclev.iprnuc(to, s) = nuclev.iprnuc(from, s), nuclev.jprnuc(to, s) = nuclev.jprnuc(from, s);
  tmplev.nmshll(to, s) = tmplev.nmshll(from, s), tmplev.radscb(to, s) = tmplev.radscb(from, s);
}

// Receiver choice of shftcl, kept between calls for a negative isrdfl.
double prbval = 0, rndval = 0;

// State of seafsl kept between the calls of one hand-over sequence.
struct SeaState {
  int iseafl = 0, iseasv = 0, kp = 0;
  double pssbar = 0, pccbar = 0, puubar = 0;
  double emsea = 0, pmsea = 0, esyst = 0, pxsyst = 0, pysyst = 0, pzsyst = 0, umosq = 0;
  double amproj = 0, amtarg = 0, urmin2 = 0, eseath = 0;
} sf;

} // namespace

void shftcl(int icl, int iprj, bool lenrgy) {
  auto& c = chnglb;
  const int s = currpt.iptcur;
  const int n = nuclev.nprnuc(s);
  // Collision 1 (the valence system) is never removed; the shell lists hold 31 nucleons.
  if (iprj < 1 || iprj > mxhprj || icl < 2 || icl > c.nhttrg || n > kGlauberHits)
    flabrt("SHFTCL", "COLLISION OUT OF RANGE");
  const int isea = icl - 1;
  bool lflswp = false;
  int iqsswp = 0;
  const int llcl = icl <= c.nhttrg ? (iprj - 1) * kSlots + icl : 0;
  // Receiver of the removed pair.
  if (c.nseapr <= 1) {
    prbval = 1, rndval = flrndm();
  } else if (c.isrdfl == 0 || (c.isrdfl == 3 && c.nseapr != 2)) {
    prbval = 1.0 / c.nseapr, rndval = flrndm();
  } else if (c.isrdfl == 1 || (c.isrdfl == 4 && c.nseapr != 2)) {
    prbval = 1, rndval = 0;
  } else if (c.isrdfl >= 2) {
    prbval = 0, rndval = 0;
  }
  if (isea <= c.nseapr) {
    if (rndval < prbval) {
      // The valence pair absorbs the removed fractions, keeping its quark-to-diquark ratio.
      const double xv = c.xqkprj(iprj) + c.xdqprj(iprj);
      const double xrenor = (xv + c.xseprj(isea, iprj) + c.xasprj(isea, iprj)) / xv;
      c.xqkprj(iprj) *= xrenor, c.xdqprj(iprj) *= xrenor;
      c.nseprj(iprj) -= 1, c.khttrg(iprj) -= 1;
      if (lenrgy) {
        remove_from_residual(icl);
        double e, px, py, pz, sq;
        valence_system(iprj, 1, e, px, py, pz, sq);
        store_slot((iprj - 1) * kSlots + 1, e, px, py, pz, sq);
      }
    } else {
      const double r = (rndval - prbval) / (1 - prbval);
      rndval = r;
      int jsea = static_cast<int>((c.nseapr - 1) * r) + 1;
      if (jsea >= isea) jsea += 1;
      if (jsea > c.nseapr) flabrt("SHFTCL", "JSEA>NSEAPR");
      c.xseprj(jsea, iprj) += c.xseprj(isea, iprj);
      c.xasprj(jsea, iprj) += c.xasprj(isea, iprj);
      const int kssmnm = c.issmnm % 100 / 10;
      if (kssmnm > 0) {
        const double prbswa = 0.5 * kssmnm;
        const double rndswa = flrndm();
        if (c.iqsprj(isea, iprj) > std::max(c.iqsprj(jsea, iprj), 2) && rndswa < prbswa) {
          lflswp = true;
          iqsswp = c.iqsprj(jsea, iprj);
          c.iqsprj(jsea, iprj) = c.iqsprj(isea, iprj);
        }
      }
      c.nseprj(iprj) -= 1, c.khttrg(iprj) -= 1;
      if (lenrgy) remove_from_residual(icl);
      if (lenrgy || jsea > isea) {
        const int jcl = jsea + 1, lcl = (iprj - 1) * kSlots + jcl;
        double e, px, py, pz, sq;
        sea_system(iprj, jsea, jcl, e, px, py, pz, sq);
        store_slot(lcl, e, px, py, pz, sq);
        if (lflswp) {
          // A heavier flavour stays only where the receiving system can carry it.
          if (llcl >= 1 && c.shtcll(lcl) > c.smnhtc(llcl)) {
            c.smnhtc(lcl) = c.smnhtc(llcl);
          } else {
            c.iqsprj(jsea, iprj) = iqsswp;
          }
        }
      }
    }
  }
  // Every later entry moves down by one place.
  for (int jcl = icl; jcl <= n; ++jcl) {
    if (jcl < n) move_nucleon(jcl + 1, jcl, s);
    if (c.nseprj(iprj) < jcl - 1) continue;
    if (jcl <= mxseap) {
      c.xseprj(jcl - 1, iprj) = c.xseprj(jcl, iprj);
      c.xasprj(jcl - 1, iprj) = c.xasprj(jcl, iprj);
      c.iqsprj(jcl - 1, iprj) = c.iqsprj(jcl, iprj);
    }
    if (c.nhttrg < jcl) continue;
    if (jcl + 1 <= mxhtrg) {
      const int f = jcl + 1;
      c.khtprj(jcl) = c.khtprj(f), c.ihttrg(jcl) = c.ihttrg(f), c.ehttrg(jcl) = c.ehttrg(f);
      c.phtrgx(jcl) = c.phtrgx(f), c.phtrgy(jcl) = c.phtrgy(f), c.phtrgz(jcl) = c.phtrgz(f);
      c.mhtrpr(jcl, iprj) = c.mhtrpr(f, iprj);
      c.rhtrgp(jcl) = c.rhtrgp(f), c.rhtrgn(jcl) = c.rhtrgn(f), c.nsetrg(jcl) = c.nsetrg(f);
    }
    const int lcl = (iprj - 1) * kSlots + jcl;
    if (lcl > c.nhtcll || lcl + 1 > mxhtcl) continue;
    c.ehtcll(lcl) = c.ehtcll(lcl + 1), c.phtclx(lcl) = c.phtclx(lcl + 1);
    c.phtcly(lcl) = c.phtcly(lcl + 1), c.phtclz(lcl) = c.phtclz(lcl + 1);
    c.shtcll(lcl) = c.shtcll(lcl + 1), c.smnhtc(lcl) = c.smnhtc(lcl + 1);
    c.dscrcl(lcl) = c.dscrcl(lcl + 1);
  }
  nuclev.nprnuc(s) -= 1;
  nucgeo.ntargt(s) -= 1;
  if (c.nhttrg >= icl) c.nhttrg -= 1;
  if (c.nseapr >= isea) c.nseapr -= 1;
  if (c.nhtcll > 0) c.nhtcll -= 1;
}

double fprbss(int jssmnm, double emsea) {
  const auto& d = inpdat;
  double diff, scale;
  if (jssmnm == 0) {
    diff = emsea - am(96), scale = d.dsskxv;
  } else {
    const double m29 = am(29);
    if (emsea <= m29) return 0;
    const double f = 1 - std::exp(-(emsea - m29) / (jssmnm * m29));
    // The threshold moves from the eta mass towards the phi mass as the energy grows.
    const double amtst = f * am(96) + (1 - f) * m29;
    diff = emsea - amtst, scale = (0.5 + 0.5 * f) * d.dsskxv;
  }
  // A zero energy scale makes the rise a step at threshold.
  const double y = scale > 0 ? diff / scale : (diff > 0 ? 1e100 : 0.0);
  if (y <= 5e-16) return 0;
  return d.psskxv / 3 * (2 / kPi) * std::atan(std::min(y, 1e100) * std::min(y, 1e100));
}

void seafsp(int iprj, double xcutff, double& xcutfs, double* xcutvc, int mxctff) {
  auto& c = chnglb;
  const double e = c.exfprj(iprj);
  const double p = std::sqrt(c.pxprjx(iprj) * c.pxprjx(iprj) + c.pxprjy(iprj) * c.pxprjy(iprj) +
                             c.pxprjz(iprj) * c.pxprjz(iprj));
  // A light pair at the cut: its excess over the pion threshold on a proton at rest.
  const double emsea = 2 * xcutff * e, pmsea = 2 * xcutff * p;
  const double mpi = am(23) + kMp;
  double ekexuu = ((emsea + kMp) * (emsea + kMp) - pmsea * pmsea - mpi * mpi) / (2 * kMp);
  ekexuu = std::max(ekexuu, c.assmnm);
  const double ms = am(20) + am(24);
  const double useasq = ms * ms + 2 * ekexuu * am(20);
  double x;
  const double emp = e - p;
  if (emp <= 5e-16 * e && emp >= -5e-16 * p) {
    x = e > 0 ? (useasq - kMp * kMp) / (4 * kMp * e) : 0.375;
  } else {
    const double den =
        2 * (kMp * e + std::sqrt(std::max(0.0, emp * (e + p) * useasq + kMp * p * kMp * p)));
    x = den > 0 ? (useasq - kMp * kMp) / den : 0.375;
  }
  xcutfs = x <= 0.375 ? x : 0.375; // also when x is not a number
  const double pssbar = inpdat.psskxv / 3, puubar = (1 - pssbar) / 2;
  const int n = std::min({c.nseapr, mxctff, mxseap});
  for (int isea = 1; isea <= n; ++isea) {
    const double u = flrndm();
    if (u < pssbar) {
      c.iqsprj(isea, iprj) = 3, xcutvc[isea - 1] = xcutfs;
    } else if (u < pssbar + puubar) {
      c.iqsprj(isea, iprj) = 1, xcutvc[isea - 1] = xcutff;
    } else {
      c.iqsprj(isea, iprj) = 2, xcutvc[isea - 1] = xcutff;
    }
  }
}

void seafsl(int iprj, int icl, const double* crndst, double xctadj, bool& ldscrd, bool& lfrsea) {
  auto& c = chnglb;
  const auto& d = inpdat;
  const int isea = icl - 1;
  auto pair_kinematics = [&] {
    const double x = c.xseprj(isea, iprj), xb = c.xasprj(isea, iprj);
    const double px = c.pxprjx(iprj), py = c.pxprjy(iprj), pz = c.pxprjz(iprj);
    const double p = std::sqrt(px * px + py * py + pz * pz);
    sf.emsea = (x + xb) * c.exfprj(iprj);
    sf.pmsea = (x + xb) * p;
    sea_system(iprj, isea, icl, sf.esyst, sf.pxsyst, sf.pysyst, sf.pzsyst, sf.umosq);
  };
  if (lfrsea) {
    sf.iseasv = sf.iseafl = 0;
  } else if (sf.iseasv > 0) {
    if (isea <= 0) flabrt("SEAFSL", "ISEA=0,ISEASV!=0");
    sf.iseafl = sf.iseasv;
    pair_kinematics();
  } else {
    sf.iseafl = sf.iseasv = 0;
  }
  ldscrd = false;
  sf.eseath = xctadj;
  const int jssmnm = c.issmnm % 10;
  const int lssmnm = c.issmnm % 1000 / 100;
  const int mssmnm = c.issmnm % 10000 / 1000;
  for (int retry = 0;; ++retry) {
    if (retry > 8) flabrt("SEAFSL", "TOO MANY FLAVOUR RETRIES"); // four flavours at most
    if (isea >= 1) {
      if (sf.iseafl <= 0) {
        pair_kinematics();
        if (mssmnm > 0) {
          sf.iseafl = c.iqsprj(isea, iprj);
          if (sf.iseafl > 2) {
            // Strange pairs re-drawn with the energy-dependent probability against its
            // asymptote psskxv/3.
            const double pssasy = d.psskxv / 3;
            sf.pssbar = pssasy > 0 ? fprbss(jssmnm, sf.emsea) / pssasy : 0.0;
            if (mssmnm == 3) {
              if (sf.pssbar > flrndm()) {
                sf.pssbar = 1;
              } else {
                sf.iseasv = 0;
                ldscrd = true;
                return;
              }
            }
          } else if (sf.iseafl >= 1) {
            sf.pssbar = 0;
          } else {
            flabrt("SEAFSL", "IQSPRJ<=0");
          }
        } else {
          sf.pssbar = fprbss(jssmnm, sf.emsea);
        }
        if (d.pcckxv > -5e-16 && d.dcckxv > -5e-16) {
          const double eth =
              std::max(am(118) + am(142) - 0.93956563 + 0.5 * sf.eseath + am(122) - 2.03, am(130));
          const double diff = sf.emsea - eth;
          const double y = d.dcckxv > 0 ? diff / d.dcckxv : (diff > 0 ? 1e100 : 0.0);
          sf.pccbar = y > 5e-16 ? 2 * d.pcckxv / (kPi * (2 + d.psskxv)) * std::atan(y * y) : 0.0;
        } else {
          sf.pccbar = gccbar(sf.emsea, sf.pmsea, sf.pssbar);
        }
        if (sf.pssbar + sf.pccbar > 1) sf.pssbar = 1 - sf.pccbar;
        sf.puubar = (1 - sf.pssbar - sf.pccbar) / 2;
        const double u = flrndm();
        if (u < sf.pccbar)
          sf.iseafl = 4;
        else if (u < sf.pccbar + sf.pssbar)
          sf.iseafl = 3;
        else if (u < sf.pccbar + sf.pssbar + sf.puubar)
          sf.iseafl = 1;
        else
          sf.iseafl = 2;
      }
      sf.kp = sf.iseafl == 4 ? 122 : sf.iseafl == 3 ? 29 : sf.iseafl == 2 ? 26 : 23;
      c.iqsprj(isea, iprj) = sf.iseafl;
      sf.amtarg = am(c.ihttrg(icl));
      sf.amproj = am(sf.kp);
      double m, cc, mc;
      if (sf.kp == 122) {
        m = am(118) + am(142), cc = 0.3, mc = am(142);
      } else if (sf.kp == 29) {
        m = am(20) + am(24), cc = 0.3, mc = am(20);
      } else if (sf.kp == 26 && c.ihttrg(icl) == 8) {
        m = sf.amproj + sf.amtarg, cc = 0.1, mc = am(56);
      } else if (sf.kp == 23 && c.ihttrg(icl) == 1) {
        m = sf.amproj + sf.amtarg, cc = 0.1, mc = am(53);
      } else {
        m = sf.amproj + sf.amtarg, cc = 0.8, mc = sf.amtarg;
      }
      sf.urmin2 = std::max(m * m / 0.85, m * m + cc * sf.eseath * mc);
    } else {
      sf.amtarg = am(c.ihttrg(icl));
      sf.amproj = am(c.ihtprj(iprj));
      const double ex = c.ehtprj(iprj) + c.ehttrg(icl);
      const double qx = c.phprjx(iprj) + c.phtrgx(icl), qy = c.phprjy(iprj) + c.phtrgy(icl);
      const double qz = c.phprjz(iprj) + c.phtrgz(icl);
      const double umoisq = ex * ex - (qx * qx + qy * qy + qz * qz);
      valence_system(iprj, icl, sf.esyst, sf.pxsyst, sf.pysyst, sf.pzsyst, sf.umosq);
      const double mm = sf.amproj + sf.amtarg;
      const double cv = sf.amproj < 1 ? 4 : 3;
      sf.urmin2 = std::min(mm * mm + cv * sf.eseath * sf.amtarg, umoisq);
      const double one_pion = mm + am(13) + 0.01;
      sf.urmin2 = std::max(sf.urmin2, one_pion * one_pion / 0.9);
    }
    if (sf.umosq >= 0.9 * sf.urmin2) break;
    sf.iseasv = 0;
    if (sf.iseafl > 2) {
      if (lssmnm > 0 && sf.iseafl == 3 && isea > 1) {
        // The strange flavour goes on to the next pair down.
        sf.iseasv = 3;
        lfrsea = true;
        ldscrd = true;
        return;
      }
      sf.iseafl -= 1;
      if (sf.iseafl == 2 && flrndm() < 0.5) sf.iseafl = 1;
      continue;
    }
    lfrsea = false;
    ldscrd = true;
    if (isea >= 1) return;
    rt::write_l(iounit::lunout, " Seafsl: impossible to get",
                " enough invariant mass for interaction", isea, sf.iseafl, sf.umosq, sf.urmin2,
                sf.amproj);
    rt::write_l(iounit::lunerr, " Seafsl: impossible to get",
                " enough invariant mass for interaction", isea, sf.iseafl, sf.umosq, sf.urmin2,
                sf.amproj);
    break;
  }
  lfrsea = false;
  sf.iseasv = 0;
  const int ll = (iprj - 1) * kSlots + icl;
  store_slot(ll, sf.esyst, sf.pxsyst, sf.pysyst, sf.pzsyst, sf.umosq);
  c.smnhtc(ll) = sf.urmin2;
  c.dscrcl(ll) = crndst[icl];
}

void htncsw(int it1, int it2, double* xprjin, double* yprjin, double* zprjin, double* rprjin,
            double* crndst, int* iprjin, bool lprpos) {
  if (it1 == it2) return;
  if (it1 < 1 || it2 < 1 || it1 > kGlauberHits || it2 > kGlauberHits)
    flabrt("HTNCSW", "STRUCK NUCLEON OUT OF RANGE");
  auto& g = nucgeo;
  const int s = currpt.iptcur;
  auto sw = [&](auto& a) { std::swap(a(it1, s), a(it2, s)); };
  sw(g.knucij), sw(g.isftaj), sw(g.ximpcj), sw(g.yimpcj), sw(g.zimpcj), sw(g.rimpcj);
  sw(g.rhoimj), sw(nucpot.efabun), sw(g.pnfrmj), sw(g.ekferj), sw(g.ekfexj);
  sw(g.pxferj), sw(g.pyferj), sw(g.pzferj), sw(nuclev.iprnuc), sw(nuclev.jprnuc);
  sw(tmplev.nmshll), sw(tmplev.radscb);
  std::swap(g.rhoncj(1, it1, s), g.rhoncj(1, it2, s));
  std::swap(g.rhoncj(2, it1, s), g.rhoncj(2, it2, s));
  std::swap(xprjin[it1], xprjin[it2]), std::swap(yprjin[it1], yprjin[it2]);
  std::swap(zprjin[it1], zprjin[it2]), std::swap(rprjin[it1], rprjin[it2]);
  std::swap(crndst[it1], crndst[it2]), std::swap(iprjin[it1], iprjin[it2]);
  if (!lprpos) return;
  auto& g2 = nucge2;
  g2.ximptr = xprjin[it1], g2.yimptr = yprjin[it1], g2.zimptr = zprjin[it1];
  g2.rimptr = rprjin[it1];
  nucge3.isfcol = iprjin[it1];
  auto& r = resnuc;
  const double e1 = g.ekferj(it1, s) + am(g.knucij(it1, s));
  const double e2 = g.ekferj(it2, s) + am(g.knucij(it2, s));
  r.eres += e1 - e2;
  r.pxres += g.pxferj(it1, s) - g.pxferj(it2, s);
  r.pyres += g.pyferj(it1, s) - g.pyferj(it2, s);
  r.pzres += g.pzferj(it1, s) - g.pzferj(it2, s);
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  g.ekfimj(it1, s) = std::max(g.ekfimj(it1, s), g.ekferj(it1, s) - g.ekfexj(it1, s));
}

} // namespace voran
