// One time step of one interaction cluster under the relativistic constraint Hamiltonian of the
// QMD generator. Every member carries a mass-shell constraint p.p = m^2 + V (V the
// density-dependent quasi-potential) and may carry a time-fixation constraint that ties its
// time to its neighbours'; the multipliers of the constraints follow from the condition that
// the constraints are conserved, and the Hamiltonian flow H = sum lambda_j phi_j moves
// positions, times and momenta over one step of the evolution parameter. In the cascade mode
// the members move independently and are synchronised to the observer time of the step end.
//
// The step is one state machine: set-up, neighbour tables (or the independent-particle
// derivatives), time-fixation values and member states, potential participation and linking,
// time-fixation derivatives, quasi-potential pair forces, the constraint system and its
// normalisation, the equations of motion, the mass-shell restoration of the baryons and the
// end of the step; each phase is one function below.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_relham.hpp"
#include "qmd/qmd_run.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr float frcrr1 = 0.3f;   // central zone: this fraction of the nuclear radius
constexpr int ngbfree = 362700;  // neighbour store less the headroom of one list
constexpr int ngbstore = 364000; // neighbour store

RelhamRun run_state;
bool& ttvers = run_state.ttvers;
float& dq0max = run_state.dq0max;

// Force accumulator of the equations of motion, one column per table row (the
// independent-particle mode admits clusters of the whole table).
rt::FArray<float, rt::Dim{0, 3}, rt::Dim{1, ntotma}> pdot{};
// Cursor into each member's later neighbours while the lists are built.
rt::Vec<int, nclmx> cursor{};

struct Step {
  int ntt = 0, nrpion = 0, nttot = 0, ntotm1 = 0, janr = 0, isimpl = 0;
  int ntm1 = 0, ntm2m1 = 0, ntm2m2 = 0, n1n2s = 0, itrig = 0, boff = 0, iofset = 0;
  float dtau = 0;
  int icaltp = 0, jcaltp = 0, kcaltp = 0;
  float timpra = 0;
};

Step st; // the step in progress

inline int pairix(int k, int l) { return (l - 1) * (l - 2) / 2 + k; } // k < l

inline float& lambda(const Step& s, int j) { return a1.bcoef(s.boff + j); }

// First slot of member l's neighbour list less one.
inline int list0(const Step& s, int l) { return s.isimpl ? l - 1 : a1.ngbsum(l); }
inline int listn(int l) { return std::abs(a1.ngbrnr(l)); }

inline double dot4(const double* a, const double* b) {
  return a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
}
inline float dot4f(const float* a, const float* b) {
  return a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
}

// q = x(il) - x(im), P = p(il) + p(im): single-precision components widened to double.
inline void pair_vectors(int il, int im, double* q, double* pp) {
  const Bl4& r = bl4;
  for (int mu = 0; mu <= 3; ++mu) {
    q[mu] = static_cast<double>(r.x(mu, il) - r.x(mu, im));
    pp[mu] = static_cast<double>(r.p(mu, il) + r.p(mu, im));
  }
}

// Stored invariants of members l and m seen from l: q.q, P.P and P.q with q = x(l) - x(m).
inline void stored_invariants(int l, int m, double& qq, double& ppq, double& pq) {
  const A2& w = a2;
  if (m < l) {
    const int n = pairix(m, l);
    qq = w.dqsq(n);
    ppq = w.spsq(n);
    pq = w.dqsp(n);
  } else {
    const int n = pairix(l, m);
    qq = w.dqsq(n);
    ppq = w.spsq(n);
    pq = -static_cast<double>(w.dqsp(n));
  }
}

// Minkowski contraction of the bracket convention: p-derivative of the first constraint times
// q-derivative of the second minus the reverse.
inline float bracket(const float* dfp, const float* dgq, const float* dfq, const float* dgp) {
  float w = dfp[0] * dgq[0] - dfq[0] * dgp[0];
  for (int mu = 1; mu <= 3; ++mu) w -= dfp[mu] * dgq[mu] - dfq[mu] * dgp[mu];
  return w;
}

// Derivatives of member a's time fixation with respect to the coordinates of member b: the own
// sums for a = b, else, with q = x(a) - x(b) and P = p(a) + p(b),
//   d chi_a/d q_b = -(2 dldqsm(b,a) q + dldqpm(a,b) P),  d chi_a/d p_b = 2 dldpsm(b,a) P +
//   dldqpm(a,b) q,
// which is what the pair terms of the fixation sums give for either order of the pair.
void chi_derivative(const Step& s, int a, int b, float* dq, float* dp) {
  const A2& w = a2;
  if (a == b) {
    for (int mu = 0; mu <= 3; ++mu) {
      dq[mu] = w.dchidq(mu, a);
      dp[mu] = w.dchidp(mu, a);
    }
    return;
  }
  double q[4], pp[4];
  pair_vectors(s.iofset + a, s.iofset + b, q, pp);
  const double qs = w.dldqsm(b, a), qp = w.dldqpm(a, b), ps = w.dldpsm(b, a);
  for (int mu = 0; mu <= 3; ++mu) {
    dq[mu] = static_cast<float>(-(2 * qs * q[mu] + qp * pp[mu]));
    dp[mu] = static_cast<float>(2 * ps * pp[mu] + qp * q[mu]);
  }
}

// ---------------------------------------------------------------------------------------------
// Set-up: limits, mode, constraint counts, matrix clearing, formation ends and density print.
bool setup(Step& s, int& itrig, int ntt, int nrpion) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Parmbl& pm = parmbl;
  const Iounits& io = iounits;
  if (ttvers) {
    qmd_version_report(" r e l h a m  propagates the particles        ",
                       "version devo 2.3 --10-sep-96     ");
    ttvers = false;
    dq0max = 25.0f * nlist3.dt / 0.2f;
    maxvbk.nghbmx = 0;
    maxvbk.nttomx = 0;
  }
  s = Step();
  s.janr = (pm.ida(23) != 0 || itrig == -1) ? 1 : 0;
  if (ntt > nbarym) {
    errex("too large baryon number in relham");
    return false;
  }
  s.ntt = ntt;
  s.nrpion = nrpion;
  s.nttot = ntt + nrpion;
  timbl.dtprop = 0;
  s.isimpl = (nlist2.switch_(23) || pm.ida(34) == 2) ? 1 : 0;
  const int limit = s.isimpl ? ntotma : nclmx;
  if (s.nttot > limit) {
    errex("too large particle cluster number in relham");
    return false;
  }
  if (s.nttot <= 1) {
    if (io.ioflag) rt::write_l(io.iou, "-8- warning:cluster with 1 particle in relham");
    return false;
  }
  s.n1n2s = bl3.n1old + bl3.n2old;
  s.ntotm1 = s.nttot - 1;
  s.iofset = b.iofset;
  s.boff = 2 * b.iofset;
  if (s.janr == 1) {
    s.ntm1 = 0;
  } else if (pm.ida(8) == 1) {
    s.ntm1 = nrpion > 0 ? ntt : ntt - 1;
  } else if (pm.ida(8) == 3) {
    s.ntm1 = 0;
  } else {
    s.ntm1 = s.ntotm1;
  }
  // Independent members carry no time fixations.
  if (s.isimpl) s.ntm1 = 0;
  s.ntm2m1 = s.ntm1 + s.nttot;
  s.ntm2m2 = s.ntm2m1 - 1;
  if (pm.ida(8) == 2) itrig = 0;
  if (pm.ida(8) == 3) itrig = 1;
  s.itrig = itrig;
  s.dtau = nlist3.dt;
  // The constraint matrix holds nclmx rows and columns.
  if (s.janr != 1 && !s.isimpl && s.ntm2m1 > nclmx) {
    errex("too large constraint matrix at in relham");
    return false;
  }
  if (s.janr != 1 && !s.isimpl && s.ntm2m1 > 0) {
    A2& w = a2;
    for (int l = 1; l <= s.ntm2m1; ++l)
      for (int k = 1; k <= s.ntm2m2; ++k) w.at(k, l) = 0;
  }
  for (int l = 1; l <= s.nttot; ++l) b.prop(l) = true;
  for (int l = 1; l <= s.nttot; ++l) {
    const int il = s.iofset + l;
    const int ic = b.ichbig(il);
    b.ichbig(il) = ic >= 0 ? ic % 1000 : -((-ic) % 1000);
    if (pm.ida(7) == 1) {
      const int ident = b.issn(il);
      if (b.itdth(2, ident) != 0 && r.x(0, il) >= r.tdtg(ident)) {
        const float t = r.tdtg(ident);
        ofshel(4, il, ident);
        dupdat(il, t);
        if (resampling.lresamp) return false;
      }
    }
  }
  if (pm.ida(36) > 1 && dnsblk.jokall == 0) {
    Blocal& bl = blocal;
    const Nucloc& nl = nucloc;
    s.icaltp = 1;
    s.timpra = dnsblk.timpri - 0.01f;
    const float rc = frcrr1 * nl.rr1;
    for (int l = 1; l <= s.nttot; ++l) {
      const int il = s.iofset + l;
      bl.force(1, l) = bl.force(2, l) = bl.force(3, l) = 0;
      if (s.timpra > r.x(0, il)) s.kcaltp = 1;
      const float rt2 = std::sqrt(r.x(1, il) * r.x(1, il) + r.x(2, il) * r.x(2, il));
      bl.force(0, l) = (rt2 < rc && nl.gamnn * std::abs(r.x(3, il)) < rc) ? 0.0f : -1.0f;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Independent-particle mode: each member its own neighbour; free, spectator, formation-time
// or target mean-field derivatives.
void independent(const Step& s) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  A1& n = a1;
  A2& w = a2;
  const Nucloc& nl = nucloc;
  const Bl3& b3 = bl3;
  const Parmbl& pm = parmbl;
  const Potblk& pb = potblk;
  const bool sw23 = nlist2.switch_(23);
  for (int l = 1; l <= s.nttot; ++l) {
    const int il = s.iofset + l;
    const int id = b.issn(il);
    const int ncol = b.nclcnt(id);
    if (l <= nclmx) n.ngbsum(l) = l - 1;
    n.nghbor(l) = l;
    int kind = 0; // 0 free, 1 spectator, 2 formation velocity, 3 mean field
    if (sw23) {
      n.ngbrnr(l) = -1;
      if (ncol == 0 && id <= s.n1n2s)
        kind = 1;
      else if (b.itdth(2, id) != 0 && r.tdtg(id) > r.x(0, il) && r.qdot(0, il) > 0)
        kind = 2;
    } else {
      n.ngbrnr(l) = 1;
      int iqql = 0;
      if (id > b3.n1old && id <= s.n1n2s && ncol == 0) {
        kind = id <= b.nt ? 1 : 0;
      } else if (nlist2.switch_(6) || (b.itdth(2, id) != 0 && r.tdtg(id) > r.x(0, il)) ||
                 potyes(il, iqql) == 0) {
        kind = (ncol == 0 && id <= b.nt) ? 1 : 0;
      } else {
        kind = 3;
      }
    }
    for (int mu = 0; mu <= 3; ++mu) {
      w.dhdq(mu, l) = 0;
      w.dhdp(mu, l) = 2 * r.p(mu, il);
    }
    if (kind == 1) {
      w.dhdp(1, l) = w.dhdp(2, l) = 0;
      w.dhdp(3, l) = 2 * r.p(0, il) * (id <= b3.n1old ? nl.betapr : nl.betata);
    } else if (kind == 2) {
      for (int mu = 0; mu <= 3; ++mu)
        w.dhdp(mu, l) = 2 * r.qdot(mu, il) * r.p(0, il) / r.qdot(0, il);
    } else if (kind == 3) {
      float xind[4] = {r.x(0, il), r.x(1, il), r.x(2, il), r.x(3, il)};
      const float gamta = 1 / std::sqrt(1 - nl.betata * nl.betata);
      const float tp = (xind[0] - nl.betata * xind[3]) * gamta;
      xind[3] = (xind[3] - xind[0] * nl.betata) * gamta - 0.5f * gamta * (nl.zmxta + nl.zmnta);
      xind[0] = tp;
      xind[1] += nl.bplus;
      const float dr = std::sqrt(xind[1] * xind[1] + xind[2] * xind[2] + xind[3] * xind[3]);
      const float e = std::exp((dr - nl.rr2) / pm.da(2));
      const float rhoeff = 1 / (1 + e);
      const float rhoprf = -(1 / pm.da(2)) * e / (1 + e);
      const float rcor = (pm.ida(32) == 0 || pm.ida(32) == 1) ? 1.0f : prtpar.r0cor;
      if (dr > 0.001f) {
        const float rho = rcor * rhoeff;
        const float up = 0.5f * pb.alpha * rho +
                         pb.beta * pb.gamma / (pb.gamma + 1) * rho * std::pow(rho, pb.gm1);
        for (int i = 1; i <= 3; ++i) xind[i] = 2 * (xind[i] / dr) * prtpar.emnuc * rhoprf * up;
        const float f3 = xind[3];
        xind[0] = nl.betata * f3 * gamta;
        xind[3] = f3 * gamta;
      } else {
        xind[0] = xind[1] = xind[2] = xind[3] = 0;
      }
      for (int mu = 0; mu <= 3; ++mu) w.dhdq(mu, l) = xind[mu];
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Neighbour lists, pair invariants, waiting members and close pairs.
bool neighbours(const Step& s) {
  Bl1& b = bl1;
  A1& n = a1;
  A2& w = a2;
  const Parmbl& pm = parmbl;
  const float dstint = potblk.dstint;
  int ngbs = 0;
  n.ngbsum(1) = 0;
  for (int k = 1; k <= s.nttot; ++k) {
    const int ik = s.iofset + k;
    n.ngbrnr(k) = 0;
    n.nghbor(ngbs + 1) = 0;
    // Earlier members that listed k; each list's later entries ascend, so one cursor each.
    for (int l = 1; l < k; ++l) {
      const int end = n.ngbsum(l) + listn(l);
      const int c = cursor(l);
      if (c <= end && n.nghbor(c) == k) {
        ++n.ngbrnr(k);
        n.nghbor(ngbs + n.ngbrnr(k)) = l;
        cursor(l) = c + 1;
      }
    }
    ++n.ngbrnr(k);
    n.nghbor(ngbs + n.ngbrnr(k)) = k;
    cursor(k) = ngbs + n.ngbrnr(k) + 1;
    if (b.ityp(ik) == -9999 || b.ichbig(ik) == 3) {
      b.prop(k) = false;
    } else {
      const int identk = b.issn(ik);
      const int ncolik = b.nclcnt(identk);
      for (int l = k + 1; l <= s.nttot; ++l) {
        const int il = s.iofset + l;
        if (b.ityp(il) == -9999 || b.ichbig(il) == 3) continue;
        const int identl = b.issn(il);
        const int ncolil = b.nclcnt(identl);
        if (pm.ida(34) == 1) {
          const int lo = std::min(identk, identl), hi = std::max(identk, identl);
          if (lo > bl3.n1old && hi <= b.nt && ncolik == 0 && ncolil == 0) continue;
        }
        double q[4], pp[4];
        pair_vectors(il, ik, q, pp);
        const double qq = dot4(q, q);
        const double ppq = dot4(pp, pp);
        const double pq = dot4(pp, q);
        // A close encounter: invariant squared distance within (0.4 fm)^2 on either side of
        // the light cone.
        if (std::abs(qq) < static_cast<double>(0.16f) && b.ichbig(il) % 2 != 1 &&
            b.ichbig(ik) % 2 != 1) {
          b.ichbig(il) = 2;
          b.ichbig(ik) = 2;
        }
        if (qq > 0) {
          if (q[0] > 0)
            b.prop(l) = false;
          else
            b.prop(k) = false;
        }
        const int ix = pairix(k, l);
        w.dqsq(ix) = static_cast<float>(qq);
        w.spsq(ix) = static_cast<float>(ppq);
        w.dqsp(ix) = static_cast<float>(pq);
        if (l == k + 1 || (k == 1 && l == s.nttot) || dstint > -qq) {
          ++n.ngbrnr(k);
          n.nghbor(ngbs + n.ngbrnr(k)) = l;
        }
      }
    }
    if (k == s.nttot) break;
    ngbs = n.ngbsum(k) + n.ngbrnr(k) + 2;
    n.ngbsum(k + 1) = ngbs;
    if (ngbs > ngbfree) {
      const Iounits& io = iounits;
      if (io.ioflag) {
        rt::write_l(io.iou, "-8- k,nttot,ngbsum(k),ngbrmx*nclmx");
        rt::write_l(io.iou, "-8-", k + 1, s.nttot, n.ngbsum(k), ngbstore);
      }
      errex("array nghbor(1 ... ngbrmx*nclmx) too small");
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Time-fixation values and the member states that decouple large ones.
bool fixation_values(const Step& s) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const A1& n = a1;
  const A2& w = a2;
  const Potblk& pb = potblk;
  const bool massw = parmbl.ida(14) == 1;
  for (int l = 1; l <= s.nttot; ++l) r.chi(l) = 0;
  for (int l = 1; l <= s.nttot; ++l) {
    if (!b.prop(l)) continue;
    const int il = s.iofset + l;
    for (int e = n.ngbsum(l) + 1; e <= n.ngbsum(l) + listn(l); ++e) {
      const int k = n.nghbor(e);
      if (k >= l || !b.prop(k)) continue;
      const int ix = pairix(k, l);
      double qq = w.dqsq(ix);
      if (!(pb.dstint > -qq)) continue;
      if (qq > static_cast<double>(-1e-6f)) qq = static_cast<double>(-1e-6f);
      const int ik = s.iofset + k;
      double c = std::exp(qq / pb.al) * std::abs(pb.al / qq) * w.dqsp(ix);
      if (massw) {
        const double e2 = static_cast<double>(r.em(il)) * r.em(il) * r.em(ik) * r.em(ik);
        c *= e2 / std::sqrt(static_cast<double>(w.spsq(ix)));
      }
      const float cofact = static_cast<float>(c);
      if (b.ichbig(ik) != 1) r.chi(l) += cofact;
      if (b.ichbig(il) != 1) r.chi(k) -= cofact;
    }
  }
  for (int l = 1; l <= s.nttot; ++l) {
    if (!b.prop(l)) continue;
    const int il = s.iofset + l;
    int& st = b.ichbig(il);
    if (st == 0) {
      if (r.chi(l) >= 10) st = 1;
    } else if (st == 1) {
      if (r.chi(l) < 1) st = 0;
    } else if (st != 2 && st != 3) {
      errex("ichbig not allowed in relham");
      return false;
    }
  }
  for (int l = 1; l <= s.nttot; ++l) {
    int& st = b.ichbig(s.iofset + l);
    if (b.prop(l)) {
      if (st == 1) {
        b.prop(l) = false;
        r.chi(l) = 0;
      } else if (st == 2) {
        st = 0;
      }
    } else if (st != 3) {
      st = 1;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Parking of waiting members' lists, potential participation and the link of every propagated
// member to a propagated predecessor.
void participation(const Step& s) {
  Bl1& b = bl1;
  A1& n = a1;
  Blocal& bl = blocal;
  const Parmbl& pm = parmbl;
  for (int l = 1; l <= s.nttot; ++l) {
    const int il = s.iofset + l;
    if (!b.prop(l)) {
      n.nghbor(n.ngbsum(l) + 1) += 10000 * n.ngbrnr(l);
      n.ngbrnr(l) = 0;
      continue;
    }
    if (nlist2.switch_(6) || l > s.ntt) {
      n.ngbrnr(l) = -n.ngbrnr(l);
    } else {
      int iqql = 0;
      if (potyes(il, iqql) == 0)
        n.ngbrnr(l) = -n.ngbrnr(l);
      else
        bl.ngbor(l) = pm.ida(35) >= 2 ? kpote(b.ityp(il), b.npidec(il), iqql) : 0;
    }
    if (l == 1 || pm.ida(34) == 1) continue;
    bool linked = false;
    for (int e = n.ngbsum(l) + listn(l); e > n.ngbsum(l); --e) {
      const int k = n.nghbor(e);
      if (k < l && b.prop(k)) {
        linked = true;
        break;
      }
    }
    if (linked) continue;
    int k = l - 1;
    while (k >= 1 && !b.prop(k)) --k;
    if (k < 1) continue;
    const int nk = listn(k) + 1;
    n.ngbrnr(k) = n.ngbrnr(k) < 0 ? -nk : nk;
    n.nghbor(n.ngbsum(k) + nk) = l;
    const int nl = listn(l) + 1;
    n.ngbrnr(l) = n.ngbrnr(l) < 0 ? -nl : nl;
    n.nghbor(n.ngbsum(l) + nl) = k;
  }
}

// ---------------------------------------------------------------------------------------------
// Right-hand side of the constraint system.
bool fixation_rhs(const Step& s) {
  Blocal& bl = blocal;
  for (int l = 1; l <= s.ntm1; ++l) bl.dcoef(l) = 0;
  if (s.nttot + s.ntm1 > ntotma) {
    errex("too small dcoef array in relham");
    return false;
  }
  const bool use_chi = parmbl.ida(8) == 3;
  for (int l = s.ntm1 + 1; l <= s.ntm1 + s.ntotm1; ++l)
    bl.dcoef(l) = use_chi ? bl4.chi(l - s.ntm1) : 0.0f;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Clearing of the pair coefficients and derivatives, and the free part of the mass-shell
// momentum derivatives.
void clear_derivatives(const Step& s) {
  A2& w = a2;
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const Nucloc& nl = nucloc;
  for (int l = 1; l <= s.ntt; ++l)
    for (int k = 1; k <= s.ntt; ++k) w.dhldzm(k, l) = 0;
  for (int l = 1; l <= s.nttot; ++l) {
    for (int k = 1; k <= s.nttot; ++k) w.dldqsm(k, l) = w.dldqpm(k, l) = w.dldpsm(k, l) = 0;
    for (int mu = 0; mu <= 3; ++mu) w.dchidq(mu, l) = w.dchidp(mu, l) = w.dhdq(mu, l) = 0;
  }
  const bool cand_all =
      (b.itripl == 1 && !nlist2.switch_(17)) || parmbl.ida(34) == 1 || nlist2.switch_(6);
  for (int l = 1; l <= s.nttot; ++l) {
    const int il = s.iofset + l;
    const int id = b.issn(il);
    if (b.itdth(2, id) != 0 && r.tdtg(id) > r.x(0, il) && r.qdot(0, il) > 0) {
      for (int mu = 0; mu <= 3; ++mu)
        w.dhdp(mu, l) = 2 * r.qdot(mu, il) * r.p(0, il) / r.qdot(0, il);
    } else {
      for (int mu = 0; mu <= 3; ++mu) w.dhdp(mu, l) = 2 * r.p(mu, il);
    }
    if (cand_all && b.nclcnt(id) == 0 && id <= b.nt) {
      w.dhdp(1, l) = w.dhdp(2, l) = 0;
      w.dhdp(3, l) = 2 * r.p(0, il) * (id <= bl3.n1old ? nl.betapr : nl.betata);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Derivatives of the time fixations and, on a rebuild, their mutual brackets.
void fixation_derivatives(const Step& s) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const A1& n = a1;
  A2& w = a2;
  const Potblk& pb = potblk;
  const bool massw = parmbl.ida(14) == 1;
  for (int l = 1; l <= s.nttot; ++l) {
    const int il = s.iofset + l;
    for (int e = n.ngbsum(l) + 1; e <= n.ngbsum(l) + listn(l); ++e) {
      const int k = n.nghbor(e);
      if (k >= l || !b.prop(k)) continue;
      const int ik = s.iofset + k;
      double q[4], pp[4];
      pair_vectors(il, ik, q, pp);
      const int ix = pairix(k, l);
      double qq = w.dqsq(ix);
      const double ppq = w.spsq(ix), pq = w.dqsp(ix);
      double mf = 1;
      if (massw) {
        mf = static_cast<double>(r.em(il)) * r.em(il) * r.em(ik) * r.em(ik) / std::sqrt(ppq);
      }
      float dq[4], dp[4];
      double wt = 0;
      if (pb.dstint > -qq) {
        if (std::abs(qq) < 1e-6)
          qq = static_cast<double>(-1e-6f);
        else
          qq = std::min(qq, 1000.0);
        wt = std::exp(qq / pb.al) * std::abs(pb.al / qq) * mf;
        const double gfac = 2 * pq / pb.al * (1 - pb.al / qq);
        for (int mu = 0; mu <= 3; ++mu) dq[mu] = static_cast<float>(wt * (gfac * q[mu] + pp[mu]));
        w.dldqsm(k, l) = static_cast<float>(wt * pq / pb.al * (1 - pb.al / qq));
      } else {
        wt = pb.glk * mf;
        for (int mu = 0; mu <= 3; ++mu) dq[mu] = static_cast<float>(wt * pp[mu]);
        w.dldqsm(k, l) = 0;
      }
      w.dldqsm(l, k) = -w.dldqsm(k, l);
      w.dldqpm(k, l) = w.dldqpm(l, k) = static_cast<float>(wt);
      for (int mu = 0; mu <= 3; ++mu)
        dp[mu] = static_cast<float>(massw ? wt * (q[mu] - pq / ppq * pp[mu]) : wt * q[mu]);
      if (massw) {
        w.dldpsm(k, l) = static_cast<float>(-wt * pq / (2 * ppq));
        w.dldpsm(l, k) = -w.dldpsm(k, l);
      } else {
        w.dldpsm(k, l) = w.dldpsm(l, k) = 0;
      }
      for (int mu = 0; mu <= 3; ++mu) {
        w.dchidq(mu, l) += dq[mu];
        w.dchidp(mu, l) += dp[mu];
        w.dchidq(mu, k) += dq[mu];
        w.dchidp(mu, k) -= dp[mu];
      }
    }
  }
  if (s.itrig != 0) return;
  for (int l = 1; l <= s.ntotm1; ++l) {
    for (int e = n.ngbsum(l) + 1; e <= n.ngbsum(l) + listn(l); ++e) {
      const int m = n.nghbor(e);
      float aq[4], bp[4];
      chi_derivative(s, l, m, aq, bp);
      for (int f = n.ngbsum(m) + 1; f <= n.ngbsum(m) + listn(m); ++f) {
        const int k = n.nghbor(f);
        if (k >= l || !b.prop(k)) continue;
        float cq[4], dp[4];
        chi_derivative(s, k, m, cq, dp);
        float wv = aq[0] * dp[0] - bp[0] * cq[0];
        for (int mu = 1; mu <= 3; ++mu) wv -= aq[mu] * dp[mu] - bp[mu] * cq[mu];
        if (l <= s.ntm1) w.at(s.ntm1 + k, l) += wv;
        if (k <= s.ntm1) w.at(s.ntm1 + l, k) -= wv;
      }
    }
  }
}

// Brackets of the time-fixation rows with a mass-shell constraint H_h whose derivatives with
// respect to the coordinates of member m are hq, hp.
void chi_rows_with(const Step& s, int h, int m, const float* hq, const float* hp) {
  const Bl1& b = bl1;
  const A1& n = a1;
  A2& w = a2;
  for (int f = n.ngbsum(m) + 1; f <= n.ngbsum(m) + listn(m); ++f) {
    const int k = n.nghbor(f);
    if (k == s.nttot || !b.prop(k)) continue;
    float cq[4], cp[4];
    chi_derivative(s, k, m, cq, cp);
    const float wv = bracket(cp, hq, cq, hp);
    if (k <= s.ntm1 && h <= s.ntm1) w.at(h, k) -= wv;
    w.at(s.ntm1 + k, s.ntm1 + h) += wv;
  }
}

// ---------------------------------------------------------------------------------------------
// Local baryon densities, quasi-potential pair factors and pair forces.
void pair_forces(const Step& s) {
  const Bl1& b = bl1;
  Bl4& r = bl4;
  const A1& n = a1;
  A2& w = a2;
  Blocal& bl = blocal;
  const Potblk& pb = potblk;
  const Parmbl& pm = parmbl;
  const int n1old = bl3.n1old;
  const bool sw8 = nlist2.switch_(8);
  for (int l = 1; l <= s.ntt; ++l) {
    const int il = s.iofset + l;
    const int idl = b.issn(il);
    r.denspp(idl) = 0;
    const int cnt = n.ngbrnr(l) > 0 ? n.ngbrnr(l) : 0;
    for (int e = n.ngbsum(l) + 1; e <= n.ngbsum(l) + cnt; ++e) {
      const int k = n.nghbor(e);
      if (k >= l || n.ngbrnr(k) <= 0) continue;
      const int ix = pairix(k, l);
      const double zlk = w.dqsq(ix) - static_cast<double>(w.dqsp(ix)) * w.dqsp(ix) / w.spsq(ix);
      if (!(pb.dstint > -zlk)) continue;
      const float ek = static_cast<float>(std::exp(zlk / pb.alpot));
      const int ik = s.iofset + k;
      const int idk = b.issn(ik);
      r.denspp(idl) += ek;
      r.denspp(idk) += ek;
      const bool same = (idl <= n1old && idk <= n1old) ||
                        (idl > n1old && idl <= s.n1n2s && idk > n1old && idk <= s.n1n2s);
      if (sw8 && b.nclcnt(idl) == 0 && b.nclcnt(idk) == 0 && same) continue;
      w.dhldzm(l, k) = w.dhldzm(k, l) = -prtpar.emnuc * ek;
    }
  }
  const int ictoff = pm.ida(12);
  for (int l = 1; l <= s.ntt; ++l) {
    if (n.ngbrnr(l) <= 0) continue;
    const int il = s.iofset + l;
    const int idl = b.issn(il);
    for (int e = n.ngbsum(l) + 1; e <= n.ngbsum(l) + n.ngbrnr(l); ++e) {
      const int m = n.nghbor(e);
      if (m >= l || n.ngbrnr(m) <= 0) continue;
      const int im = s.iofset + m;
      const int ix = pairix(m, l);
      const double ppq = w.spsq(ix), pq = w.dqsp(ix);
      const double zlk = w.dqsq(ix) - pq * pq / ppq;
      if (!(pb.dstint > -zlk)) continue;
      const double el2 = static_cast<double>(r.em(il)) * r.em(il);
      const double em2 = static_cast<double>(r.em(im)) * r.em(im);
      const double pr2 = ((ppq - el2 - em2) * (ppq - el2 - em2) / 4 - el2 * em2) / ppq;
      double q[4], pp[4], qt[4];
      pair_vectors(il, im, q, pp);
      for (int mu = 0; mu <= 3; ++mu) qt[mu] = q[mu] - pq / ppq * pp[mu];
      float eos1 = pb.eosc1, eos2 = pb.eosc2;
      const int kpot = bl.ngbor(l) + bl.ngbor(m);
      float pl[4], pmv[4];
      for (int mu = 0; mu <= 3; ++mu) {
        pl[mu] = r.p(mu, il);
        pmv[mu] = r.p(mu, im);
      }
      const float ml2 = dot4f(pl, pl), mm2 = dot4f(pmv, pmv);
      const float ml = ml2 > 0 ? std::sqrt(ml2) : 0.0f;
      const float mm = mm2 > 0 ? std::sqrt(mm2) : 0.0f;
      const float srt = std::sqrt(static_cast<float>(ppq));
      const float prlm = srt > ml + mm ? pcmsr(srt, ml, mm) : 0.0f;
      if (ictoff == 2 || (ictoff == 1 && prlm > pb.pr2max)) {
        if (pr2 > pb.pr2max) eos1 = pb.eosc3;
        if (kpot == 2 || kpot == 3 || kpot == 6) {
          eos1 *= pm.da(13);
          eos2 *= pm.da(16);
        } else if (kpot == 1) {
          eos1 *= pm.da(14);
        }
      }
      const int idm = b.issn(im);
      const float rl = r.denspp(idl) / pb.salpot, rm = r.denspp(idm) / pb.salpot;
      w.dhldzm(m, l) *= 0.5f * (eos1 + eos2 * std::pow(rl, pb.gm1));
      w.dhldzm(l, m) *= 0.5f * (eos1 + eos2 * std::pow(rm, pb.gm1));
      const double fl = 2.0 * w.dhldzm(m, l), fm = 2.0 * w.dhldzm(l, m);
      const double rpq = pq / ppq;
      float hlq[4], hlp[4], hmq[4], hmp[4]; // H_l w.r.t. m and H_m w.r.t. l
      for (int mu = 0; mu <= 3; ++mu) {
        w.dhdq(mu, l) += static_cast<float>(fl * qt[mu]);
        w.dhdq(mu, m) -= static_cast<float>(fm * qt[mu]);
        w.dhdp(mu, l) -= static_cast<float>(fl * rpq * qt[mu]);
        w.dhdp(mu, m) -= static_cast<float>(fm * rpq * qt[mu]);
        hlq[mu] = static_cast<float>(-fl * qt[mu]);
        hlp[mu] = static_cast<float>(-fl * rpq * qt[mu]);
        hmq[mu] = static_cast<float>(fm * qt[mu]);
        hmp[mu] = static_cast<float>(-fm * rpq * qt[mu]);
      }
      if (s.icaltp == 1 && bl.force(0, l) == 0 && bl.force(0, m) == 0) {
        for (int i = 1; i <= 3; ++i) {
          bl.force(i, l) += static_cast<float>(fl * qt[i]);
          bl.force(i, m) -= static_cast<float>(fm * qt[i]);
        }
      }
      if (s.janr != 1) {
        chi_rows_with(s, l, m, hlq, hlp);
        chi_rows_with(s, m, l, hmq, hmp);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Mass-shell constraint H_h differentiated with respect to member m's coordinates.
// Pair terms through the quasi-potential: H_h depends on q_h - q_m and p_h + p_m through the
// transverse separation, with the pair factor dhldzm(m,h) that carries h's density.
bool shell_derivative(const Step& s, int h, int m, float* hq, float* hp) {
  const A2& w = a2;
  if (h == m) {
    for (int mu = 0; mu <= 3; ++mu) {
      hq[mu] = w.dhdq(mu, h);
      hp[mu] = w.dhdp(mu, h);
    }
    return true;
  }
  if (h > s.ntt || m > s.ntt || a1.ngbrnr(h) <= 0 || a1.ngbrnr(m) <= 0) return false;
  // Pairs beyond the range carry no pair factor, so their terms vanish.
  double qq, ppq, pq, q[4], pp[4];
  stored_invariants(h, m, qq, ppq, pq);
  pair_vectors(s.iofset + h, s.iofset + m, q, pp);
  const double f = 2.0 * w.dhldzm(m, h), rpq = pq / ppq;
  for (int mu = 0; mu <= 3; ++mu) {
    const double qt = q[mu] - rpq * pp[mu];
    hq[mu] = static_cast<float>(-f * qt);
    hp[mu] = static_cast<float>(-f * rpq * qt);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Remaining brackets, solution of the constraint system and normalisation of the multipliers.
bool solve(Step& s) {
  Bl1& b = bl1;
  const Bl4& r = bl4;
  const A1& n = a1;
  A2& w = a2;
  Blocal& bl = blocal;
  const Iounits& io = iounits;
  // Brackets of the chi rows with the members' own mass-shell derivatives.
  for (int l = 1; l <= s.nttot; ++l) {
    float hq[4], hp[4];
    for (int mu = 0; mu <= 3; ++mu) {
      hq[mu] = w.dhdq(mu, l);
      hp[mu] = w.dhdp(mu, l);
    }
    chi_rows_with(s, l, l, hq, hp);
  }
  // Brackets between mass-shell constraints, on a rebuild; only rows l <= ntm1 take them.
  if (s.itrig == 0 && s.ntm1 > 0) {
    const int lmax = std::min(s.ntt, s.ntotm1);
    for (int l = 1; l <= lmax; ++l) {
      for (int e = n.ngbsum(l) + 1; e <= n.ngbsum(l) + listn(l); ++e) {
        const int m = n.nghbor(e);
        float lq[4], lp[4];
        if (!shell_derivative(s, l, m, lq, lp)) continue;
        for (int f = n.ngbsum(m) + 1; f <= n.ngbsum(m) + listn(m); ++f) {
          const int k = n.nghbor(f);
          if (k >= l || n.ngbrnr(k) < 1) continue;
          float kq[4], kp[4];
          if (!shell_derivative(s, k, m, kq, kp)) continue;
          const float wv = bracket(lp, kq, lq, kp);
          if (l <= s.ntm1) w.at(l, s.ntm1 + k) += wv;
          if (k <= s.ntm1) w.at(k, s.ntm1 + l) -= wv;
        }
      }
    }
  }
  // Held-back members keep regular rows.
  for (int l = 1; l <= s.nttot; ++l) {
    if (b.prop(l)) continue;
    if (l <= s.ntm1) w.at(l, l) = 1;
    if (l <= s.ntotm1) w.at(s.ntm1 + l, s.ntm1 + l) = 1;
  }
  // Extent: trailing held-back members leave the system; the last propagated member's
  // mass-shell multiplier is the free variable.
  int lend = s.ntm2m2 + 1, j1end = s.ntm2m1 + 1;
  int lstart = 1, j2end = lend;
  if (s.itrig != 0) {
    lstart = s.ntm1 + 1;
    j2end = s.ntotm1 + 1;
  }
  bool iok = false;
  for (int j = s.nttot; j >= 1; --j) {
    --j1end;
    --j2end;
    --lend;
    lambda(s, s.ntm1 + j) = 0;
    if (b.prop(j)) {
      iok = true;
      break;
    }
  }
  if (!iok) {
    if (io.ioflag) {
      const int u = io.iou;
      rt::write_l(u, "-8- irun,itripl,kdt,kclst,ntt,nrpion");
      rt::write_l(u, "-8-", b.irun, b.itripl, b.kdt, b.kclst, s.ntt, s.nrpion);
      for (int l = 1; l <= s.nttot; ++l) {
        rt::write_l(u, "-8-", l, "prop=", b.prop(l), "ichbig=", b.ichbig(s.iofset + l));
        for (int k = 1; k < l; ++k)
          rt::write_l(u, "-8-", l, k, "dqlksq=", static_cast<double>(w.dqsq(pairix(k, l))));
      }
    }
    errex("only not.prop particles in relham?????");
    return false;
  }
  // Elimination without pivot search (column combination, row l keeps its pivot and the
  // factors at(l,j), j > l).
  for (int l = lstart; l <= lend; ++l) {
    const float piv = w.at(l, l);
    if (piv == 0) {
      errex("zero pivot of the constraint matrix in relham");
      return false;
    }
    bl.dcoef(l) /= piv;
    for (int j = l + 1; j <= j1end; ++j) {
      if (j <= lend) bl.dcoef(j) -= w.at(j, l) * bl.dcoef(l);
      if (w.at(l, j) != 0) {
        w.at(l, j) = -w.at(l, j) / piv;
        const float f = w.at(l, j);
        for (int k = l + 1; k <= lend; ++k) w.at(k, j) += w.at(k, l) * f;
      }
    }
  }
  lambda(s, j1end) = 1;
  for (int jj = 1; jj <= j2end; ++jj) {
    const int j = j1end - jj;
    float v = bl.dcoef(j);
    for (int k = j + 1; k <= j1end; ++k) v += w.at(j, k) * lambda(s, k);
    lambda(s, j) = std::max(v, cvalbk.cvalu0);
  }
  // Scale to the largest multiplier.
  float bprmax = 0;
  for (int j = 1; j <= s.ntm2m1; ++j) bprmax = std::max(bprmax, lambda(s, j));
  if (bprmax == 0) {
    errex("bprmax=0. in relham");
    return false;
  }
  for (int j = 1; j <= s.ntm2m1; ++j) lambda(s, j) /= bprmax;
  // Time advance per step: mean observer-time advance 1 per unit tau, at most dq0max.
  const Potblk& pb = potblk;
  auto pdotu = [&](int il) {
    return r.p(0, il) * pb.pnorm(0) - r.p(1, il) * pb.pnorm(1) - r.p(2, il) * pb.pnorm(2) -
           r.p(3, il) * pb.pnorm(3);
  };
  float dslsum = 0, dslmax = 0;
  int nprop = 0;
  for (int l = 1; l <= s.nttot; ++l) {
    const float dsl = 2 * lambda(s, s.ntm1 + l) * pdotu(s.iofset + l);
    if (dsl != 0) ++nprop;
    dslsum += dsl;
    dslmax = std::max(dslmax, dsl);
  }
  if (s.nttot < 1 || dslmax <= 0) {
    errex("no prop. in relham");
    return false;
  }
  float divide = 1 / dslmax;
  if (nprop > 0 && dslsum > 0) {
    dslsum = static_cast<float>(nprop) / dslsum;
    divide = dslsum;
    if (dslmax * s.dtau * dslsum > dq0max) divide = dq0max / (dslmax * s.dtau);
  }
  for (int j = 1; j <= s.ntm2m1; ++j) lambda(s, j) *= divide;
  for (int l = 1; l <= s.nttot; ++l) {
    const float dsl = 0.6667f * lambda(s, s.ntm1 + l) * pdotu(s.iofset + l);
    if (dsl > 1) lambda(s, s.ntm1 + l) /= dsl;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Multipliers without a solved system (proper-time motion, or synchronisation to the observer
// time of the step end), the clearing of the flow accumulators and the consistency check.
bool free_multipliers(const Step& s) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Parmbl& pm = parmbl;
  const Potblk& pb = potblk;
  const Nucloc& nl = nucloc;
  const bool proper = pm.ida(23) == 0 && (s.janr == 1 || s.isimpl);
  if (proper) {
    for (int j = 1; j <= s.ntm1; ++j) lambda(s, j) = 0;
    for (int l = 1; l <= s.nttot; ++l) {
      const int il = s.iofset + l;
      lambda(s, s.ntm1 + l) = b.prop(l) && r.em(il) > 0 ? 0.5f / r.em(il) : 0.0f;
    }
  } else if (pm.ida(23) != 0) {
    const float teprop = bl2.tbegin + static_cast<float>(b.kdt) * s.dtau;
    const bool nuc_rule =
        (b.itripl == 1 && !nlist2.switch_(17)) || pm.ida(34) > 0 || nlist2.switch_(6);
    for (int l = 1; l <= s.nttot; ++l) {
      const int il = s.iofset + l;
      const float tilobs = r.x(0, il) * pb.pnorm(0) - r.x(1, il) * pb.pnorm(1) -
                           r.x(2, il) * pb.pnorm(2) - r.x(3, il) * pb.pnorm(3);
      const int id = b.issn(il);
      float pilobs = r.p(0, il) * pb.pnorm(0) - r.p(1, il) * pb.pnorm(1) -
                     r.p(2, il) * pb.pnorm(2) - r.p(3, il) * pb.pnorm(3);
      if (b.nclcnt(id) == 0 && id <= b.nt && nuc_rule) {
        const bool proj = id <= bl3.n1old;
        if (!(pm.ida(34) == 2 && proj)) {
          const float beta = proj ? nl.betapr : nl.betata;
          pilobs = r.p(0, il) * (pb.pnorm(0) - beta * pb.pnorm(3));
        }
      }
      float& lam = lambda(s, s.ntm1 + l);
      if (b.ichbig(il) == 3) {
        lam = 0;
        b.prop(l) = false;
      } else if (tilobs > teprop) {
        b.ichbig(il) = 1;
        lam = 0;
        b.prop(l) = false;
      } else {
        b.prop(l) = true;
        b.ichbig(il) = 0;
        // A member without observer energy cannot be moved in observer time.
        lam = pilobs > 0 ? 0.5f * (teprop - tilobs) / s.dtau / pilobs : 0.0f;
      }
    }
    for (int j = 1; j <= s.ntm1; ++j) lambda(s, j) = 0;
  }
  for (int l = 1; l <= s.nttot; ++l) {
    const int il = s.iofset + l;
    for (int mu = 0; mu <= 3; ++mu) {
      pdot(mu, l) = 0;
      r.qdot(mu, il) = 0;
    }
  }
  for (int l = 1; l <= s.nttot; ++l) {
    if (b.prop(l) || lambda(s, s.ntm1 + l) == 0) continue;
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8- bcoef=", lambda(s, s.ntm1 + l));
    errex("bcoef.ne.0. in relham");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Equations of motion: the Hamiltonian flow of every member over its neighbour list and one
// explicit step of positions and momenta.
void motion(Step& s) {
  Bl4& r = bl4;
  const A1& n = a1;
  const A2& w = a2;
  Blocal& bl = blocal;
  if (s.icaltp != 0) {
    for (int l = 1; l <= s.nttot; ++l) {
      if (bl.force(0, l) < 0) continue;
      if (n.ngbrnr(l) <= 0) {
        bl.force(0, l) = -1;
      } else if (r.x(0, s.iofset + l) < s.timpra) {
        const float bchl = lambda(s, s.ntm1 + l);
        for (int i = 1; i <= 3; ++i) bl.force(i, l) *= bchl;
        bl.force(0, l) = 1;
      }
    }
  }
  for (int l = 1; l <= s.nttot; ++l) {
    const int il = s.iofset + l;
    bool lalert = false;
    if (s.icaltp != 0 && bl.force(0, l) >= 0) {
      lalert = true;
      s.jcaltp = 1;
    }
    const int e0 = list0(s, l);
    for (int e = e0 + 1; e <= e0 + listn(l); ++e) {
      const int m = s.isimpl ? l : n.nghbor(e);
      const bool malert = lalert && m != l && bl.force(0, m) > 0;
      float hq[4] = {0, 0, 0, 0}, hp[4] = {0, 0, 0, 0}, cq[4] = {0, 0, 0, 0}, cp[4] = {0, 0, 0, 0};
      if (m == l) {
        for (int mu = 0; mu <= 3; ++mu) {
          hq[mu] = w.dhdq(mu, l);
          hp[mu] = w.dhdp(mu, l);
        }
        if (l <= s.ntm1) chi_derivative(s, l, l, cq, cp);
      } else {
        if (s.ntm1 == 0 && (n.ngbrnr(l) <= 0 || n.ngbrnr(m) <= 0)) continue;
        if (m <= s.ntm1) chi_derivative(s, m, l, cq, cp);
        // The partner's mass shell through the quasi-potential, differentiated with respect
        // to this member's coordinates (the reaction of the pair force, so that the pair's
        // momentum changes balance).
        if (n.ngbrnr(l) > 0 && n.ngbrnr(m) > 0) shell_derivative(s, m, l, hq, hp);
      }
      const float lh = lambda(s, s.ntm1 + m);
      const float lc = m <= s.ntm1 ? lambda(s, m) : 0.0f;
      for (int mu = 0; mu <= 3; ++mu) {
        pdot(mu, l) += lh * hq[mu] + lc * cq[mu];
        const float v = lh * hp[mu] + lc * cp[mu];
        r.qdot(mu, il) += v;
        if (malert && mu > 0) bl.force(mu, l) += v;
      }
    }
  }
  const bool meanfield = parmbl.ida(34) == 2;
  Bl2& b2 = bl2;
  for (int l = 1; l <= s.nttot; ++l) {
    const int il = s.iofset + l;
    if (r.qdot(0, il) < 0)
      for (int mu = 0; mu <= 3; ++mu) r.qdot(mu, il) = 0;
    for (int mu = 0; mu <= 3; ++mu) {
      r.p(mu, il) -= s.dtau * pdot(mu, l);
      r.x(mu, il) += s.dtau * r.qdot(mu, il);
      if (meanfield) b2.psyst(mu) -= s.dtau * pdot(mu, l);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Mass-shell restoration of the baryons after the step, booked in the pending correction.
bool restore_shells(const Step& s) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  Bl2& b2 = bl2;
  const Parmbl& pm = parmbl;
  const Iounits& io = iounits;
  static int order[nbarym];
  const int gap = relham_shell_order(s.ntt, order);
  for (int ldum = 1; ldum <= s.ntt; ++ldum) {
    const int l = order[ldum - 1];
    const int il = s.iofset + l;
    const int id = b.issn(il);
    if (pm.ida(7) == 1 && b.itdth(2, id) != 0 && r.x(0, il) >= r.tdtg(id)) {
      const float t = r.tdtg(id);
      ofshel(7, il, id);
      dupdat(il, t);
      if (resampling.lresamp) return false;
    }
    int iqql = 0;
    if (potyes(il, iqql) == 0 || iqql == 1) continue;
    float d2 = 0, d3 = 0, dt = 0;
    const float vil = vquasi(il, d2, d3, dt);
    const float eml = r.em(il);
    const float emeff2 = eml * eml + vil;
    const float p0 = r.p(0, il), p1 = r.p(1, il), p2 = r.p(2, il), p3 = r.p(3, il);
    const float pp = p1 * p1 + p2 * p2 + p3 * p3;
    const float pilsqo = p0 * p0 - pp;
    const float on = emeff2 + pp;
    const float dp0 = p0 - (on > 0 ? std::sqrt(on) : 0.0f);
    const float dev = std::abs(pilsqo - emeff2);
    int itdo = (dev > 0.4f || (std::abs(vil) < 0.005f && dev > 0.004f)) ? 1 : 0;
    const float ps005 = 0.005f * b2.psyst(0);
    const float emnew = pilsqo - vil < 0 ? -1.0f : std::sqrt(pilsqo - vil);
    if (newmas(b.ityp(il), b.npidec(il), iqql, emnew) == 1) {
      r.em(il) = emnew;
      continue;
    }
    if (b2.pcorr(3) == 0) itdo = 1;
    const float ptsq = pp - p3 * p3;
    float p3nabs = p0 * p0 - emeff2 - ptsq;
    float dp3 = 0;
    if (p3nabs < 0) {
      itdo = 2;
    } else {
      p3nabs = std::sqrt(p3nabs);
      dp3 = p3 - std::copysign(p3nabs, p3);
      if (itdo == 1 && b.nclcnt(id) == 0 && id <= s.n1n2s) {
        dp3 = 0;
        itdo = 2;
      }
    }
    if (std::abs(b2.pcorr(0) + dp0) > 2 * ps005) {
      bool longi = false;
      if (b2.pcorr(3) == 0 && itdo != 2) {
        itdo = 1;
        longi = true;
      } else if (itdo == 1 || dp3 * b2.pcorr(3) < 0) {
        longi = true;
      }
      if (longi) {
        b2.pcorr(3) += dp3;
        r.p(3, il) -= dp3;
        continue;
      }
    }
    if (ps005 > std::abs(b2.pcorr(0) + dp0) || dp0 * b2.pcorr(0) < 0 || itdo != 0) {
      b2.pcorr(0) += dp0;
      if (itdo != 0 && std::abs(b2.pcorr(0)) > 20 * ps005) {
        if (io.ioflag) {
          const int u = io.iou;
          rt::write_l(u, "-8- relham:problem with pcorr");
          rt::write_l(u, "-8- relham:", b.irun, b.itripl, b.kdt, b.kclst, s.ntt, s.nttot);
          rt::write_l(u, "-8-", pilsqo, emeff2, vil, dp0);
          rt::write_l(u, "-8-", b.issn(il), "particle with wrong.inv.mass");
          rt::write_l(u, "-8- p=", r.p(0, il), r.p(1, il), r.p(2, il), r.p(3, il));
          rt::write_l(u, "-8- pcorr=", b2.pcorr(0), b2.pcorr(1), b2.pcorr(2), b2.pcorr(3));
        }
        errex("abort in relham:problem with pcorr");
        return false;
      }
      r.p(0, il) -= dp0;
    }
  }
  if (gap != 1) {
    errex("relham abort:lend/lanf");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// End of the step: central-zone density print, parked neighbour counts, separation of isolated
// members into clusters of their own, high-water marks.
bool close_step(const Step& s) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  A1& n = a1;
  Blocal& bl = blocal;
  Dnsblk& d = dnsblk;
  const Parmbl& pm = parmbl;
  if (s.icaltp != 0) {
    if (s.kcaltp == 0) {
      d.jokall = 1;
    } else if (s.jcaltp != 0 && s.icaltp != 1) {
      const Nucloc& nl = nucloc;
      const float rc = frcrr1 * nl.rr1;
      const float volfac = 2 * prtpar.pi * rc * rc * rc / nl.gamnn;
      for (int l = 1; l <= s.nttot; ++l) {
        const int il = s.iofset + l;
        if (!(bl.force(0, l) > 0 && r.x(0, il) > s.timpra && r.qdot(0, il) > 0)) continue;
        float v4[4];
        for (int i = 1; i <= 3; ++i)
          v4[i] = -bl.force(i, l) * r.p(i, il) / (r.qdot(0, il) * volfac);
        d.tp11 += v4[1];
        d.tp22 += v4[2];
        d.tp33 += v4[3];
        d.hdcent += 1 / volfac;
      }
    } else if (s.icaltp == 1 && s.jcaltp != 0) {
      d.jokall = 1;
    }
  }
  if (b.kdt > nlist2.ndt) chkmsc(0.0f);
  for (int l = 1; l <= s.nttot; ++l) {
    n.ngbrnr(l) = std::abs(n.ngbrnr(l));
    if (n.ngbrnr(l) == 0 && !s.isimpl) {
      const int slot = n.ngbsum(l) + 1;
      n.ngbrnr(l) = n.nghbor(slot) / 10000;
      n.nghbor(slot) -= 10000 * n.ngbrnr(l);
    }
  }
  const int kcl = b.kclst;
  if (pm.ida(33) == 0 && b.kdt > 10 && b.kdt != nlist2.idtcl - 1) {
    const double dstint = potblk.dstint;
    const int nmem = b.nrbar(kcl) + b.nrmes(kcl);
    for (int l = 1; l <= nmem; ++l) {
      const int il = s.iofset + l;
      if (!b.prop(l) || n.ngbrnr(l) > 5 || r.decay(il) < 1e10f || b.itdth(2, b.issn(il)) != 0)
        continue;
      bool stays = false;
      const int e0 = list0(s, l);
      for (int e = e0 + 1; e <= e0 + n.ngbrnr(l) && !s.isimpl; ++e) {
        const int k = n.nghbor(e);
        if (k == l) continue;
        if (!b.prop(k)) {
          stays = true;
          break;
        }
        const int ik = s.iofset + k;
        double q[4], pp[4];
        pair_vectors(il, ik, q, pp);
        const double qq = dot4(q, q), ppq = dot4(pp, pp), pq = dot4(pp, q);
        float xtxdot = 0;
        for (int mu = 0; mu <= 3; ++mu) {
          const float qt = static_cast<float>(q[mu] - pq / ppq * pp[mu]);
          const float dpv = r.p(mu, il) - r.p(mu, ik);
          xtxdot += mu == 0 ? dpv * qt : -dpv * qt;
        }
        const double zlk = qq - pq * pq / ppq;
        if (xtxdot > 0 || dstint > -zlk) {
          stays = true;
          break;
        }
      }
      if (stays) continue;
      if (pm.ida(28) == 0 && pm.ida(34) == 0) {
        for (int kk = 1; kk <= nmem; ++kk) {
          const int ik = s.iofset + kk;
          if (ik == il) continue;
          const int idk = b.issn(ik);
          if (b.itdth(2, idk) != 0 || r.tdtg(idk) != 0) continue;
          int isccss = 0;
          mscstr(0, il, ik, isccss);
          if (resampling.lresamp) return false;
          if (isccss > 0) break;
        }
      }
      const bool baryon = l <= b.nrbar(kcl);
      int lcl = 1;
      for (int k = 1; k <= b.nrclst; ++k) lcl += b.iclusz(k);
      int newcl = 0;
      if (lcl < ntotma + 1 - b.nspect) {
        newcl = b.nrclst + 1;
        b.lmax = lcl;
      } else {
        if (b.iclusz(kcl) - 1 < b.nrbar(kcl) + b.nrmes(kcl)) {
          errex("storage overflow lcl.gt.ntotma,relham");
          return false;
        }
        lcl = s.iofset + b.iclusz(kcl);
        --b.iclusz(kcl);
        // The later clusters move up one number so that the new one follows the current one.
        for (int k = b.nrclst; k > kcl; --k) {
          b.iclusz(k + 1) = b.iclusz(k);
          b.nrbar(k + 1) = b.nrbar(k);
          b.nrmes(k + 1) = b.nrmes(k);
          b.nonrel(k + 1) = b.nonrel(k);
        }
        newcl = kcl + 1;
      }
      qmd_rows_used(lcl);
      ++b.nrclst;
      b.nrbar(newcl) = baryon ? 1 : 0;
      b.nrmes(newcl) = baryon ? 0 : 1;
      b.iclusz(newcl) = 1;
      b.nonrel(newcl) = false;
      for (int mu = 0; mu <= 3; ++mu) {
        r.x(mu, lcl) = r.x(mu, il);
        r.p(mu, lcl) = r.p(mu, il);
        r.qdot(mu, lcl) = 0;
      }
      r.em(lcl) = r.em(il);
      b.ityp(lcl) = b.ityp(il);
      b.npidec(lcl) = b.npidec(il);
      b.issn(lcl) = b.issn(il);
      b.lastcl(lcl) = b.lastcl(il);
      r.decay(lcl) = r.decay(il);
      r.tlast(lcl) = r.tlast(il);
      b.ichbig(lcl) = 0;
      b.ityp(il) = -9999;
      r.decay(il) = 1e35f;
      ++b.npion;
    }
  }
  const int ngbrt = s.isimpl ? s.nttot : n.ngbsum(s.nttot) + n.ngbrnr(s.nttot);
  maxvbk.nghbmx = std::max(maxvbk.nghbmx, ngbrt);
  maxvbk.nttomx = std::max(maxvbk.nttomx, s.nttot);
  return true;
}

} // namespace

int relham_shell_order(int ntt, int* order) {
  int lanf = 0, lend = ntt + 1, lchang = 0;
  for (int ldum = 1; ldum <= ntt; ++ldum) {
    if (lchang == 0)
      order[ldum - 1] = lanf = lanf + 1;
    else
      order[ldum - 1] = lend = lend - 1;
    lchang = 1 - lchang;
  }
  return lend - lanf;
}

RelhamRun& relham_run() { return run_state; }

bool relham_setup(int& itrig, int ntt, int nrpion) { return setup(st, itrig, ntt, nrpion); }
void relham_independent() { independent(st); }
bool relham_neighbours() { return neighbours(st); }
bool relham_fixation_values() { return fixation_values(st); }
void relham_participation() { participation(st); }
bool relham_fixation_rhs() { return fixation_rhs(st); }
void relham_clear_derivatives() { clear_derivatives(st); }
void relham_fixation_derivatives() { fixation_derivatives(st); }
void relham_pair_forces() { pair_forces(st); }
bool relham_solve() { return solve(st); }
bool relham_free_multipliers() { return free_multipliers(st); }
void relham_motion() { motion(st); }
bool relham_restore_shells() { return restore_shells(st); }
bool relham_close_step() { return close_step(st); }
int relham_fixations() { return st.ntm1; }

void relham(int& itrig, int ntt, int nrpion) {
  if (!relham_setup(itrig, ntt, nrpion)) return;
  if (st.isimpl) {
    relham_independent();
  } else {
    if (!relham_neighbours()) return;
    if (parmbl.ida(23) == 0 && !relham_fixation_values()) return;
    relham_participation();
    if (st.janr != 1 && !relham_fixation_rhs()) return;
    relham_clear_derivatives();
    if (st.janr != 1) relham_fixation_derivatives();
    relham_pair_forces();
    if (st.janr == 0 && !relham_solve()) return;
  }
  if (!relham_free_multipliers()) return;
  relham_motion();
  const Parmbl& pm = parmbl;
  if (pm.ida(28) == 0 && pm.ida(34) == 0 && !relham_restore_shells()) return;
  relham_close_step();
}

} // namespace voran
