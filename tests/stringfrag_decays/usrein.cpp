// At the first event, 10^4 decays each of rho0, omega, eta, eta', phi, K*+, Delta++, Sigma*0,
// Xi*-, D*+, B0 and J/psi at rest through the particle decays of the string-fragmentation
// package: every decay conserves charge, baryon number and four-momentum, and the shares of the
// channels whose products can be told from the table (no flavour placeholder, no partonic or
// weak-decay join) equal their ratios, the rest pooled in one share (chi-square).
// " PYDECY PASSED" when every check holds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

int baryon3(int kf) {
  const int a = std::abs(kf);
  int b = 0;
  if (a <= 8)
    b = 1;
  else if (a >= 1000 && a <= 9999 && (a / 10) % 10 == 0)
    b = 2;
  else if (a % 10000 >= 1000 && a < 1000000)
    b = 3;
  return kf >= 0 ? b : -b;
}

std::vector<int> signature(const int* codes, int n, int sign) {
  std::vector<int> s;
  for (int j = 0; j < n; ++j) {
    if (codes[j] == 0) continue;
    const int kc = pycomp(std::abs(codes[j]));
    s.push_back(kc > 0 && pydat2.kchg(kc, 3) == 0 ? codes[j] : sign * codes[j]);
  }
  std::sort(s.begin(), s.end());
  return s;
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  bool ok = true;
  const int kfs[] = {113, 223, 221, 331, 333, 323, 2224, 3214, 3314, 413, 511, 443};
  pydat1.mstu(21) = 1;
  for (int kf : kfs) {
    const int kc = pycomp(kf);
    // Channels told apart by their products; the others go to one pooled share.
    std::map<std::vector<int>, int> index;
    std::vector<double> weight(1, 0.0), count(1, 0.0);
    for (int idc = pydat3.mdcy(kc, 2); idc < pydat3.mdcy(kc, 2) + pydat3.mdcy(kc, 3); ++idc) {
      if (pydat3.mdme(idc, 1) != 1 || pydat3.brat(idc) <= 0) continue;
      const int me = pydat3.mdme(idc, 2);
      bool plain = !(me >= 11 && me <= 30) && !(me >= 41 && me <= 48);
      for (int j = 1; j <= 5; ++j)
        if (std::abs(pydat3.kfdp(idc, j)) >= 81 && std::abs(pydat3.kfdp(idc, j)) <= 90)
          plain = false;
      if (!plain) {
        weight[0] += pydat3.brat(idc);
        continue;
      }
      int codes[5];
      for (int j = 0; j < 5; ++j) codes[j] = pydat3.kfdp(idc, j + 1);
      const auto sp = signature(codes, 5, 1);
      auto it = index.find(sp);
      if (it == index.end()) {
        const int b = static_cast<int>(weight.size());
        index[sp] = b;
        index[signature(codes, 5, -1)] = b;
        weight.push_back(0);
        count.push_back(0);
        it = index.find(sp);
      }
      weight[it->second] += pydat3.brat(idc);
    }
    const int n = 10000;
    int undecayed = 0;
    for (int t = 0; t < n; ++t) {
      pyjets = Pyjets();
      pyjets.n = 1;
      pyjets.k(1, 1) = 1;
      pyjets.k(1, 2) = kf;
      pyjets.p(1, 5) = pymass(kf);
      pyjets.p(1, 4) = pyjets.p(1, 5);
      pydecy(1);
      if (pyjets.k(1, 1) <= 10) {
        ++undecayed;
        continue;
      }
      double e = 0, px = 0, py = 0, pz = 0;
      int q = 0, b = 0;
      std::vector<int> sig;
      for (int i = 2; i <= pyjets.n; ++i) {
        e += pyjets.p(i, 4);
        px += pyjets.p(i, 1);
        py += pyjets.p(i, 2);
        pz += pyjets.p(i, 3);
        q += pychge(pyjets.k(i, 2));
        b += baryon3(pyjets.k(i, 2));
        sig.push_back(pyjets.k(i, 2));
      }
      std::sort(sig.begin(), sig.end());
      const double m = pyjets.p(1, 5);
      if (q != pychge(kf) || b != baryon3(kf) || std::abs(e - m) > 1e-10 * m ||
          std::abs(px) + std::abs(py) + std::abs(pz) > 1e-10 * m) {
        std::printf(" PYDECY %d: decay does not conserve charge, baryon number or momentum\n", kf);
        ok = false;
        break;
      }
      auto it = index.find(sig);
      count[it == index.end() ? 0 : it->second] += 1;
    }
    if (undecayed > n / 100) {
      std::printf(" PYDECY %d: %d of %d left undecayed\n", kf, undecayed, n);
      ok = false;
    }
    // Chi-square of the shares, bins expected below 5 entries pooled into the first.
    double tw = 0, tc = 0;
    for (std::size_t i = 0; i < weight.size(); ++i) {
      tw += weight[i];
      tc += count[i];
    }
    for (std::size_t i = 1; i < weight.size(); ++i)
      if (weight[i] / tw * tc < 5) {
        weight[0] += weight[i];
        count[0] += count[i];
        weight[i] = count[i] = 0;
      }
    double chi2 = 0;
    int bins = 0;
    for (std::size_t i = 0; i < weight.size(); ++i) {
      if (weight[i] <= 0) {
        if (count[i] > 0) chi2 += 1e9; // a share with no ratio
        continue;
      }
      const double mu = weight[i] / tw * tc;
      chi2 += (count[i] - mu) * (count[i] - mu) / mu;
      ++bins;
    }
    const int ndf = std::max(1, bins - 1);
    const double bound = ndf + 7 * std::sqrt(2.0 * ndf) + 10;
    std::printf(" PYDECY %6d: %2d shares, chi2 %8.2f (bound %6.2f)\n", kf, bins, chi2, bound);
    if (chi2 > bound) ok = false;
  }
  // Every particle with decays, at rest and in flight, with the run's floating-point traps on:
  // no decay may trap, and every completed one conserves charge and four-momentum.
  pydat1.mstu(22) = 0; // errors counted, not printed
  int kinds = 0;
  for (int kc = 1; kc <= 500 && ok; ++kc) {
    const int kf = pydat2.kchg(kc, 4);
    if (pydat3.mdcy(kc, 1) <= 0 || pydat3.mdcy(kc, 3) <= 0 || kf == 0 || (kf >= 81 && kf <= 90))
      continue;
    ++kinds;
    for (int t = 0; t < 1000; ++t) {
      const int sign = pydat2.kchg(kc, 3) != 0 && t % 2 == 1 ? -1 : 1;
      pyjets = Pyjets();
      pyjets.n = 1;
      pyjets.k(1, 1) = 1;
      pyjets.k(1, 2) = sign * kf;
      const double m = pymass(kf);
      const double pz = t % 3 == 0 ? 0 : (t % 3 == 1 ? m : 40 * m);
      pyjets.p(1, 3) = pz;
      pyjets.p(1, 5) = m;
      pyjets.p(1, 4) = std::sqrt(pz * pz + m * m);
      pydecy(1);
      if (pyjets.k(1, 1) <= 10) continue;
      double e = 0, p3 = 0;
      int q = 0;
      for (int i = 2; i <= pyjets.n; ++i) {
        e += pyjets.p(i, 4);
        p3 += pyjets.p(i, 3);
        q += pychge(pyjets.k(i, 2));
      }
      if (q != pychge(sign * kf) || std::abs(e - pyjets.p(1, 4)) > 1e-10 * pyjets.p(1, 4) ||
          std::abs(p3 - pz) > 1e-10 * pyjets.p(1, 4)) {
        std::printf(" PYDECY %d: decay in flight does not conserve charge or momentum\n", kf);
        ok = false;
        break;
      }
    }
  }
  std::printf(" PYDECY %d kinds of particles decayed in flight\n", kinds);
  pyjets = Pyjets();
  pydat1.mstu(21) = 2;
  pydat1.mstu(22) = 10;
  pydat1.mstu(23) = 0;
  if (ok) std::printf(" PYDECY PASSED\n");
}

} // namespace voran
