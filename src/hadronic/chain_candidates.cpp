// Candidate hadrons of one quark content, with their prior probabilities: pseudoscalar and
// vector mesons, octet and decuplet baryons, and the mixing of neutral states of one content.
#include "hadronic/chain_steps.hpp"
#include "hadronic/hadron_selection.hpp"
#include "numerics/flabrt.hpp"
#include "particles/ampart.hpp"

namespace voran {

namespace {

// Partner of an octet entry that stands for a sigma-lambda pair of the charmed octet.
int charmed_partner(int o) {
  switch (o) {
  case 137: return 141;
  case 138: return 143;
  case 139: return 144;
  case 149: return 153;
  case 150: return 155;
  case 151: return 156;
  default: return 0;
  }
}

} // namespace

void hdslct(int kq1, int kq2, int kq3, const Inpdat::MesonTable& imps,
            const Inpdat::MesonTable& imve, const Inpdat::BaryonTable& ib08,
            const Inpdat::BaryonTable& ia08, const Inpdat::BaryonTable& ib10,
            const Inpdat::BaryonTable& ia10, double b8, double as, double p1b, double p2m,
            double e2m, double estar, int& nidsel, double* pidsel, double* aidsel, double* atdsel,
            double* pxdsel, double* pydsel, double* pzdsel, int* kidsel) {
  const int first = nidsel + 1;
  auto add = [&](int k, double p) {
    if (nidsel >= Hdslcm::mxdsel) flabrt("HDSLCT", "CANDIDATE LIST OF HDSLCM FULL");
    kidsel[nidsel] = k;
    pidsel[nidsel] = p;
    ++nidsel;
  };
  auto flavour = [](int f) {
    if (f < 1 || f > 6) flabrt("HDSLCT", "FLAVOUR CODE OUTSIDE 1..12");
    return f;
  };
  if (kq3 < 1) {
    // Meson of antiquark flavour i and quark flavour j.
    const int i = flavour(kq1 > 6 ? kq1 - 6 : kq2 - 6);
    const int j = flavour(kq1 > 6 ? kq2 : kq1);
    const double pv = 1.0 - as;
    const int v = imve(i, j);
    if (v == 33) {
      add(33, (1.0 - p2m) * pv);
      add(35, p2m * pv);
    } else {
      add(v, pv);
    }
    const int s = imps(i, j);
    if (s == 23) {
      const double h = p2m * e2m;
      add(23, (1.0 - h) * as);
      add(31, (1.0 - estar) * h * as);
      add(95, estar * h * as);
    } else {
      add(s, as);
    }
  } else {
    const bool anti = kq1 > 6;
    const int sh = anti ? 6 : 0;
    const int i = flavour(kq1 - sh);
    int d = 0;
    index2(flavour(kq2 - sh), flavour(kq3 - sh), d);
    const int o = anti ? ia08(i, d) : ib08(i, d);
    const int t = anti ? ia10(i, d) : ib10(i, d);
    double q = 1.0;
    if (o != 0) {
      const double p = b8;
      if (o == (anti ? 100 : 22)) {
        add(o, p - p1b * p);
        add(anti ? 18 : 17, p1b * p);
      } else if (const int partner = charmed_partner(o); partner != 0 && (anti == (o >= 149))) {
        add(o, p - (1.0 - p1b) * p);
        add(partner, (1.0 - p1b) * p);
      } else {
        add(o, p);
      }
      q = 1.0 - b8;
    }
    if (t == (anti ? 111 : 105)) {
      add(t, q - p1b * q);
      add(anti ? 212 : 211, p1b * q);
    } else {
      add(t, q);
    }
  }
  for (int n = first; n <= nidsel; ++n) {
    aidsel[n - 1] = ampart(kidsel[n - 1], 3);
    atdsel[n - 1] = aidsel[n - 1];
    pxdsel[n - 1] = 0.0;
    pydsel[n - 1] = 0.0;
    pzdsel[n - 1] = 0.0;
  }
}

} // namespace voran
