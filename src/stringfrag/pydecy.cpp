// Decay of one unstable particle of the event record by the decay tables: lifetime and decay
// vertex, the hand-over of taus to an external routine, B0-B0bar oscillation, the choice of
// the channel, the products (with flavour placeholders and partonic channels turned into
// hadrons), n-body phase space with the matrix-element weights, and the bookkeeping of the
// decayed entry.  One routine: its re-entry points are the labels channel (new channel),
// attempt (new try of the channel), partonic (partonic decay of a quark pair), masses and
// angles (new kinematics).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"
#include "user/tau_decay.hpp"

namespace voran {

namespace {

constexpr double wtcor[11] = {0, 2, 5, 15, 60, 250, 1500, 12000, 120000, 150, 16};
// Draws of the Dalitz pair mass and of the mass chain before the decay gives up.
constexpr int kMaxMassDraws = 1000000;
// Attempts after which the decay gives up even when errors do not end it (MSTU(21) = 0).
constexpr int kHardAttemptLimit = 100000;

double ptwo(double a, double b, double c) {
  const double q = (a * a - (b + c) * (b + c)) * (a * a - (b - c) * (b - c));
  return std::sqrt(std::max(0.0, q)) / (2 * a);
}

double fprod(int i, int j) {
  const auto& p = pyjets.p;
  return p(i, 4) * p(j, 4) - p(i, 1) * p(j, 1) - p(i, 2) * p(j, 2) - p(i, 3) * p(j, 3);
}

double mass_mode(int kf, int mode) {
  pydat1.mstj(93) = mode;
  return pymass(kf);
}

int sign_of(int x) { return x >= 0 ? 1 : -1; }

int room() { return std::min(pydat1.mstu(4), Pyjets::mxrows); }

} // namespace

void pydecy(int ip) {
  auto& mstu = pydat1.mstu;
  auto& mstj = pydat1.mstj;
  const auto& parj = pydat1.parj;
  const auto& paru = pydat1.paru;
  const auto& kchg = pydat2.kchg;
  const auto& pmas = pydat2.pmas;
  const auto& mdcy = pydat3.mdcy;
  const auto& mdme = pydat3.mdme;
  const auto& brat = pydat3.brat;
  const auto& kfdp = pydat3.kfdp;
  auto& n = pyjets.n;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;

  // Working variables of the whole decay (every path sets them before use).
  double pv[11][6] = {};
  double vdcy[5] = {};
  int kflo[5] = {}, kfl1[5] = {};
  double rord[11] = {};
  int i = 0, np = 0, nq = 0, nd = 0, idc = 0, mmat = 0, mbst = 0, mrem = 0, mhaddy = 0;
  int irndmo = 0, jtmo = 0, jtmax = 5, kca = 0, kfsp = 0, kfsn = 0, mmix = 0;
  int nm = 0, im = 0, isis = 0, kfas = 0;
  double ps = 0, psq = 0, pqt = 0, psp = 0, cnde = 0, wtmax = 0, pmes = 0, pmst = 0;
  double pmrho2 = 0, pgrho2 = 0;

  // Frame of the decay.
  int ntry = 0;
  const int nsav = n;
  const int kfa = std::abs(k(ip, 2));
  int kfs = sign_of(k(ip, 2));
  const int kc = pycomp(kfa);
  mstj(92) = 0;
  if (kc == 0) {
    pyerrm(9, "(PYDECY:) no decay channel defined");
    return;
  }
  if (k(ip, 1) == 5) {
    v(ip, 5) = 0;
  } else if (k(ip, 1) != 4) {
    v(ip, 5) = -pmas(kc, 4) * std::log(pyr(0));
  }
  for (int j = 1; j <= 4; ++j)
    vdcy[j] = v(ip, j) + (v(ip, 5) != 0 && p(ip, 5) > 0 ? v(ip, 5) * p(ip, j) / p(ip, 5) : 0);

  // Is the decay allowed at its vertex?
  bool allowed = true;
  if (mstj(22) == 2 && pmas(kc, 4) > parj(71)) allowed = false;
  if (mstj(22) == 3 &&
      vdcy[1] * vdcy[1] + vdcy[2] * vdcy[2] + vdcy[3] * vdcy[3] > parj(72) * parj(72))
    allowed = false;
  if (mstj(22) == 4 &&
      (vdcy[1] * vdcy[1] + vdcy[2] * vdcy[2] > parj(73) * parj(73) || std::abs(vdcy[3]) > parj(74)))
    allowed = false;
  if (!allowed && k(ip, 1) != 5) {
    k(ip, 1) = 4;
    return;
  }

  // Tau hand-over to the external routine.
  if (kfa == 15 && mstj(28) >= 1) {
    const int itau = ip;
    double ptau[5], pcmtau[5];
    for (int j = 1; j <= 4; ++j) ptau[j] = pcmtau[j] = p(ip, j);
    int kforig = 0, iorig = 0;
    int imtau = ip;
    for (int guard = 0; guard < Pyjets::mxrows; ++guard) {
      imtau = k(imtau, 3);
      if (imtau <= 0 || imtau > Pyjets::mxrows) {
        kforig = 0;
        iorig = 0;
        break;
      }
      if (k(imtau, 2) == k(itau, 2)) {
        const int d1 = k(imtau, 4), d2 = k(imtau, 5);
        if (d1 >= 1 && d1 <= Pyjets::mxrows && k(d1, 2) == 22) {
          for (int j = 1; j <= 4; ++j) pcmtau[j] += p(d1, j);
        } else if (d2 >= 1 && d2 <= Pyjets::mxrows && k(d2, 2) == 22) {
          for (int j = 1; j <= 4; ++j) pcmtau[j] += p(d2, j);
        }
        continue;
      }
      if (std::abs(k(imtau, 2)) > 100) {
        kforig = -24 * sign_of(k(itau, 2));
        iorig = 0;
        for (int ii = std::max(1, k(imtau, 4)); ii <= std::min(k(imtau, 5), Pyjets::mxrows); ++ii)
          if (k(ii, 2) * sign_of(k(itau, 2)) == -16)
            for (int j = 1; j <= 4; ++j) pcmtau[j] += p(ii, j);
        break;
      }
      kforig = k(imtau, 2);
      iorig = imtau;
      for (int ii = imtau + 1; ii <= ip - 1; ++ii)
        if (k(ii, 2) == kforig && k(ii, 3) == iorig &&
            std::abs(p(ii, 5) - p(iorig, 5)) < 1e-5 * p(iorig, 5))
          iorig = ii;
      for (int j = 1; j <= 4; ++j) pcmtau[j] = p(iorig, j);
      break;
    }
    double dbetau[4] = {};
    for (int j = 1; j <= 3; ++j) dbetau[j] = pcmtau[4] > 0 ? pcmtau[j] / pcmtau[4] : 0;
    if (kforig != 0) pyrobo(itau, itau, 0, 0, -dbetau[1], -dbetau[2], -dbetau[3]);
    const double phitau = pyangl(p(itau, 1), p(itau, 2));
    pyrobo(itau, itau, 0, -phitau, 0, 0, 0);
    const double thetau = pyangl(p(itau, 3), p(itau, 1));
    pyrobo(itau, itau, -thetau, 0, 0, 0, 0);
    bool called = false;
    if (kforig != 0 || mstj(28) == 2) {
      int ndecay = 0;
      pytaud(itau, iorig, kforig, ndecay);
      if (ndecay < 0 || nsav + ndecay > room()) {
        for (int j = 1; j <= 4; ++j) p(itau, j) = ptau[j];
        pyerrm(11, "(PYDECY:) no more memory left in PYJETS");
        return;
      }
      for (int ii = nsav + 1; ii <= nsav + ndecay; ++ii) {
        k(ii, 1) = 1;
        k(ii, 3) = ip;
        k(ii, 4) = k(ii, 5) = 0;
      }
      n = nsav + ndecay;
      called = true;
    }
    for (int j = 1; j <= 4; ++j) p(itau, j) = ptau[j];
    if (called) {
      if (n > nsav) {
        pyrobo(nsav + 1, n, thetau, phitau, 0, 0, 0);
        if (kforig != 0) pyrobo(nsav + 1, n, 0, 0, dbetau[1], dbetau[2], dbetau[3]);
      }
      mmat = mbst = nd = 0;
      goto completion;
    }
  }

  // Particle-antiparticle oscillation of neutral B mesons.
  mmix = 0;
  if ((kfa == 511 || kfa == 531) && mstj(26) >= 1) {
    const double xbbmix = kfa == 511 ? parj(76) : parj(77);
    const double arg = pmas(kc, 4) > 0 ? 0.5 * xbbmix * v(ip, 5) / pmas(kc, 4) : 0;
    if (std::sin(arg) * std::sin(arg) > pyr(0)) {
      mmix = 1;
      kfs = -kfs;
    }
  }

  // Channel list, particle or antiparticle, open channels.
  kca = kc;
  if (mdcy(kc, 2) <= 0) {
    pyerrm(9, "(PYDECY:) no decay channel defined");
    return;
  }
  if (mdme(mdcy(kc, 2), 2) >= 81 && mdme(mdcy(kc, 2), 2) <= 90) kca = mdme(mdcy(kc, 2), 2);
  if (mdcy(kca, 2) <= 0 || mdcy(kca, 3) <= 0) {
    pyerrm(9, "(PYDECY:) no decay channel defined");
    return;
  }
  if (kca == 85 && (kfa / 1000) % 10 == 0) kfs = -kfs;
  if (kchg(kc, 3) == 0) {
    kfsp = 1;
    kfsn = 0;
    if (pyr(0) > 0.5) kfs = -kfs;
  } else if (kfs > 0) {
    kfsp = 1;
    kfsn = 0;
  } else {
    kfsp = 0;
    kfsn = 1;
  }
  {
    const int idl0 = mdcy(kca, 2);
    const int idl1 = std::min(idl0 + mdcy(kca, 3) - 1, 4000);
    auto switched_on = [&](int idl) {
      return (mdme(idl, 1) == 1 || kfsp * mdme(idl, 1) == 2 || kfsn * mdme(idl, 1) == 3) &&
             mdme(idl, 2) <= 100;
    };
    // A channel of two or more hadrons and leptons whose lightest masses outweigh the parent
    // at its actual mass cannot succeed at this mass: drawn anyway, it only spends attempts,
    // and a large share just above the parent's mass (a0(980) -> K Kbar) ran into the attempt
    // limit and left the particle undecayed. Flavour codes, partons and one-body channels
    // are not judged here.
    const double mparent = p(ip, 5);
    auto fits = [&](int idl) {
      double lightest = 0;
      int nprod = 0;
      for (int j = 1; j <= 5; ++j) {
        const int kfp = std::abs(kfdp(idl, j));
        if (kfp == 0) continue;
        if (kfp <= 100 && (kfp <= 10 || kfp == 21 || (kfp >= 81 && kfp <= 90))) return true;
        const int kcp = pycomp(kfp);
        if (kcp <= 0) return true;
        lightest += std::max(0.0, pmas(kcp, 1) - pmas(kcp, 3));
        ++nprod;
      }
      return nprod < 2 || lightest < mparent;
    };
    // Each channel judged once per decay: 0 switched off, 1 on but too heavy, 2 on and open.
    unsigned char judged[4000];
    int nope = 0, nfit = 0;
    double brsu = 0;
    for (int idl = idl0; idl <= idl1; ++idl) {
      unsigned char& jd = judged[idl - idl0];
      jd = 0;
      if (switched_on(idl)) {
        ++nope;
        jd = 1;
        if (fits(idl)) {
          ++nfit;
          jd = 2;
        }
      }
    }
    if (nope == 0) {
      pyerrm(2, "(PYDECY:) all decay channels closed by user");
      return;
    }
    // With no channel open at this mass every switched-on channel stays a candidate, and the
    // attempt limit reports the particle.
    auto open = [&](int idl) {
      const unsigned char jd = judged[idl - idl0];
      return jd == 2 || (jd == 1 && nfit == 0);
    };
    for (int idl = idl0; idl <= idl1; ++idl)
      if (open(idl)) brsu += brat(idl);

  channel : {
    double rbr = brsu * pyr(0);
    idc = 0;
    for (int idl = idl0; idl <= idl1; ++idl) {
      if (!open(idl)) continue;
      idc = idl;
      rbr -= brat(idl);
      if (rbr <= 0) break;
    }
    mmat = mdme(idc, 2);
  }

  attempt:
    n = nsav; // a quark pair turned partonic in an earlier attempt moved N on
    ++ntry;
    if (ntry % 200 == 0) {
      char text[64];
      std::snprintf(text, sizeof text, "(PYDECY:) caught in loop for decay channel%4d", idc);
      pyerrm(4, text);
      goto channel;
    }
    if (ntry > 1000) {
      pyerrm(14, "(PYDECY:) caught in infinite loop");
      if (mstu(21) >= 1 || ntry > kHardAttemptLimit) return;
    }
    i = n;
    np = nq = 0;
    if (mmat >= 11 && p(ip, 4) > 20 * p(ip, 5)) {
      mbst = 1;
      pv[1][1] = pv[1][2] = pv[1][3] = 0;
      pv[1][4] = p(ip, 5);
    } else {
      mbst = 0;
      for (int j = 1; j <= 4; ++j) pv[1][j] = p(ip, j);
    }
    pv[1][5] = p(ip, 5);
    ps = psq = 0;
    mrem = 0;
    mhaddy = kfa > 80 ? 1 : 0;
    irndmo = jtmo = 0;
    mstu(121) = 0;
    mstu(125) = 10;
    jtmax = idc + 1 <= 4000 && mdme(idc + 1, 2) == 101 ? 10 : 5;

    // Product list.
    for (int jt = 1; jt <= jtmax; ++jt) {
      const int kp = jt <= 5 ? kfdp(idc, jt) : kfdp(idc + 1, jt - 5);
      if (kp == 0) continue;
      const int kpa = std::abs(kp);
      int kcp = pycomp(kpa);
      if (kpa > 80) mhaddy = 1;
      int kfp = 0;
      if (kpa != 81 && kpa != 82) {
        kfp = kcp > 0 && kchg(kcp, 3) == 0 ? kp : kfs * kp;
      } else if (kpa == 81) {
        const int tens = (kfa / 10) % 10, hund = (kfa / 100) % 10;
        if ((kfa / 1000) % 10 == 0)
          kfp = -kfs * tens;
        else if (hund >= tens)
          kfp = kfs * (100 * ((kfa / 10) % 100) + 3);
        else
          kfp = kfs * (1000 * tens + 100 * hund + 1);
      } else if (kp == 82) {
        const int q = static_cast<int>(1 + (2 + parj(2)) * pyr(0));
        int kdump = 0;
        pydcyk(-kfs * q, 0, kfp, kdump);
        if (kfp == 0) goto attempt;
        kfp = -kfp;
        irndmo = 1;
        if (2 * mass_mode(kfp, 1) + parj(32) > pv[1][5]) goto attempt;
      } else {
        kfp = mstu(124);
      }
      if (kpa == 81 || kpa == 82) kcp = pycomp(kfp);
      const int kqp = kcp > 0 ? kchg(kcp, 2) : 0;
      if (mmat >= 11 && mmat <= 30 && kqp != 0) {
        if (nq >= 4) {
          pyerrm(14, "(PYDECY:) more than four partons in a partonic decay channel");
          return;
        }
        ++nq;
        kflo[nq] = kfp;
        if (kp == 82 && mstu(121) > 0) jtmo = nq;
        psq += mass_mode(kflo[nq], 2);
      } else if ((mmat == 42 || mmat == 43 || mmat == 48) && np == 3 && nq % 2 == 1) {
        --nq;
        ps -= p(i, 5);
        k(i, 1) = 1;
        int kdum = 0, kfh = 0;
        pykfdi(kfp, k(i, 2), kdum, kfh);
        k(i, 2) = kfh;
        if (kfh == 0) goto attempt;
        p(i, 5) = mass_mode(kfh, 1);
        ps += p(i, 5);
      } else {
        if (i + 2 > room()) {
          pyerrm(11, "(PYDECY:) no more memory left in PYJETS");
          n = nsav;
          return;
        }
        ++i;
        ++np;
        if (kqp != 0 && !(mmat == 33 && kqp == 2)) ++nq;
        k(i, 1) = 1 + nq % 2;
        if (mmat == 4) {
          if (np <= 2 && kfp == 21) k(i, 1) = 2;
          if (np == 3) k(i, 1) = 1;
        }
        k(i, 2) = kfp;
        k(i, 3) = ip;
        k(i, 4) = k(i, 5) = 0;
        p(i, 5) = pymass(kfp);
        ps += p(i, 5);
      }
    }
    if (mhaddy == 0 && ps + parj(64) > pv[1][5]) goto channel;

    if (mmat >= 11 && mmat <= 30) {
    partonic:
      psp = ps;
      cnde = parj(61) * std::log(std::max((pv[1][5] - ps - psq) / parj(62), 1.1));
      if (mmat == 12) cnde += parj(63);
      for (;;) {
        ++ntry;
        if (irndmo == 0) {
          mstu(121) = 0;
          jtmo = 0;
        } else if (irndmo == 1) {
          irndmo = 2;
        } else {
          goto attempt;
        }
        if (ntry > 1000) {
          pyerrm(14, "(PYDECY:) caught in infinite loop");
          if (mstu(21) >= 1 || ntry > kHardAttemptLimit) {
            n = nsav;
            return;
          }
        }
        if (mmat <= 20) {
          const double gauss =
              std::sqrt(-2 * cnde * std::log(std::max(1e-10, pyr(0)))) * std::sin(paru(2) * pyr(0));
          nd = static_cast<int>(0.5 + 0.5 * np + 0.25 * nq + cnde + gauss);
          if (nd < np + nq / 2 || nd < 2 || nd > 10) continue;
          if (mmat == 13 && nd == 2) continue;
          if (mmat == 14 && nd <= 3) continue;
          if (mmat == 15 && nd <= 4) continue;
        } else {
          nd = mmat - 20;
        }
        if (n + nd + 1 > room()) {
          pyerrm(11, "(PYDECY:) no more memory left in PYJETS");
          n = nsav;
          return;
        }
        mstu(125) = nd - nq / 2;
        if (mstu(125) < mstu(121)) continue;
        for (int jt = 1; jt <= 4; ++jt) kfl1[jt] = kflo[jt];
        bool failed = false;
        for (int ih = n + np + 1; ih <= n + nd - nq / 2; ++ih) {
          int jt = jtmo;
          if (jt == 0) jt = 1 + static_cast<int>((nq - 1) * pyr(0));
          int kfl2 = 0;
          pydcyk(kfl1[jt], 0, kfl2, k(ih, 2));
          if (k(ih, 2) == 0) {
            failed = true;
            break;
          }
          --mstu(125);
          jtmo = mstu(121) > 0 ? jt : 0;
          kfl1[jt] = -kfl2;
        }
        if (failed) continue;
        int jt = 2, jt2 = 3, jt3 = 4;
        if (nq == 4 && pyr(0) < parj(66)) jt = 4;
        auto qlike = [](int f) { return sign_of(f * (10 - std::abs(f))); };
        if (jt == 4 && qlike(kfl1[1]) * qlike(kfl1[4]) > 0) jt = 3;
        if (jt == 3) jt2 = 2;
        if (jt == 4) jt3 = 2;
        {
          int kdum = 0;
          pydcyk(kfl1[1], kfl1[jt], kdum, k(n + nd - nq / 2 + 1, 2));
          if (k(n + nd - nq / 2 + 1, 2) == 0) continue;
          if (nq == 4) {
            pydcyk(kfl1[jt2], kfl1[jt3], kdum, k(n + nd, 2));
            if (k(n + nd, 2) == 0) continue;
          }
        }
        ps = psp;
        for (int ih = n + np + 1; ih <= n + nd; ++ih) {
          k(ih, 1) = 1;
          k(ih, 3) = ip;
          k(ih, 4) = k(ih, 5) = 0;
          p(ih, 5) = pymass(k(ih, 2));
          ps += p(ih, 5);
        }
        if (ps + parj(64) > pv[1][5]) continue;
        break;
      }
    } else if ((mmat == 31 || mmat == 33 || mmat == 44) && np >= 3) {
      ps -= p(n + np, 5);
      pqt = (p(n + np, 5) + parj(65)) / pv[1][5];
      for (int j = 1; j <= 5; ++j) {
        p(n + np, j) = pqt * pv[1][j];
        pv[1][j] = (1 - pqt) * pv[1][j];
      }
      if (ps + parj(64) > pv[1][5]) goto attempt;
      nd = np - 1;
      mrem = 1;
    } else {
      if (np >= 2 && ps + parj(64) > pv[1][5]) goto attempt;
      nd = np;
    }

    // Kinematics.
    {
      nm = 0;
      kfas = 0;
      if (mmat == 3) {
        im = k(ip, 3);
        if (im < 0 || im >= ip) im = 0;
        if (im != 0) {
          const int kfam = std::abs(k(im, 2));
          for (int il = std::max(ip - 2, im + 1); il <= std::min(ip + 2, n); ++il)
            if (k(il, 3) == im) {
              ++nm;
              if (il != ip) isis = il;
            }
          const auto spin0 = [](int kfx) {
            return kfx > 100 && kfx % 10 == 1 && (kfx / 1000) % 10 == 0;
          };
          if (nm == 2 && spin0(kfam)) {
            kfas = std::abs(k(isis, 2));
            if (kfas != 22 && !spin0(kfas)) nm = 0;
          } else {
            nm = 0;
          }
        }
      }
    }
    if (nd == 1) {
      for (int j = 1; j <= 4; ++j) p(n + 1, j) = pv[1][j];
      goto completion;
    }
    pv[nd][5] = p(n + nd, 5);
    if (nd >= 3) {
      wtmax = 1 / wtcor[nd - 2];
      double pmax = pv[1][5] - ps + p(n + nd, 5), pmin = 0;
      for (int il = nd - 1; il >= 1; --il) {
        pmax += p(n + il, 5);
        pmin += p(n + il + 1, 5);
        wtmax *= ptwo(pmax, pmin, p(n + il, 5));
      }
    }

  masses:
    if (nd == 2) {
      // nothing to choose
    } else if (mmat == 2) {
      // Dalitz pair: the form factor takes the rho0 mass and width.
      const int kcrho = pycomp(113);
      pmes = 4 * pmas(11, 1) * pmas(11, 1);
      pmrho2 = pmas(kcrho, 1) * pmas(kcrho, 1);
      pgrho2 = pmas(kcrho, 2) * pmas(kcrho, 2);
      const double m2 = p(ip, 5) * p(ip, 5);
      int draw = 0;
      for (; draw < kMaxMassDraws; ++draw) {
        pmst = pmes * std::pow(m2 / pmes, pyr(0));
        const double wt = (1 + 0.5 * pmes / pmst) * std::sqrt(std::max(0.0, 1 - pmes / pmst)) *
                          std::pow(1 - pmst / m2, 3) * (1 + pgrho2 / pmrho2) /
                          ((1 - pmst / pmrho2) * (1 - pmst / pmrho2) + pgrho2 / pmrho2);
        if (pyr(0) <= wt) break;
      }
      if (draw == kMaxMassDraws) {
        pyerrm(14, "(PYDECY:) caught in infinite loop of the Dalitz pair mass");
        n = nsav;
        return;
      }
      pv[2][5] = std::max(2.00001 * pmas(11, 1), std::sqrt(pmst));
    } else {
      int draw = 0;
      for (; draw < kMaxMassDraws; ++draw) {
        rord[1] = 1;
        for (int il1 = 2; il1 <= nd - 1; ++il1) {
          const double rsav = pyr(0);
          int il2 = il1 - 1;
          for (; il2 >= 1 && rsav > rord[il2]; --il2) rord[il2 + 1] = rord[il2];
          rord[il2 + 1] = rsav;
        }
        rord[nd] = 0;
        double wt = 1;
        for (int il = nd - 1; il >= 1; --il) {
          pv[il][5] = pv[il + 1][5] + p(n + il, 5) + (rord[il] - rord[il + 1]) * (pv[1][5] - ps);
          wt *= ptwo(pv[il][5], pv[il + 1][5], p(n + il, 5));
        }
        if (wt >= pyr(0) * wtmax) break;
      }
      if (draw == kMaxMassDraws) {
        pyerrm(14, "(PYDECY:) caught in infinite loop of the mass chain");
        n = nsav;
        return;
      }
    }

  angles:
    for (int il = 1; il <= nd - 1; ++il) {
      const double pa = ptwo(pv[il][5], pv[il + 1][5], p(n + il, 5));
      double ue[4];
      ue[3] = 2 * pyr(0) - 1;
      const double phi = paru(2) * pyr(0);
      const double st = std::sqrt(std::max(0.0, 1 - ue[3] * ue[3]));
      ue[1] = st * std::cos(phi);
      ue[2] = st * std::sin(phi);
      for (int j = 1; j <= 3; ++j) {
        p(n + il, j) = pa * ue[j];
        pv[il + 1][j] = -pa * ue[j];
      }
      p(n + il, 4) = std::sqrt(pa * pa + p(n + il, 5) * p(n + il, 5));
      pv[il + 1][4] = std::sqrt(pa * pa + pv[il + 1][5] * pv[il + 1][5]);
    }
    for (int j = 1; j <= 4; ++j) p(n + nd, j) = pv[nd][j];
    for (int il = nd - 1; il >= 1; --il) {
      double be[4];
      for (int j = 1; j <= 3; ++j) be[j] = pv[il][j] / pv[il][4];
      const double ga = pv[il][4] / pv[il][5];
      for (int ii = n + il; ii <= n + nd; ++ii) {
        const double bep = be[1] * p(ii, 1) + be[2] * p(ii, 2) + be[3] * p(ii, 3);
        for (int j = 1; j <= 3; ++j) p(ii, j) += ga * (ga * bep / (1 + ga) + p(ii, 4)) * be[j];
        p(ii, 4) = ga * (p(ii, 4) + bep);
      }
    }

    // Matrix-element weights.
    ++ntry;
    if (ntry <= 800) {
      const int i1 = n + 1, i2 = n + 2, i3 = n + 3;
      const double m = p(ip, 5);
      if (mmat == 1) {
        const double m1 = p(i1, 5), m2 = p(i2, 5), m3 = p(i3, 5);
        const double f12 = fprod(i1, i2), f13 = fprod(i1, i3), f23 = fprod(i2, i3);
        const double wt = (m1 * m2 * m3) * (m1 * m2 * m3) - (m1 * f23) * (m1 * f23) -
                          (m2 * f13) * (m2 * f13) - (m3 * f12) * (m3 * f12) + 2 * f12 * f13 * f23;
        if (std::max(wt * wtcor[9] / std::pow(m, 6), 0.001) < pyr(0)) goto masses;
      } else if (mmat == 2) {
        const double f12 = fprod(i1, i2), f13 = fprod(i1, i3);
        const double wt = (pmst - 0.5 * pmes) * (f12 * f12 + f13 * f13) +
                          pmes * (f12 * f13 + f12 * f12 + f13 * f13);
        if (wt < pyr(0) * 0.25 * pmst * (m * m - pmst) * (m * m - pmst)) goto angles;
      } else if (mmat == 3 && nm == 2) {
        const double four10 = fprod(ip, im), four12 = fprod(ip, i1), four02 = fprod(im, i1);
        const double pms1 = m * m, pms0 = p(im, 5) * p(im, 5), pms2 = p(i1, 5) * p(i1, 5);
        double hnum = 0;
        if (kfas == 22)
          hnum = pms1 * (2 * four10 * four12 * four02 - pms1 * four02 * four02 -
                         pms0 * four12 * four12 - pms2 * four10 * four10 + pms1 * pms0 * pms2);
        else
          hnum = (four10 * four12 - pms1 * four02) * (four10 * four12 - pms1 * four02);
        hnum = std::max(hnum, 1e-6 * pms1 * pms1 * pms0 * pms2);
        const double hden = (four10 * four10 - pms1 * pms0) * (four12 * four12 - pms1 * pms2);
        if (hnum < pyr(0) * hden) goto angles;
      } else if (mmat == 4) {
        const double m2 = m * m;
        const double hx1 = 2 * fprod(ip, i1) / m2, hx2 = 2 * fprod(ip, i2) / m2,
                     hx3 = 2 * fprod(ip, i3) / m2;
        const double a = (1 - hx1) / (hx2 * hx3), b = (1 - hx2) / (hx1 * hx3),
                     c = (1 - hx3) / (hx1 * hx2);
        if (a * a + b * b + c * c < 2 * pyr(0)) goto masses;
        if (k(i1, 2) == 22 && (1 - hx1) * m2 < 4 * parj(32) * parj(32)) goto masses;
      } else if (mmat == 41) {
        // In the rest frame of a fast parent the product of the two four-momenta is m E1.
        const double hx1 = 2 * (mbst == 1 ? m * p(i1, 4) : fprod(ip, i1)) / (m * m);
        const double hxm = std::min(0.75, 2 * (1 - ps / m));
        if (hx1 * (3 - 2 * hx1) < pyr(0) * hxm * (3 - 2 * hxm)) goto masses;
      } else if (mmat == 42 || mmat == 43 || mmat == 44 || mmat == 48) {
        double wt = 0;
        const double f1 = mbst == 1 ? m * p(i1, 4) : fprod(ip, i1);
        if (nd == 3) {
          wt = f1 * fprod(i2, i3);
        } else {
          const int is = n + np + 1;
          if (is > room()) {
            pyerrm(11, "(PYDECY:) no more memory left in PYJETS");
            n = nsav;
            return;
          }
          for (int j = 1; j <= 4; ++j) {
            p(is, j) = 0;
            for (int ii = n + 3; ii <= n + np; ++ii) p(is, j) += p(ii, j);
          }
          wt = f1 * fprod(i2, is);
        }
        if (wt < pyr(0) * m * std::pow(pv[1][5], 3) / wtcor[10]) goto masses;
      }
    }

    // Remainder travelling with its share of the parent.
    if (mrem == 1) {
      for (int j = 1; j <= 5; ++j) pv[1][j] /= 1 - pqt;
      ++nd;
      mrem = 0;
    }

    // Two flavours too light to form separate hadrons are joined.
    if (mmat == 31 && nd == 3) {
      const int i1 = n + 1, i2 = n + 2, i3 = n + 3;
      const double pm2 = mass_mode(k(i2, 2), 1);
      const double pm3 = mass_mode(k(i3, 2), 1);
      if (p(i2, 5) * p(i2, 5) + p(i3, 5) * p(i3, 5) + 2 * fprod(i2, i3) <
          (parj(32) + pm2 + pm3) * (parj(32) + pm2 + pm3)) {
        k(i2, 1) = 1;
        int kdum = 0, kfh = 0;
        pykfdi(k(i2, 2), k(i3, 2), kdum, kfh);
        k(i2, 2) = kfh;
        if (kfh == 0) goto attempt;
        p(i2, 5) = pymass(kfh);
        ps = p(i1, 5) + p(i2, 5);
        pv[2][5] = p(i2, 5);
        mmat = 0;
        nd = 2;
        goto angles;
      }
    }
    if (mmat == 44 && nd == 4) {
      const int i3 = n + 3, i4 = n + 4;
      const double pm3 = mass_mode(k(i3, 2), 1);
      const double pm4 = mass_mode(k(i4, 2), 1);
      if (p(i3, 5) * p(i3, 5) + p(i4, 5) * p(i4, 5) + 2 * fprod(i3, i4) <
          (parj(32) + pm3 + pm4) * (parj(32) + pm3 + pm4)) {
        k(i3, 1) = 1;
        int kdum = 0, kfh = 0;
        pykfdi(k(i3, 2), k(i4, 2), kdum, kfh);
        k(i3, 2) = kfh;
        if (kfh == 0) goto attempt;
        p(i3, 5) = pymass(kfh);
        for (int j = 1; j <= 3; ++j) p(i3, j) += p(i4, j);
        p(i3, 4) = std::sqrt(p(i3, 1) * p(i3, 1) + p(i3, 2) * p(i3, 2) + p(i3, 3) * p(i3, 3) +
                             p(i3, 5) * p(i3, 5));
        const int a = n + 1, b = n + 2;
        const double e1 = p(a, 4), e2 = p(b, 4);
        const double ha = e1 * e1 - e2 * e2;
        const double hb = ha - (p(a, 5) * p(a, 5) - p(b, 5) * p(b, 5));
        double dp[4];
        double hc = 0;
        for (int j = 1; j <= 3; ++j) {
          dp[j] = p(a, j) - p(b, j);
          hc += dp[j] * dp[j];
        }
        const double hd = (pv[1][4] - p(i3, 4)) * (pv[1][4] - p(i3, 4));
        const double he = ha * ha - 2 * hd * (e1 * e1 + e2 * e2) + hd * hd;
        const double hf = hd * hc - hb * hb;
        const double hg = hd * hc - ha * hb;
        const double hh =
            hf != 0 ? (std::sqrt(std::max(0.0, hg * hg + he * hf)) - hg) / (2 * hf) : 0;
        for (int j = 1; j <= 3; ++j) {
          p(a, j) += hh * dp[j];
          p(b, j) -= hh * dp[j];
        }
        for (int ii : {a, b})
          p(ii, 4) = std::sqrt(p(ii, 1) * p(ii, 1) + p(ii, 2) * p(ii, 2) + p(ii, 3) * p(ii, 3) +
                               p(ii, 5) * p(ii, 5));
        --nd;
      }
    }

    // A light quark pair of a weak decay.
    if ((mmat == 42 || mmat == 43 || mmat == 44 || mmat == 48) && std::abs(k(n + 1, 2)) <= 9) {
      const int i1 = n + 1, i2 = n + 2, i3 = n + 3;
      const double pmr =
          std::sqrt(std::max(0.0, p(i1, 5) * p(i1, 5) + p(i2, 5) * p(i2, 5) + 2 * fprod(i1, i2)));
      const double pm1 = mass_mode(k(i1, 2), 1);
      const double pm2 = mass_mode(k(i2, 2), 1);
      bool partonic_pair = pmr > parj(32) + pm1 + pm2;
      if (!partonic_pair) {
        const int kfldum = static_cast<int>(1.5 + pyr(0));
        int kdum = 0, kf1 = 0, kf2 = 0;
        pykfdi(k(i1, 2), -sign_of(k(i1, 2)) * kfldum, kdum, kf1);
        pykfdi(k(i2, 2), -sign_of(k(i2, 2)) * kfldum, kdum, kf2);
        if (kf1 == 0 || kf2 == 0) goto attempt;
        const double psm = pymass(kf1) + pymass(kf2);
        partonic_pair = ((mmat == 42 || mmat == 48) && pmr > parj(64) + psm) ||
                        (mmat >= 43 && pmr > 0.2 * parj(32) + psm);
      }
      if (!partonic_pair) {
        if (mmat == 48) {
          if (ntry > 1000) {
            pyerrm(14, "(PYDECY:) caught in infinite loop");
            n = nsav;
            return;
          }
          goto masses;
        }
        if (nd == 4 || kfa == 15) goto attempt;
        k(i1, 1) = 1;
        int kdum = 0, kfh = 0;
        pykfdi(k(i1, 2), k(i2, 2), kdum, kfh);
        k(i1, 2) = kfh;
        if (kfh == 0) goto attempt;
        p(i1, 5) = pymass(kfh);
        k(i2, 2) = k(i3, 2);
        p(i2, 5) = p(i3, 5);
        ps = p(i1, 5) + p(i2, 5);
        if (ps + parj(64) > pv[1][5]) goto attempt;
        pv[2][5] = p(i3, 5);
        mmat = 0;
        nd = 2;
        goto angles;
      }
      if (mmat == 42 || mmat == 48) {
        kflo[1] = k(i1, 2);
        kflo[2] = k(i2, 2);
        kflo[3] = kflo[4] = 0;
        for (int j = 1; j <= 4; ++j) pv[1][j] = p(i1, j) + p(i2, j);
        pv[1][5] = pmr;
        k(i1, 1) = k(i3, 1);
        k(i1, 2) = k(i3, 2);
        for (int j = 1; j <= 5; ++j) p(i1, j) = p(i3, j);
        ++n;
        np = 0;
        nq = 2;
        ps = 0;
        psq = mass_mode(kflo[1], 2) + mass_mode(kflo[2], 2);
        mmat = 11;
        goto partonic;
      }
    }
  }

completion:
  n += nd;
  if (mbst == 1) {
    double be[4];
    for (int j = 1; j <= 3; ++j) be[j] = p(ip, j) / p(ip, 4);
    const double ga = p(ip, 4) / p(ip, 5);
    for (int ii = nsav + 1; ii <= n; ++ii) {
      const double bep = be[1] * p(ii, 1) + be[2] * p(ii, 2) + be[3] * p(ii, 3);
      for (int j = 1; j <= 3; ++j) p(ii, j) += ga * (ga * bep / (1 + ga) + p(ii, 4)) * be[j];
      p(ii, 4) = ga * (p(ii, 4) + bep);
    }
  }
  for (int ii = nsav + 1; ii <= n; ++ii) {
    for (int j = 1; j <= 4; ++j) v(ii, j) = vdcy[j];
    v(ii, 5) = 0;
  }

  // Colour connections for a shower of the products.
  if (mstj(23) >= 1 && n >= nsav + 2) {
    const int m = mstu(5);
    const int i1 = nsav + 1, i2 = nsav + 2, i3 = nsav + 3;
    if (mmat == 4 && k(i1, 2) == 21 && n >= i3) {
      k(i1, 1) = k(i2, 1) = k(i3, 1) = 3;
      k(i1, 4) = m * i2;
      k(i1, 5) = m * i3;
      k(i2, 4) = m * i3;
      k(i2, 5) = m * i1;
      k(i3, 4) = m * i1;
      k(i3, 5) = m * i2;
      mstj(92) = -i1;
    } else if (mmat == 4 && n >= i3) {
      k(i2, 1) = k(i3, 1) = 3;
      k(i2, 4) = k(i2, 5) = m * i3;
      k(i3, 4) = k(i3, 5) = m * i2;
      mstj(92) = i2;
    } else if ((mmat == 32 || mmat == 44) && std::abs(k(i1, 2)) <= 10 && std::abs(k(i2, 2)) <= 10) {
      k(i1, 1) = k(i2, 1) = 3;
      k(i1, 4) = k(i1, 5) = m * i2;
      k(i2, 4) = k(i2, 5) = m * i1;
      mstj(92) = i1;
    } else if ((mmat == 32 || mmat == 44) && std::abs(k(i1, 2)) <= 20 && std::abs(k(i2, 2)) <= 20) {
      mstj(92) = i1;
    } else if (mmat == 33 && std::abs(k(i2, 2)) == 21 && n >= i3) {
      k(i1, 1) = k(i2, 1) = k(i3, 1) = 3;
      const int kc1 = pycomp(k(i1, 2));
      const int kqp = (kc1 > 0 ? kchg(kc1, 2) : 0) * sign_of(k(i1, 2));
      const int jcon = kqp >= 0 ? 4 : 5;
      k(i1, jcon) = m * i2;
      k(i2, 9 - jcon) = m * i1;
      k(i2, jcon) = m * i3;
      k(i3, 9 - jcon) = m * i2;
      mstj(92) = i1;
    } else if (mmat == 33 && n >= i3) {
      k(i1, 1) = k(i3, 1) = 3;
      k(i1, 4) = k(i1, 5) = m * i3;
      k(i3, 4) = k(i3, 5) = m * i1;
      mstj(92) = i1;
    }
  }

  // Status of the decayed entry.
  if (k(ip, 1) == 5)
    k(ip, 1) = 15;
  else if (k(ip, 1) <= 10)
    k(ip, 1) = 11;
  if (mmix == 1 && mstj(26) == 2 && k(ip, 1) == 11) k(ip, 1) = 12;
  k(ip, 4) = nsav + 1;
  k(ip, 5) = n;
}

} // namespace voran
