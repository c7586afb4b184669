// The interactions of a 1 GeV electron shower in lead (deck tests/decks/shower_lead_electrons),
// seen through the user dump right after each shower interaction, when its products are in
// genstk. At the end of the run:
//  - the shower multiplied: bremsstrahlung, Moller and Bhabha scattering, annihilation in flight
//    and at rest and photoelectric absorption were all dumped;
//  - every annihilation at rest left two photons of 0.51099906 MeV each, back to back;
//  - every annihilation in flight left two photons;
//  - photoelectric absorption in lead emitted K X-rays: photons between the lowest K line of
//    lead (about 72.8 keV) and its K edge (88.0 keV), at no more than eight distinct energies
//    (the K lines of the fluorescence data) and at least two (the K-alpha doublet).
#include <cmath>
#include <cstdio>
#include <set>

#include "records/genstk.hpp"
#include "user/mgdraw.hpp"
#include "user/user_hooks.hpp"

namespace voran {
namespace {

constexpr double kElectronMass = 0.00051099906; // GeV

long n_brems = 0, n_moller = 0, n_bhabha = 0, n_flight = 0, n_rest = 0, n_photo = 0;
long bad_rest = 0;   // annihilations at rest not leaving two back-to-back 511 keV photons
long bad_flight = 0; // annihilations in flight not leaving two photons
long k_xrays = 0;    // photoelectric photons in the K X-ray window of lead
std::set<double> k_lines;

int photons(double* e, double* u, double* v, double* w, int room) {
  int n = 0;
  for (int i = 1; i <= genstk.np; ++i) {
    if (genstk.kpart(i) != 7) continue;
    if (n < room) {
      e[n] = genstk.tki(i);
      u[n] = genstk.cxr(i);
      v[n] = genstk.cyr(i);
      w[n] = genstk.czr(i);
    }
    ++n;
  }
  return n;
}

} // namespace

void usdraw(const int& icode, const int& /*mreg*/, const double& /*xsco*/, const double& /*ysco*/,
            const double& /*zsco*/) {
  double e[4], u[4], v[4], w[4];
  switch (icode) {
  case 208: ++n_brems; break;
  case 210: ++n_moller; break;
  case 212: ++n_bhabha; break;
  case 214:
    ++n_flight;
    if (photons(e, u, v, w, 4) != 2) ++bad_flight;
    break;
  case 215: {
    ++n_rest;
    const bool two = photons(e, u, v, w, 4) == 2;
    const bool ok = two && std::abs(e[0] - kElectronMass) < 1e-12 &&
                    std::abs(e[1] - kElectronMass) < 1e-12 &&
                    std::abs(u[0] * u[1] + v[0] * v[1] + w[0] * w[1] + 1) < 1e-9;
    if (!ok) ++bad_rest;
    break;
  }
  case 221: {
    ++n_photo;
    const int n = photons(e, u, v, w, 4);
    for (int i = 0; i < n && i < 4; ++i)
      if (e[i] > 72.0e-6 && e[i] < 88.01e-6) {
        ++k_xrays;
        k_lines.insert(e[i]);
      }
    break;
  }
  default: break;
  }
}

void ftelos() {
  bool ok = true;
  auto check = [&ok](bool good, const char* what) {
    std::printf(" LEAD-CHECK %-52s %s\n", what, good ? "ok" : "FAILED");
    ok = ok && good;
  };
  std::printf(" LEAD-CHECK bremsstrahlung %ld, Moller %ld, Bhabha %ld\n", n_brems, n_moller,
              n_bhabha);
  std::printf(" LEAD-CHECK annihilations in flight %ld, at rest %ld, photoelectric %ld\n", n_flight,
              n_rest, n_photo);
  std::printf(" LEAD-CHECK K X-rays %ld at %zu distinct energies\n", k_xrays, k_lines.size());
  check(n_brems > 0 && n_moller > 0 && n_bhabha > 0, "bremsstrahlung, Moller and Bhabha dumped");
  check(n_flight > 0 && n_rest > 0, "annihilation in flight and at rest dumped");
  check(bad_rest == 0, "every annihilation at rest two back-to-back 511 keV photons");
  check(bad_flight == 0, "every annihilation in flight two photons");
  check(k_xrays > 0 && k_lines.size() >= 2 && k_lines.size() <= 8,
        "photoelectric absorption emits lead K X-rays at the K lines");
  if (ok) std::printf(" LEAD-CHECK PASSED\n");
}

} // namespace voran
