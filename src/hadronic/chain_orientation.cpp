// Azimuthal orientation of a chain's hadrons about the chain axis before its transverse boost,
// and the redistribution of their transverse momenta that reduces the chain's imbalance.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "hadronic/chain_steps.hpp"
#include "numerics/random.hpp"
#include "records/finpar.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/stop.hpp"

namespace voran {

void stoqpt(int it, const double* hef, double* pxf, double* pyf, const double* /*pzf*/,
            const int* /*nref*/, const int* /*ibarf*/, const int* noqrk, int ioqrpt, int joqrpt,
            double etatx, double etaty, double /*etatz*/, double gammtr, double amchai) {
  // Leading entries in list order (the first ten recorded; a chain has at most four) and the
  // sums of their momenta and energies.
  int itoqrk[10] = {};
  int moqrk = 0;
  double pxoqrk = 0.0, pyoqrk = 0.0, etoqrk = 0.0;
  for (int k = 1; k <= it; ++k) {
    if (noqrk[k - 1] <= 0) continue;
    if (moqrk < 10) itoqrk[moqrk] = k;
    ++moqrk;
    pxoqrk += pxf[k - 1];
    pyoqrk += pyf[k - 1];
    etoqrk += hef[k - 1];
  }
  const double etatrn = std::hypot(etatx, etaty);
  enum class Mode { none, target, group_diff, group_first } mode = Mode::none;
  double mtarget = 0.0;
  if (moqrk < it) {
    if (ioqrpt == 1) {
      mode = Mode::target;
    } else if (ioqrpt == 2 || ioqrpt >= 4) {
      mode = Mode::target;
      mtarget = amchai;
    } else if (ioqrpt == 3) {
      mode = Mode::group_diff;
    }
  } else if (joqrpt > 0) {
    if (joqrpt == 1)
      mode = Mode::group_first;
    else if (joqrpt == 3)
      mode = Mode::group_diff;
    else
      rt::stop_error(" STOP:STOQPT:UNKNOWN-OPTION-JOQRPT");
  }
  if (mode == Mode::none) return;
  double px, py, a, b;
  if (mode == Mode::target) {
    px = pxoqrk;
    py = pyoqrk;
    b = etatrn * std::hypot(px, py);
    a = -(etoqrk - mtarget) * gammtr;
  } else {
    // Split the leading entries into a first group A and a second group B.
    if (moqrk < 2 || moqrk > 4) rt::stop_error(" STOP:STOQPT-MOQRK > 4");
    bool in_a[4] = {true, false, false, false};
    if (moqrk == 3) {
      const double r = flrndm();
      in_a[0] = r < 1.0 / 3.0;
      in_a[1] = r >= 1.0 / 3.0 && r < 2.0 / 3.0;
      in_a[2] = r >= 2.0 / 3.0;
    } else if (moqrk == 4) {
      const double r = flrndm();
      in_a[1] = r < 1.0 / 3.0;
      in_a[2] = r >= 1.0 / 3.0 && r < 2.0 / 3.0;
      in_a[3] = r >= 2.0 / 3.0;
    }
    double pxa = 0, pya = 0, ea = 0, pxb = 0, pyb = 0, eb = 0;
    for (int m = 0; m < moqrk; ++m) {
      const int k = itoqrk[m] - 1;
      (in_a[m] ? pxa : pxb) += pxf[k];
      (in_a[m] ? pya : pyb) += pyf[k];
      (in_a[m] ? ea : eb) += hef[k];
    }
    if (mode == Mode::group_diff) {
      px = pxa - pxb;
      py = pya - pyb;
      b = etatrn * std::hypot(px, py);
    } else {
      px = pxa;
      py = pya;
      b = 2.0 * etatrn * std::hypot(px, py);
    }
    a = -(ea - eb) * gammtr;
  }
  const double thetmn = b > std::abs(a) ? std::acos(a / b) : a < 0.0 ? std::numbers::pi : 0.0;
  const double therot = thetmn - std::atan2(py, px) + std::atan2(etaty, etatx);
  const double c = std::cos(therot), s = std::sin(therot);
  for (int k = 0; k < it; ++k) {
    const double x = pxf[k], y = pyf[k];
    pxf[k] = x * c - y * s;
    pyf[k] = x * s + y * c;
  }
}

void redistribute_chain_pt(int it, int iptreo, int iar, double& rpxr, double& rpyr, double& rpxl,
                           double& rpyl) {
  constexpr int mxent = 120, mxbtch = 10;
  if (it <= 1 || iptreo == 0 || it > mxent) return;
  Finpar& f = finpar;
  double pxs[mxent + 1], pys[mxent + 1], pts[mxent + 1];
  int ktois[mxent + 1];
  double pxb[mxbtch + 1], pyb[mxbtch + 1], ptb[mxbtch + 1];
  int k0btc[mxbtch + 1];
  double pxstot = 0, pystot = 0, pzstot = 0, ptstot = 0;
  for (int k = 1; k <= it; ++k) {
    pxs[k] = f.pxf(k);
    pys[k] = f.pyf(k);
    pts[k] = std::hypot(pxs[k], pys[k]);
    ktois[k] = k;
    pxstot += pxs[k];
    pystot += pys[k];
    pzstot += f.pzf(k);
    ptstot += pts[k];
  }
  const double ptsbeg = std::hypot(pxstot, pystot), ptsave = ptstot / it;
  bool lrotat = false;
  auto swap_entries = [&](int a, int b) {
    std::swap(pxs[a], pxs[b]);
    std::swap(pys[a], pys[b]);
    std::swap(pts[a], pts[b]);
    std::swap(ktois[a], ktois[b]);
  };
  if (iptreo < 4) {
    // Shuffle: 'it' exchanges of two entries drawn at random (an index that reaches it + 1 when
    // the uniform number is 0 is taken as it).
    for (int n = 1; n <= it; ++n) {
      const int a = std::min(it, rt::nint(it * (1.0 - flrndm()) + 0.5));
      const int b = std::min(it, rt::nint(it * (1.0 - flrndm()) + 0.5));
      swap_entries(a, b);
    }
  }
  if (iptreo > 3) iptreo -= 3;
  double expreo = 1.0, prreor = 0.0;
  if (ptsbeg > 5e-16) {
    expreo = std::exp(-2.0 * ptsbeg / (std::min(ptsave, std::abs(pzstot)) + ptsave));
    prreor = 1.0 - expreo;
  }
  const double ptbmn = std::max(0.01 * ptsbeg, 5e-16);
  const int n2btch = iptreo <= 1 ? 4000 : 4;
  int nbtch, ibtch;
  if (n2btch >= it || prreor < 0.5) {
    nbtch = 2;
    ibtch = 1;
  } else if (it <= 16) {
    nbtch = 4;
    ibtch = 2;
  } else {
    nbtch = 8;
    ibtch = 3;
  }
  auto batch_sums = [&](int nb) {
    pxb[nb] = pyb[nb] = 0.0;
    for (int k = k0btc[nb - 1] + 1; k <= k0btc[nb]; ++k) {
      pxb[nb] += pxs[k];
      pyb[nb] += pys[k];
    }
    ptb[nb] = std::hypot(pxb[nb], pyb[nb]);
  };
  k0btc[0] = 0;
  bool first_level = true;
  while (ibtch >= 1) {
    if (first_level) {
      first_level = false;
      if (it == nbtch) {
        for (int nb = 1; nb <= nbtch; ++nb) k0btc[nb] = nb;
      } else {
        const double dbtch = double(it) / nbtch;
        const int kbtch = int(dbtch);
        const double prbtc = dbtch - kbtch;
        for (int nb = 1; nb <= nbtch - 1; ++nb) {
          k0btc[nb] = k0btc[nb - 1] + kbtch;
          if (std::max(kbtch * (nbtch - nb), 1) < it - k0btc[nb] && flrndm() < prbtc) ++k0btc[nb];
        }
        k0btc[nbtch] = it;
      }
      for (int nb = 1; nb <= nbtch; ++nb) batch_sums(nb);
    } else {
      for (int nb = 1; nb <= nbtch; ++nb) {
        k0btc[nb] = k0btc[2 * nb];
        pxb[nb] = pxb[2 * nb - 1] + pxb[2 * nb];
        pyb[nb] = pyb[2 * nb - 1] + pyb[2 * nb];
        ptb[nb] = std::hypot(pxb[nb], pyb[nb]);
      }
    }
    if (iptreo > 2 && nbtch > 2) {
      // Batches by decreasing size of their vector (stable), the entries moving with them.
      int order[mxbtch + 1];
      for (int nb = 1; nb <= nbtch; ++nb) order[nb] = nb;
      std::stable_sort(order + 1, order + nbtch + 1, [&](int a, int b) { return ptb[a] > ptb[b]; });
      double tx[mxent + 1], ty[mxent + 1], tt[mxent + 1];
      int tk[mxent + 1];
      double bx[mxbtch + 1], by[mxbtch + 1], bt[mxbtch + 1];
      int k0[mxbtch + 1];
      k0[0] = 0;
      int n = 0;
      for (int nb = 1; nb <= nbtch; ++nb) {
        const int ob = order[nb];
        for (int k = k0btc[ob - 1] + 1; k <= k0btc[ob]; ++k) {
          ++n;
          tx[n] = pxs[k];
          ty[n] = pys[k];
          tt[n] = pts[k];
          tk[n] = ktois[k];
        }
        k0[nb] = n;
        bx[nb] = pxb[ob];
        by[nb] = pyb[ob];
        bt[nb] = ptb[ob];
      }
      for (int k = 1; k <= it; ++k) {
        pxs[k] = tx[k];
        pys[k] = ty[k];
        pts[k] = tt[k];
        ktois[k] = tk[k];
      }
      for (int nb = 1; nb <= nbtch; ++nb) {
        k0btc[nb] = k0[nb];
        pxb[nb] = bx[nb];
        pyb[nb] = by[nb];
        ptb[nb] = bt[nb];
      }
    }
    for (int nb1 = 1; nb1 + 1 <= nbtch; nb1 += 2) {
      const int nb2 = nb1 + 1;
      if (ptb[nb1] < ptbmn || ptb[nb2] < ptbmn) continue;
      const double ptorig = std::hypot(pxb[nb1] + pxb[nb2], pyb[nb1] + pyb[nb2]);
      const double ptmini = std::abs(ptb[nb2] - ptb[nb1]);
      const double ptdiff = ptorig - ptmini;
      if (ptdiff < ptbmn) continue;
      // A vanishing total imbalance is the limit of a full turn.
      const double x = ptsbeg > 0.0 && ptdiff < 700.0 * ptsbeg ? std::exp(-ptdiff / ptsbeg) : 0.0;
      const double prcreo = 1.0 - expreo * x;
      double alpha = std::atan2(pyb[nb2], pxb[nb2]) - std::atan2(pyb[nb1], pxb[nb1]);
      if (alpha > std::numbers::pi)
        alpha -= 2.0 * std::numbers::pi;
      else if (alpha < -std::numbers::pi)
        alpha += 2.0 * std::numbers::pi;
      const double therot =
          prcreo * (alpha >= 0.0 ? std::numbers::pi - alpha : -std::numbers::pi - alpha);
      const double c = std::cos(therot), s = std::sin(therot);
      for (int k = k0btc[nb2 - 1] + 1; k <= k0btc[nb2]; ++k) {
        const double px = pxs[k], py = pys[k];
        pxs[k] = px * c - py * s;
        pys[k] = px * s + py * c;
      }
      batch_sums(nb2);
      lrotat = true;
    }
    nbtch /= 2;
    --ibtch;
  }
  if (!lrotat) return;
  rpxr = rpyr = rpxl = rpyl = 0.0;
  for (int k = 1; k <= it; ++k) {
    const int kk = ktois[k];
    const double now = std::hypot(pxs[k], pys[k]);
    const double ratpt = pts[k] >= 5e-16 && now > 0.0 ? pts[k] / now : 1.0;
    f.pxf(kk) = pxs[k] * ratpt;
    f.pyf(kk) = pys[k] * ratpt;
    if (kk > iar) {
      rpxl -= f.pxf(kk);
      rpyl -= f.pyf(kk);
    } else {
      rpxr -= f.pxf(kk);
      rpyr -= f.pyf(kk);
    }
  }
}

} // namespace voran
