// Flavour bookkeeping of a chain: end partons at the start, vertex kinds at each break, and the
// quark contents of break and joining hadrons.
#include "hadronic/chain_steps.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

#include <utility>

namespace voran {

void qrkini(int iopt, int ll, int kfa1, int kfa2, int kfa3, int kfa4, bool lvlnq1, bool lvlnq2,
            bool lvlnq3, bool lvlnq4, int& kx1, int& kx2, bool& lvlkx1, bool& lvlkx2) {
  auto set = [&](int a, int b, bool la, bool lb) {
    kx1 = a;
    kx2 = b;
    lvlkx1 = la;
    lvlkx2 = lb;
  };
  switch (iopt) {
  case 2: set(kfa1, kfa2, lvlnq1, lvlnq2); break;
  case 3:
    if (ll == 1)
      set(kfa2, 0, lvlnq2, false);
    else
      set(kfa1, 0, lvlnq1, false);
    break;
  case 4:
    // The diquark sits on side 1 when the single parton is a quark, on side 0 otherwise.
    if ((ll == 1 && kfa1 <= 6) || (ll == 0 && kfa1 > 6))
      set(kfa2, kfa3, lvlnq2, lvlnq3);
    else
      set(kfa1, 0, lvlnq1, false);
    break;
  case 5:
    if (ll != 0)
      set(kfa1, kfa2, lvlnq1, lvlnq2);
    else
      set(kfa3, kfa4, lvlnq3, lvlnq4);
    break;
  default: set(kfa1, 0, lvlnq1, false); break;
  }
}

void vertex(int it, int lt, int ll, int kfa, KorvI& iv, const KorvI& /*kfr1*/,
            const KorvI& /*kfr2*/, double ame, double pophlp, double prpkx1, double /*prpkx2*/,
            int iopt, int kmxjcm) {
  if (it < 0 || it > kmxjcm || it > Korvcm::kmxjcm)
    rt::stop_error(" STOP:VERTEX: break number outside the korvcm vertex table");
  if (lt == 1)
    rt::write(iounit::lunout, "(4I5,E12.4,I5,' VERTEX IT,LT,LL,KFA,E0,AME')", it, lt, ll, kfa, ame,
              iopt);
  int ivx;
  if (it <= 1) {
    const bool pair =
        iopt == 2 || iopt == 5 || (iopt == 4 && ((ll == 0 && kfa > 6) || (ll == 1 && kfa <= 6)));
    ivx = pair ? 2 : 1;
  } else {
    ivx = iv(it - 1, ll) - (ll == 1 ? 5 : 0);
  }
  const double z = flrndm();
  int type;
  if (ivx == 2 || ivx == 4 || ivx == 5) {
    // The end holds a diquark: close it into a baryon, or split off a popcorn meson.
    type = z >= 1.0 - pophlp ? 3 : z < prpkx1 ? 4 : 5;
  } else {
    type = z < ame ? 1 : 2;
  }
  iv(it, ll) = type + (ll == 1 ? 5 : 0);
  if (lt == 1) {
    const int prev = it >= 1 ? iv(it - 1, ll) : 0;
    rt::write(iounit::lunout, "(1H0,'IV(J,LL),IV(I,LL),LL=',3I5)", prev, iv(it, ll), ll);
  }
}

void qrstvx(int it, int la, int ll, const KorvI& kfr1, const KorvI& kfr2, int& kr1r, int& kr2r,
            int& kr1l, int& kr2l, bool& loqr1r, bool& loqr2r, bool& loqr1l, bool& loqr2l,
            const KorvI& iv, Crqrks::Slots& iqurk1, Crqrks::Slots& iqurk2, Crqrks::Slots& iqurk3,
            int nxcrr, Hdslcm::SideI& nqrko, Hdslcm::SideI& ibck, int mxcrr, int& icrr, int& noqvtx,
            int /*kmxjcm*/) {
  icrr = 1;
  auto store = [&](int k, int q1, int q2, int q3, int b, int nq) {
    if (k > nxcrr || k > mxcrr || k > Crqrks::slot.hi || k > Hdslcm::side.hi)
      rt::stop_error(" STOP:QRSTVX: no room for a second hadron in crqrks/hdslcm");
    iqurk1(k) = q1;
    iqurk2(k) = q2;
    iqurk3(k) = q3;
    ibck(k) = b;
    nqrko(k) = nq;
  };
  if (la < 1) {
    // Hadron of break it: the conjugates of the partons left at the end by this break, with
    // the end parton of the break before.
    const int k1i = kfr1(it, ll), k2i = kfr2(it, ll);
    const int k1j = kfr1(it - 1, ll), k2j = kfr2(it - 1, ll);
    const int sh = ll == 0 ? -6 : 6;
    int q1, q2, q3, b = 0;
    switch (iv(it, ll)) {
    case 2:
    case 7:
      q1 = k1j;
      q2 = k1i + sh;
      q3 = k2i + sh;
      b = 1 - 2 * (q2 / 7);
      break;
    case 3:
    case 8:
      q1 = k1i - sh;
      q2 = k1j;
      q3 = k2j;
      b = 1 - 2 * (k1j / 7);
      break;
    case 4:
    case 9:
      q1 = ll == 0 ? k1j : k1i + 6;
      q2 = ll == 0 ? k1i - 6 : k1j;
      q3 = 0;
      break;
    case 5:
    case 10:
      q1 = ll == 0 ? k2j : k2i + 6;
      q2 = ll == 0 ? k2i - 6 : k2j;
      q3 = 0;
      break;
    default:
      q1 = ll == 0 ? k1i + 6 : k1j;
      q2 = ll == 0 ? k1j : k1i - 6;
      q3 = 0;
      break;
    }
    store(1, q1, q2, q3, b, noqvtx);
    return;
  }
  const bool rdiq = kr1r * kr2r > 0, ldiq = kr1l * kr2l > 0;
  if (rdiq && ldiq) {
    // Two mesons: each parton of the right end pairs with one of the left end, the pairing
    // drawn by exchanging the partons of either end.
    const double r = flrndm();
    const bool swr = r < 0.5, swl = r < 0.25 || (r >= 0.5 && r < 0.75);
    if (swr) {
      std::swap(kr1r, kr2r);
      std::swap(loqr1r, loqr2r);
    }
    if (swl) {
      std::swap(kr1l, kr2l);
      std::swap(loqr1l, loqr2l);
    }
    store(1, kr1r, kr1l, 0, 0, int(loqr1r) + int(loqr1l));
    store(2, kr2r, kr2l, 0, 0, int(loqr2r) + int(loqr2l));
    icrr = 2;
    noqvtx = nqrko(2);
  } else if (rdiq) {
    const bool first = kr1l >= 1;
    const int q = first ? kr1l : kr2l;
    const bool lq = first ? loqr1l : loqr2l;
    store(1, q, kr1r, kr2r, -1, int(lq) + int(loqr1r) + int(loqr2r));
    noqvtx = nqrko(1);
  } else if (ldiq) {
    const bool first = kr1r >= 1;
    const int q = first ? kr1r : kr2r;
    const bool lq = first ? loqr1r : loqr2r;
    store(1, q, kr1l, kr2l, 1, int(lq) + int(loqr1l) + int(loqr2l));
    noqvtx = nqrko(1);
  } else {
    const bool rf = kr1r >= 1, lf = kr1l >= 1;
    const int qr = rf ? kr1r : kr2r, ql = lf ? kr1l : kr2l;
    const bool lr = rf ? loqr1r : loqr2r, lql = lf ? loqr1l : loqr2l;
    store(1, ql, qr, 0, 0, int(lql) + int(lr));
    noqvtx = nqrko(1);
  }
}

} // namespace voran
