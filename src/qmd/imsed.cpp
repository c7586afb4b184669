// In-medium absorption of a pion or a Delta on two nucleons of the local nuclear medium: the
// neighbourhood of the encounter and its local rest frame, density and Fermi sphere; the
// in-medium absorption and self-energy widths with the acceptance tests; and the absorption
// itself on a partner nucleon with an isotropic two-nucleon final state.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/parmbl.hpp"
#include "records/pimabk.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using Four = float[4];

// Minkowski product with metric (+,-,-,-).
float dot(const float* a, const float* b) {
  return a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
}

// Four-vectors of four rows as the components of four lanes, and the Minkowski products of
// four lanes at once, summed in the order of dot().
using F4 = float __attribute__((vector_size(16)));
using I4 = int __attribute__((vector_size(16)));
void columns(const float* const (&r)[4], F4 (&v)[4]) {
  F4 a, b, c, d;
  std::memcpy(&a, r[0], sizeof a);
  std::memcpy(&b, r[1], sizeof b);
  std::memcpy(&c, r[2], sizeof c);
  std::memcpy(&d, r[3], sizeof d);
  const F4 t0 = __builtin_shuffle(a, b, I4{0, 4, 1, 5}),
           t1 = __builtin_shuffle(a, b, I4{2, 6, 3, 7});
  const F4 t2 = __builtin_shuffle(c, d, I4{0, 4, 1, 5}),
           t3 = __builtin_shuffle(c, d, I4{2, 6, 3, 7});
  v[0] = __builtin_shuffle(t0, t2, I4{0, 1, 4, 5});
  v[1] = __builtin_shuffle(t0, t2, I4{2, 3, 6, 7});
  v[2] = __builtin_shuffle(t1, t3, I4{0, 1, 4, 5});
  v[3] = __builtin_shuffle(t1, t3, I4{2, 3, 6, 7});
}
F4 dot4(const F4 (&a)[4], const F4 (&b)[4]) {
  return a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
}

void row_p(int i, float* v) {
  for (int mu = 0; mu <= 3; ++mu) v[mu] = bl4.p(mu, i);
}

// Squared momentum of four-momentum q in the frame of four-velocity u (energy e there).
float rest_momentum_sq(const float* q, const float* u, float& e) {
  e = dot(u, q);
  float d[4];
  for (int mu = 0; mu <= 3; ++mu) d[mu] = q[mu] - u[mu] * e;
  return -dot(d, d);
}

// Working record of one call: shared by the three stages and kept between calls.
struct Work {
  int iclas = 0, innch = 0, i3delt = 0, ichgpi = 0, iqabs = 0;
  int itp1n = 0, itp2n = 0, itp3n = 0, iqs = 0, nrb = 0;
  Four xind{}, prest{}, presto{};
  float cmsen = 0, cmseno = 0, dens = 0, denso = 0, fm = 0, fmact = 0;
  int inabs = 0;
  float pnabsn = 0, pnabsp = 0;
  int niter = 0;
  float pilu = 0, pilrst = 0;
  float pimsqe = 0, gmdlt = 0, gmeff = 0;
};
Work w;
bool ttvers = true;

// Neighbour flags and Gaussian density weights by position in the current cluster. They live
// here rather than in the particle table's propagation flags, which the collision search owns.
rt::Vec<bool, ntotma> nbflag{};
rt::Vec<float, ntotma> nbdens{};
// The positions with a nonzero density weight, ascending: the iteration of the rest frame
// visits only these.
rt::Vec<int, ntotma> nbwith{};

// The Delta has no medium: it goes on with probability 1/enhcnd, else it is dropped.
void no_medium(int& ichanl) {
  if (ranf(0) > 1.0f / prtpar.enhcnd) ichanl = 0;
}

// Stage 1: entrance class, neighbours, local rest frame and Fermi sphere. False when the call
// has been decided.
bool local_medium(float sigsab, int icltyp, int i1, int i2, int& ichanl) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  if (icltyp > 3) {
    const int t = b.ityp(i1);
    if (t >= 7 && t <= 9) {
      w.iclas = 2;
      w.ichgpi = t - 8;
      w.itp1n = -9999;
      w.iqabs = w.ichgpi;
      w.iqs = w.ichgpi + b.ityp(i2) - 1;
      if (w.iqs == 0 || w.iqs == 1) {
        w.iqabs = 0;
        w.itp2n = w.iqs + 1;
      } else if (w.iqs == 2) {
        w.itp2n = 2;
        w.iqabs = 1;
      } else if (w.iqs == -1) {
        w.itp2n = 1;
        w.iqabs = -1;
      }
    } else {
      errex(t >= 3 && t <= 6 ? "iclas=1 not allowed in imsed"
                             : "wrong particle type for absorption in imsed");
      ichanl = 0;
      return false;
    }
  } else {
    w.iclas = 3;
    const int t = b.ityp(i1);
    w.i3delt = 2 * t - 9;
    const int sgn = w.i3delt >= 0 ? 1 : -1;
    if (std::abs(w.i3delt) == 1)
      w.ichgpi = ranf(0) > 0.6667f ? sgn : 0;
    else
      w.ichgpi = sgn;
    if (t == 3) {
      w.iqabs = -1;
      w.itp1n = 1;
    } else if (t == 6) {
      w.iqabs = 1;
      w.itp1n = 2;
    } else if (t == 4 || t == 5) {
      w.iqabs = 0;
      w.itp1n = t - 3;
    }
    w.itp2n = b.ityp(i2);
    if (std::abs(w.iqabs) > 1) {
      errex("remaining charge exceeds -1 in imsed");
      ichanl = 0;
      return false;
    }
  }
  w.pimsqe = 0;
  w.innch = 2;

  // Neighbourhood: the nucleons within 3 fm of nucleon i2 at the end of the step, each moved
  // along its world line to the centre's time in the pair frame.
  w.nrb = b.nrbar(b.kclst);
  for (int mu = 0; mu <= 3; ++mu) {
    w.xind[mu] = r.x(mu, i2) + timbl.dtprop * r.qdot(mu, i2);
    w.prest[mu] = 0;
  }
  int nwith = 0;
  for (int l = 1; l <= w.nrb; ++l) {
    nbflag(l) = false;
    nbdens(l) = 0;
  }
  // The nucleons not yet formed or frozen by type are left; the others are taken four at a
  // time, lane j of a register holding a component of nucleon j in the operations of the
  // one-nucleon form (element-wise operations round as the scalar ones do), and then one by one
  // in order.  The idle lanes repeat the first nucleon of the group.
  const F4 one4 = {1, 1, 1, 1};
  const F4 xi[4] = {one4 * w.xind[0], one4 * w.xind[1], one4 * w.xind[2], one4 * w.xind[3]};
  const F4 p2[4] = {one4 * r.p(0, i2), one4 * r.p(1, i2), one4 * r.p(2, i2), one4 * r.p(3, i2)};
  const F4 c0 = one4 * cvalbk.cvalu0;
  const float* const xrow = r.x.data();
  const float* const qrow = r.qdot.data();
  const float* const prow = r.p.data();
  int l = 1;
  for (;;) {
    int ls[4], n = 0;
    for (; l <= w.nrb && n < 4; ++l) {
      const int il = b.iofset + l;
      if (b.ityp(il) != 1 && b.ityp(il) != 2) continue;
      if (b.itdth(2, b.issn(il)) != 0) continue;
      ls[n++] = l;
    }
    if (n == 0) break;
    for (int j = n; j < 4; ++j) ls[j] = ls[0];
    const float *xr[4], *pr[4], *kr[4];
    for (int j = 0; j < 4; ++j) {
      const int o = 4 * (b.iofset + ls[j] - 1);
      xr[j] = xrow + o;
      pr[j] = prow + o;
      kr[j] = qrow[o] != 0 ? qrow + o : pr[j]; // the rate where it has a time component
    }
    F4 qlk[4], plk[4], pil[4];
    columns(xr, qlk);
    columns(pr, plk);
    columns(kr, pil);
    for (int mu = 0; mu <= 3; ++mu) {
      qlk[mu] = qlk[mu] - xi[mu];
      plk[mu] = plk[mu] + p2[mu];
    }
    const F4 plplin = dot4(plk, pil), dqplin = dot4(qlk, plk);
    for (int mu = 0; mu <= 3; ++mu) qlk[mu] -= pil[mu] * dqplin / plplin;
    const F4 dqlksq = dot4(qlk, qlk);
    // sqrt(fmax(-dqlksq, cvalu0)) > 3 lane by lane: fmax takes -dqlksq where it is the larger
    // and cvalu0 otherwise, a NaN included.
    const F4 v = -dqlksq;
    const I4 big = v > c0;
    const F4 m = (F4)(((I4)v & big) | ((I4)c0 & ~big));
    const I4 far = __builtin_ia32_sqrtps(m) > 3.0f;
    for (int j = 0; j < n; ++j) {
      if (far[j] != 0) continue;
      const int lj = ls[j], il = b.iofset + lj;
      nbflag(lj) = true;
      nbdens(lj) = std::exp(dqlksq[j] / 2.165f) / pimabk.ds2n;
      if (!(nbdens(lj) == 0)) nbwith(++nwith) = lj;
      if (il == i2 && w.iclas == 3) continue;
      for (int mu = 0; mu <= 3; ++mu) w.prest[mu] += r.p(mu, il);
    }
  }
  w.fm = 0.54f;
  w.fmact = 0.27f;
  if (w.iclas == 3 && w.prest[0] == 0) {
    no_medium(ichanl);
    return false;
  }

  // Fixed-point iteration of the local rest frame, the density and the Fermi momentum.
  w.dens = w.denso = 0;
  w.cmsen = std::sqrt(std::fmax(dot(w.prest, w.prest), 0.0f));
  w.cmseno = w.cmsen;
  int j = 1;
  bool pass = w.cmsen > 0.1f;
  if (!pass) w.inabs = 0;
  for (;;) {
    if (pass) {
      for (int mu = 0; mu <= 3; ++mu) {
        w.presto[mu] = w.prest[mu] / w.cmsen;
        w.prest[mu] = 0;
      }
      w.inabs = 0;
      w.pnabsn = w.pnabsp = 0;
      w.dens = 0;
      for (int n = 1; n <= nwith; ++n) {
        const int l = nbwith(n);
        const int il = b.iofset + l;
        Four q;
        row_p(il, q);
        float e = 0;
        if (rest_momentum_sq(q, w.presto, e) > w.fm * w.fm) continue;
        ++w.inabs;
        if (b.ityp(il) == 1) w.pnabsn += 1;
        if (b.ityp(il) == 2) w.pnabsp += 1;
        w.dens += nbdens(l);
        if (il == i2 && w.iclas == 3) continue;
        for (int mu = 0; mu <= 3; ++mu) w.prest[mu] += q[mu];
      }
    }
    if (w.iclas == 3 && w.inabs <= 1) {
      no_medium(ichanl);
      return false;
    }
    if (w.iclas == 2 && w.inabs <= 1) {
      if (sigsab >= 0) ichanl = 0;
      return false;
    }
    if (j == 5) break;
    const bool more = (std::fabs(w.dens - w.denso) > 0.1f && w.dens > 0.1f) ||
                      std::fabs(w.cmsen - w.cmseno) > 2.0f;
    if (!more) break;
    w.fm = std::fmax(0.27f, 0.27f * std::pow(w.dens, 0.33333f));
    ++j;
    w.denso = w.dens;
    w.cmseno = w.cmsen;
    w.cmsen = std::sqrt(std::fmax(dot(w.prest, w.prest), 0.0f));
    pass = w.cmsen > 0.1f;
    if (!pass) w.inabs = 0;
  }
  w.niter = j;
  w.cmsen = std::sqrt(std::fmax(dot(w.prest, w.prest), 0.0f));
  Four q;
  row_p(i1, q);
  w.pilrst = rest_momentum_sq(q, w.presto, w.pilu);
  return true;
}

// Share 0.25 g(valmu) of Delta decays whose nucleon ends above the Fermi energy.
float above_fermi(float valmu) { return valmu * valmu * valmu + valmu + 2; }

float clamp_mu(float v) { return std::fmin(std::fmax(v, -cvalbk.cvalu1), cvalbk.cvalu1); }

// Stage 2: widths and acceptance. Returns true when the absorption is to be carried out.
bool accepted(float srt, float& pimsed, float& pimsmx, float sigsab, int icltyp, int i1, int i2,
              int& ichanl) {
  const Prtpar& pp = prtpar;
  const Iounits& io = iounits;
  const int ida4 = parmbl.ida(4);
  // A particle at rest in the local frame has no direction for the absorption widths: the
  // encounter is left to the caller.
  if (!(w.pilrst > 0)) return false;
  const float pabs = std::sqrt(w.pilrst);
  float emd = 0, bdelt = 0, tpion = 0, xsdelt = 0;
  if (w.iclas == 2) {
    tpion = std::sqrt(w.pilrst + pp.empion * pp.empion) - pp.empion;
    if (sigsab > 0) {
      const float t = std::fmax(tpion - 0.1f, cvalbk.cvalu0);
      const float h = pp.hc / pp.pi2;
      const float sigsw = std::exp(-6 * t) * std::pow(h, 5) * 20 * pp.pi2 / pabs *
                          (1 + 0.5f * w.pilu / pp.empion) * pimabk.b0im * w.dens * pp.rho0;
      if (sigsw > sigsab && io.ioflag)
        rt::write_l(io.iou, "-8- warning from imsed: sigsw.gt. sigsab:", sigsw, sigsab, tpion,
                    w.dens);
      const float rands = ranf(0);
      if (sigsw / sigsab <= rands) {
        ichanl = 0;
        return false;
      }
      pimsed = pimsmx;
      return true;
    }
    if (sigsab < 0) xsdelt = -sigsab;
    emd = srt;
    w.pilu = std::sqrt(srt * srt + w.pilrst);
    bdelt = pabs / w.pilu;
  } else {
    emd = std::sqrt(std::fmax(w.pilu * w.pilu - w.pilrst, 0.0f));
    bdelt = pabs / w.pilu;
    if (emd <= pp.empion + pp.emnuc) {
      if (io.ioflag) rt::write_l(io.iou, "-8- imsed-warning:iclas=3, delta mass too small");
      ichanl = 0;
      return false;
    }
    tpion = std::sqrt(pp.empion * pp.empion + w.pilrst) - pp.empion;
  }
  if (tpion < 0) {
    errex("imsed:negative kinetic pion energy");
    ichanl = 0;
    return false;
  }
  const float x = tpion / pp.empion;
  const float chiiso = (w.pnabsn - w.pnabsp) / (w.pnabsn + w.pnabsp);
  const float betx = std::fmax(0.613f + 0.204f * x - 0.038f * x * x, cvalbk.cvalu0);
  const float vmltp = 1.5f * (0.666667f + 0.22222f * w.ichgpi * chiiso +
                              (1 - 0.55555f * std::abs(w.ichgpi)) * chiiso * chiiso);

  // Relative-velocity correction against up to three medium nucleons, the incoming system
  // represented by the first free slot below the spectators.
  Bl1& b = bl1;
  Bl4& r = bl4;
  float vcnvrt = bdelt;
  {
    int nn1 = 0;
    float vrats = 0;
    const int lstart = static_cast<int>(ranf(0) * w.nrb);
    for (int leff = lstart; leff <= lstart + w.nrb - 1; ++leff) {
      const int l = leff % w.nrb + 1;
      const int il = b.iofset + l;
      if (il == i2 || !nbflag(l)) continue;
      const int itq = ntotma - b.nspect;
      if (itq <= b.lmax) break;
      qmd_top_rows_used(itq);
      for (int mu = 0; mu <= 3; ++mu)
        r.p(mu, itq) = w.iclas == 3 ? r.p(mu, i1) : r.p(mu, i1) + r.p(mu, i2);
      b.issn(itq) = ntotma;
      ++nn1;
      float ratv = 1;
      frzcor(ratv, il, itq);
      vrats += ratv;
      if (nn1 == 3) break;
    }
    if (nn1 >= 1) vcnvrt *= vrats / nn1;
  }

  // Absorption width (MeV).
  float frctwo = 0, srtact = 0, prdn = 0;
  if (ida4 == 2 && tpion <= 0.315f) {
    const float catwo = 1.06f * x * x - 6.64f * x + 22.66f;
    frctwo = std::pow(w.dens, betx) * catwo * vmltp;
  } else {
    const float ed = std::sqrt(emd * emd + w.pilrst) + pp.emnuc;
    srtact = std::sqrt(ed * ed - w.pilrst);
    prdn = pcmsr(srtact, emd, pp.emnuc);
    float sigdb = 0;
    detbal(srtact, prdn, 5, 3, 0, 2, 0, emd, pp.emnuc, sigdb);
    sigdb = 0.5f * vmltp * sigdb;
    frctwo = sigdb * 50 * vcnvrt * w.dens * pp.rho0 / pp.pi2 * pp.hc;
  }

  // Nucleon-Delta class standing for the absorption.
  const float prbntr = w.pnabsn / (w.pnabsn + w.pnabsp);
  const int itp3f = prbntr > ranf(0) ? 1 : 2;
  const int itp1f = w.iclas == 3 ? b.ityp(i1) : b.ityp(i1) + b.ityp(i2) - 5;
  if (itp1f < 3 || itp1f > 6) {
    errex("wrong itp1f in imsed");
    ichanl = 0;
    return false;
  }
  const int icltp = itp3f + itp1f * (itp1f - 1) / 2;

  // Widths of the absorption and of the other in-medium channels (GeV).
  float pimsqe = 0;
  if (ida4 == 1) {
    float sigeno = 0, sigel1 = 0, sigel2 = 0, sigdd1 = 0, sigdd2 = 0, sigdb = 0;
    wqdnch(icltp, itp1f, itp3f, 0, 0, srtact, prdn, emd, pp.emnuc, sigeno, sigel1, sigel2, sigdd1,
           sigdd2, sigdb);
    pimsed = 0.001f * frctwo;
    const float sigsum = sigeno + sigel1 + sigel2 + sigdd1 + sigdd2;
    pimsqe = sigsum * 0.05f * vcnvrt * w.dens * pp.rho0 / pp.pi2 * pp.hc;
  } else {
    const float a = std::fmax(46.17f * x - 13.46f * x * x - 20.34f, cvalbk.cvalu0);
    pimsed = (a * std::pow(w.dens, 2 * betx) + frctwo) * 0.001f;
    const float alpx = std::fmax(0.382f * x * x - 1.322f * x + 1.466f, cvalbk.cvalu0);
    const float c = std::fmax(15.35f * x - 5.19f * x * x + 2.06f, cvalbk.cvalu0);
    float enlrg = 0;
    switch (icltp) {
    case 4:
    case 17: enlrg = 1.5f; break;
    case 5:
    case 16: enlrg = 0.5f; break;
    case 7:
    case 12: enlrg = 1.1666666f; break;
    case 8:
    case 11: enlrg = 0.8333333f; break;
    default:
      if (io.ioflag) rt::write_l(io.iou, "-8- wrong icltp in imsed", icltp, w.iclas);
      errex("unclear situation");
      ichanl = 0;
      return false;
    }
    pimsqe = c * std::pow(w.dens, alpx) * 0.001f * enlrg;
  }

  // Delta self-energy in the medium: Pauli-blocked free decay and the in-medium widths.
  const float prel = pcmsr(emd, pp.emnuc, pp.empion);
  if (!(prel > 0)) return false; // at the decay threshold the Delta has no width to compare
  const float e1 = std::sqrt(prel * prel + pp.emnuc * pp.emnuc);
  const float e2 = std::sqrt(pp.emnuc * pp.emnuc + w.fmact * w.fmact);
  float valmu = (e1 * w.pilu - e2 * emd) / (pabs * prel);
  float gmdlt = 0, gmeff = 0;
  const float dm = emd - pp.emdelt;
  if (w.iclas == 2) {
    pimsed += pimsqe;
    if (w.dens > 0.01f && w.dens < 1) valmu /= w.dens;
    valmu = clamp_mu(valmu);
    const float gmims = 2 * pimsed;
    const float gamdd = pimabk.parama / srt * prel * prel * prel;
    gmeff = gmims + 0.25f * gamdd * above_fermi(valmu);
    const float ds = srt - pp.emdelt;
    const float pimsvf = pimabk.paramb / srt * pp.emnuc * prel / (0.25f * gmeff * gmeff + ds * ds);
    pimsed *= pimsvf;
    pimsqe *= pimsvf;
    if (xsdelt > 0) {
      gmdlt = 29 * prel * prel * prel / (1 + 40 * prel * prel);
      gmeff = 0.25f * gmdlt * above_fermi(valmu);
      const float g = gmims + gmeff;
      const float enhnce = gmeff / xsdelt / (0.25f * g * g + dm * dm);
      if (enhnce > 1) {
        if (io.ioflag) {
          rt::write_l(io.iou, "-8- warning: iclas=2 in imsed, enhnce>1.");
          rt::write_l(io.iou, "-8-", srt, icltyp, emd, enhnce, gmdlt, gmeff, valmu);
        }
        return false;
      }
      if (ranf(0) > enhnce) ichanl = 0;
      return false;
    }
  } else {
    pimsed += pimsqe;
    gmdlt = pimsmx;
    valmu = clamp_mu(valmu);
    gmeff = 2 * pimsed + 0.25f * gmdlt * above_fermi(valmu);
    if (pimsed == 0) {
      no_medium(ichanl);
      return false;
    }
    const float enhnce =
        (0.25f * gmdlt * gmdlt + dm * dm) / (0.25f * gmeff * gmeff + dm * dm) * gmeff / gmdlt;
    pimsmx = pimsed * pp.enhcnd / enhnce;
  }

  // Final acceptance.
  if (ranf(0) > pimsed / pimsmx) {
    ichanl = 0;
    return false;
  }
  if (ida4 == 2 && pimsqe / pimsed > ranf(0)) {
    ichanl = 0;
    return false;
  }
  if (ida4 == 1) return false;
  if (w.iclas == 3 && gmdlt / gmeff > ranf(0)) return false;
  w.innch = 2;
  return true;
}

// Stage 3: partner nucleon, kinds, and the isotropic two-nucleon final state.
void absorption(int i1, int i2, int& i3, int& ichanl, int& nop) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Prtpar& pp = prtpar;
  const int lstart = static_cast<int>(ranf(0) * w.nrb);
  for (int leff = lstart; leff <= lstart + w.nrb - 1; ++leff) {
    const int l = leff % w.nrb + 1;
    const int il = b.iofset + l;
    if (il == i2) continue;
    w.iqs = w.iqabs + b.ityp(il) - 1;
    if (nbflag(l) && (w.iqs == 0 || w.iqs == 1)) {
      w.itp3n = w.iqs + 1;
      i3 = il;
      break;
    }
  }
  if (i3 == 0) {
    ichanl = 0;
    return;
  }
  nop = 3;
  b.lastcl(i3) = bl3.ievntn;

  // The partner goes back along its world line to the time of the absorption in the pair
  // frame, never forward and never before its last collision.
  {
    Four pil, qlk, plk;
    const bool vel = r.qdot(0, i3) != 0;
    for (int mu = 0; mu <= 3; ++mu) {
      pil[mu] = vel ? r.qdot(mu, i3) : r.p(mu, i3);
      qlk[mu] = r.x(mu, i3) - w.xind[mu];
      plk[mu] = r.p(mu, i3) + r.p(mu, i2);
    }
    float delts = std::fmax(dot(qlk, plk) / dot(plk, pil), cvalbk.cvalu0);
    if (r.tlast(i3) > r.x(0, i3))
      delts = 0;
    else
      delts = std::fmin(delts, (r.x(0, i3) - r.tlast(i3)) / pil[0]);
    const float dtprop = timbl.dtprop;
    for (int mu = 0; mu <= 3; ++mu) {
      if (!vel)
        r.x(mu, i3) -= delts * r.p(mu, i3);
      else if (dtprop != 0)
        r.qdot(mu, i3) = -delts * r.qdot(mu, i3) / dtprop;
      else // no step left to carry the shift: it is made at once
        r.x(mu, i3) -= delts * r.qdot(mu, i3);
    }
  }

  int ia = 0, ib = i3;
  if (w.iclas == 2) {
    r.em(i1) = 0;
    for (int mu = 0; mu <= 3; ++mu) {
      r.p(mu, i2) += r.p(mu, i1);
      r.p(mu, i1) = 0;
    }
    ia = i2;
  } else {
    ia = i1;
    r.em(i1) = pp.emnuc;
  }
  const float em1eff = pp.emnuc, em2eff = pp.emnuc;
  b.ityp(i1) = w.itp1n;
  b.npidec(i1) = 0;
  b.ityp(i2) = w.itp2n;
  b.npidec(i2) = 0;
  b.ityp(i3) = w.itp3n;
  b.npidec(i3) = 0;

  Four p1, p2;
  row_p(ia, p1);
  row_p(ib, p2);
  int isccss = 0;
  onshel(1, isccss, em1eff, em2eff, p1[0], p1[1], p1[2], p1[3], p2[0], p2[1], p2[2], p2[3]);
  if (isccss == 1) {
    for (int mu = 0; mu <= 3; ++mu) {
      r.p(mu, ia) = p1[mu];
      r.p(mu, ib) = p2[mu];
    }
  } else {
    errex("isccss.ne.1 in imsed,?????????");
  }
  const int ltest = ntotma - b.nspect;
  if (ltest <= b.lmax) {
    errex("no free line in particle array, abort in imsed");
    return;
  }
  qmd_top_rows_used(ltest);
  Four plk;
  for (int mu = 0; mu <= 3; ++mu) plk[mu] = p1[mu] + p2[mu];
  const float cmsen = std::sqrt(std::fmax(dot(plk, plk), 0.0f));
  const float prel = cmsen > em1eff + em2eff ? pcmsr(cmsen, em1eff, em2eff) : 0.0f;
  const float cthet = 1 - 2 * ranf(0);
  const float sthet = std::sqrt(std::fmax(1 - cthet * cthet, 0.0f));
  const float phi = pp.pi2 * ranf(0);
  r.p(1, ltest) = prel * sthet * std::cos(phi);
  r.p(2, ltest) = prel * sthet * std::sin(phi);
  r.p(3, ltest) = prel * cthet;
  r.p(0, ltest) = std::sqrt(em1eff * em1eff + prel * prel);
  trobo(1, ltest, ltest, cvalbk.cvalu0, cvalbk.cvalu0, plk[1] / plk[0], plk[2] / plk[0],
        plk[3] / plk[0]);
  for (int mu = 0; mu <= 3; ++mu) {
    r.p(mu, ia) = r.p(mu, ltest);
    r.p(mu, ib) = plk[mu] - r.p(mu, ltest);
  }
}

} // namespace

void imsed(float srt, float& pimsed, float& pimsmx, float sigsab, int icltyp, int i1, int i2,
           int& i3, int& i4, int& ichanl, int& nop) {
  if (ttvers) {
    ttvers = false;
    const Prtpar& pp = prtpar;
    Pimabk& k = pimabk;
    const float h = pp.hc / pp.pi2;
    k.ds2n = pp.rho0 * std::pow(pp.pi * 2.165f, 1.5f);
    k.b0im = 0.035f / std::pow(pp.empion, 4);
    k.parama = 4.5238f / pp.empion / pp.empion / 6 / pp.pi * pp.emnuc;
    k.paramb = 30.158665f / pp.empion / pp.empion * (h * h);
  }
  i3 = 0;
  i4 = 0;
  pimsed = 0;
  if (!local_medium(sigsab, icltyp, i1, i2, ichanl)) return;
  if (!accepted(srt, pimsed, pimsmx, sigsab, icltyp, i1, i2, ichanl)) return;
  absorption(i1, i2, i3, ichanl, nop);
}

} // namespace voran
