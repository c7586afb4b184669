#include "neutrino/dis_partons.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "records/nikncm.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kCos2c = 0.94809169;
// Hadron-table codes.
constexpr int kP = 1, kN = 8, kPip = 13, kPim = 14, kKp = 15, kLam = 17, kPi0 = 23, kK0 = 24;
constexpr int kDm = 118, kAD0 = 119, kLamc = 137;
// Flavour codes.
constexpr int fU = 1, fD = 2, fS = 3, fC = 4, fUb = 7, fDb = 8, fSb = 9, fCb = 10;

double am(int k) { return part.am(k); }

// Laboratory threshold energy of a hadronic mass sum h.
double threshold(double h) {
  const Nikncm& k = nikncm;
  return ((h + k.amlnik) * (h + k.amlnik) - k.amtnik * k.amtnik) / (2 * k.amtnik);
}

void open(int i) { nuncom.mfiprt(i) = 1; }
// Opens flags when the energy reaches the threshold t; returns whether it does.
bool open_above(double t, std::initializer_list<int> flags) {
  const bool above = nikncm.eneink >= t;
  if (above)
    for (int i : flags) open(i);
  return above;
}

} // namespace

void nunpck(int /*nunevt*/) {
  const Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  n.ibreak = 0;
  n.mfiprt.fill(0);
  if (k.icnikn != 0 && k.icnikn != 1) flabrt("NUNPCK", "Not CC or NC interactions, ICNIKN");
  const bool proton = k.ktnikn == kP, neutron = k.ktnikn == kN;
  if (k.icnikn == 1) {
    if (k.isnikn != -1 && k.isnikn != 1) flabrt("NUNPCK", "Unknown neutrino type, ISNIKN");
    if (!proton && !neutron) flabrt("NUNPCK", "Nucleon is not p or n, KTNIKN");
  }
  const bool dis = k.idnikn == 2 || k.idnikn == 3, charm = k.idnikn == 4;
  if (!dis && !charm) return;
  const bool nu = k.isnikn == -1;
  if (n.irdcid == 5 && k.idnikn == 3) { // combined resonance-plus-DIS rules, no margins
    if (k.icnikn == 0) {
      if (!proton && !neutron) return;
      for (int i : {1, 2, 4, 5}) open(i);
      n.enetpf = threshold(am(kLam) + am(proton ? kKp : kK0));
      open_above(n.enetpf, {3, 6});
      n.enetp1 = threshold(am(kLamc) + am(proton ? kAD0 : kDm));
      open_above(n.enetp1, {15, 17});
    } else if (nu && proton) {
      open(2), open(4);
      open_above(threshold(am(kP) + am(kKp)), {3});
      n.enetpf = threshold(am(kLamc) + am(kPip));
      open_above(n.enetpf, {17});
    } else if (nu) {
      open(1), open(5);
      n.enetpf = threshold(am(kN) + am(kKp));
      open_above(n.enetpf, {3});
      n.enetp1 = threshold(am(kLamc) + am(kPi0));
      open_above(n.enetp1, {17});
    } else {
      if (proton)
        open(1), open(5);
      else
        open(2), open(4);
      n.enetpf = threshold(am(kLam) + am(proton ? kPi0 : kPim));
      open_above(n.enetpf, {6});
      n.enetp1 = threshold(am(kN) + am(proton ? kAD0 : kDm));
      open_above(n.enetp1, {15});
    }
    return;
  }
  if (k.icnikn == 0) {
    if (!proton && !neutron) return;
    if (dis) {
      for (int i : {1, 2, 4, 5}) open(i);
      n.enetpf = threshold(am(kLam) + am(proton ? kKp : kK0) + 0.02);
      open_above(n.enetpf, {3, 6});
    } else {
      n.enetpf = threshold(am(kLamc) + am(proton ? kAD0 : kDm) + 0.06);
      open_above(n.enetpf, {15, 17});
    }
  } else if (nu && proton) {
    if (dis) {
      open(2), open(4);
      n.enetpf = threshold(am(kP) + am(kKp) + 0.02);
    } else {
      open(2), open(17);
      n.enetpf = threshold(am(kLamc) + am(kKp) + 0.06);
    }
    open_above(n.enetpf, {3});
  } else if (nu) {
    if (dis) {
      open(1), open(5);
      n.enetpf = threshold(am(kN) + am(kKp) + 0.02);
      open_above(n.enetpf, {3});
    } else {
      n.enetpf = threshold(am(kLamc) + am(kK0) + 0.06);
      open_above(n.enetpf, {3});
      n.enetp1 = threshold(am(kLamc) + am(kPi0) + 0.06);
      if (!open_above(n.enetp1, {1, 17})) n.ibreak = 1;
    }
  } else {
    if (dis) {
      if (proton)
        open(1), open(5);
      else
        open(2), open(4);
      n.enetpf = threshold(am(kLam) + am(proton ? kPi0 : kPim) + 0.02);
    } else {
      if (proton)
        open(5), open(15);
      else
        open(4), open(15);
      n.enetpf = threshold(am(kLam) + am(proton ? kAD0 : kDm) + 0.06);
    }
    open_above(n.enetpf, {6});
  }
}

double fpinun(int indpar) {
  const Nikncm& k = nikncm;
  if (k.ktnikn != kP && k.ktnikn != kN) flabrt("FPINUN", "Nucleon is not p or n, KTNIKN");
  const bool proton = k.ktnikn == kP;
  int f = 0;
  if (k.icnikn == 0) {
    switch (indpar) {
    case 1: f = proton ? fU : fD; break;
    case 2: f = proton ? fD : fU; break;
    case 3: f = fS; break;
    case 4: f = proton ? fUb : fDb; break;
    case 5: f = proton ? fDb : fUb; break;
    case 6: f = fSb; break;
    case 15: f = fC; break;
    case 17: f = fCb; break;
    }
  } else if (k.icnikn == 1) {
    if (k.isnikn == -1) {
      if (proton) {
        f = indpar == 2 ? fD : indpar == 3 ? fS : indpar == 4 ? fUb : indpar == 17 ? fCb : 0;
      } else {
        f = indpar == 1 ? fD : indpar == 3 ? fS : indpar == 5 ? fUb : indpar == 17 ? fCb : 0;
      }
    } else if (k.isnikn == 1) {
      if (proton) {
        f = indpar == 1 ? fU : indpar == 5 ? fDb : indpar == 6 ? fSb : indpar == 15 ? fC : 0;
      } else {
        f = indpar == 2 ? fU : indpar == 4 ? fDb : indpar == 6 ? fSb : indpar == 15 ? fC : 0;
      }
    } else {
      flabrt("FPINUN", "Unknown neutrino type, IPNIKN");
    }
  }
  if (f == 0) flabrt("FPINUN", "Not CC or NC interaction, ICNIKN");
  return f;
}

void nunpfi(int /*nunevt*/) {
  Nikncm& k = nikncm;
  const Nuncom& n = nuncom;
  k.npfink = 0;
  int index[8] = {};
  double cumul[8] = {};
  int nc = 0;
  double sum = 0;
  for (int i = 1; i <= 22; ++i) {
    if (n.mfiprt(i) != 1) continue;
    if (nc == 8) flabrt("NUNPFI", "more than 8 open partons");
    sum += n.pdfval(i);
    index[nc] = i;
    cumul[nc++] = sum;
  }
  if (nc == 0) flabrt("NUNPFI", "Something wrong, MFIPRT(1:26)=0");
  const double r = flrndm() * sum;
  for (int c = 0; c < nc; ++c)
    if (cumul[c] > r) {
      k.npfink = static_cast<int>(fpinun(index[c]));
      return;
    }
}

void nunvck(int /*nunevt*/) {
  Nikncm& k = nikncm;
  const auto& p = nuncom.pdfval;
  k.lvcknk = false;
  if (k.npfink == 1 || k.npfink == 2) {
    const int i = k.npfink, iv = 22 + k.npfink;
    k.lvcknk = p(i) == 0 || p(iv) / p(i) > flrndm();
  }
}

void nunpfo(int /*nunevt*/) {
  Nikncm& k = nikncm;
  const Nuncom& n = nuncom;
  if (k.icnikn == 0) {
    k.npfonk = k.npfink;
    return;
  }
  const double r = flrndm();
  const bool low = k.eneink < n.enetpf, cab = r < kCos2c;
  const bool combined = n.irdcid == 5, charm = k.idnikn == 4, dis = k.idnikn == 2 || k.idnikn == 3;
  if (!combined) {
    if (charm && k.npfink == fU) flabrt("NUNPFO", "Illegal flavour u for CHM");
    if (charm && k.npfink == fUb) flabrt("NUNPFO", "Illegal flavour ubar for CHM");
    if (!charm && k.npfink == fC) flabrt("NUNPFO", "Illegal flavour c for RES+DIS");
    if (!charm && k.npfink == fCb) flabrt("NUNPFO", "Illegal flavour cbar for DIS");
  }
  switch (k.npfink) {
  case fU: k.npfonk = (low || cab) ? fD : fS; break;
  case fUb: k.npfonk = (low || cab) ? fDb : fSb; break;
  case fC: k.npfonk = low ? fD : (cab ? fS : fD); break;
  case fCb: k.npfonk = low ? fDb : (cab ? fSb : fDb); break;
  case fD:
  case fS:
  case fDb:
  case fSb: {
    const bool anti = k.npfink > 6;
    const int light = anti ? fUb : fU, heavy = anti ? fCb : fC;
    if (combined) {
      const bool from_d = k.npfink == fD || k.npfink == fDb;
      k.npfonk = from_d ? (cab ? light : heavy) : (cab ? heavy : light);
    } else if (dis) {
      k.npfonk = light;
    } else if (charm) {
      k.npfonk = heavy;
    }
    break;
  }
  default: break;
  }
}

void nunhqk(int /*nunevt*/) {
  static double v = 0;
  const Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  const auto light = [&k](bool nc_proton) {
    if (k.iwrsds == 0 || k.iwrsds == 2) return k.w2mnnk;
    if (k.iwrsds == 1) return std::max(k.wrsdsl, std::sqrt(k.w2mnnk));
    rt::write(iounit::lunerr, "(A)",
              nc_proton ? " NUNHQK :OPTION NOT YET IMPLEMENTED"
                        : " NUNHQK: OPTION NOT YET IMPLEMENTED");
    return k.w2mnnk;
  };
  const bool proton = k.ktnikn == kP, neutron = k.ktnikn == kN;
  const int from = k.npfink, to = k.npfonk;
  if (k.icnikn == 0) {
    if (!proton && !neutron) flabrt("NUNHQK", "Not allowed nu-N option, NC");
    if (to == fS || to == fSb)
      v = am(kLam) + am(proton ? kKp : kK0) + 0.02;
    else if (to == fC || to == fCb)
      v = am(kLamc) + am(proton ? kAD0 : kDm) + 0.06;
    else
      v = light(proton);
  } else if ((proton || neutron) && (k.isnikn == -1 || k.isnikn == 1)) {
    const bool nu = k.isnikn == -1;
    const auto is = [from, to](int a, int b) { return from == a && to == b; };
    const int nucleon = proton ? kP : kN;
    if (nu) {
      const int pic = proton ? kPip : kPi0, kc = proton ? kKp : kK0;
      if (is(fD, fU) || is(fUb, fDb))
        v = light(false);
      else if (is(fD, fC) || is(fCb, fDb))
        v = am(kLamc) + am(pic) + 0.06;
      else if (is(fUb, fSb) || is(fS, fU))
        v = am(nucleon) + am(kKp) + 0.02;
      else if (is(fS, fC) || is(fCb, fSb))
        v = am(kLamc) + am(kc) + 0.06;
      else
        flabrt("NUNHQK", proton ? "Illegal quark transfer nu-p" : "Illegal quark transfer nu-n");
    } else {
      const int pi = proton ? kPi0 : kPim, dm = proton ? kAD0 : kDm;
      if (is(fU, fD) || is(fDb, fUb))
        v = light(false);
      else if (is(fU, fS) || is(fSb, fUb))
        v = am(kLam) + am(pi) + 0.02;
      else if (is(fDb, fCb) || is(fC, fD))
        v = am(kN) + am(dm) + 0.06;
      else if (is(fSb, fCb) || is(fC, fS))
        v = am(kLam) + am(dm) + 0.06;
      else
        flabrt("NUNHQK", proton ? "Illegal quark transfer nub-p" : "Illegal quark transfer nub-n");
    }
  }
  n.w2mnhq = std::abs(v - k.w2mnnk) <= 1e-30 ? k.w2mnnk : v * v;
}

void nunptm(int /*nunevt*/) {
  Nikncm& k = nikncm;
  for (int n = 0;; ++n) {
    if (n == 1000000) flabrt("NUNPTM", "no transverse momentum accepted in 1000000 trials");
    k.trpmnk = 2 * flrndm();
    const double t = k.trpmnk / 0.6;
    const double h = 2.331643981597124 * t * std::exp(-t * t);
    if (flrndm() <= h) return;
  }
}

double fvfnun(int /*nunevt*/) {
  const Nikncm& k = nikncm;
  const auto& p = nuncom.pdfval;
  const bool other = k.icnikn == 1 && k.ktnikn != kP && k.ktnikn != kN;
  const bool swap = k.icnikn == 1 && k.ktnikn == kN;
  if (k.npfink != 1 && k.npfink != 2) {
    if (k.lvcknk) flabrt("FVFNUN", "Not allowed valence quark");
    return 1;
  }
  if (other) return 0;
  int i = k.npfink;
  if (swap) i = 3 - i;
  const double den = p(i), ratio = den > 1e-30 ? p(22 + i) / den : -1;
  if (k.lvcknk) return ratio < 0 ? 1 : ratio;
  return ratio < 0 ? 0 : 1 - ratio;
}

} // namespace voran
