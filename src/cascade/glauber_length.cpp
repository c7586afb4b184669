// Glauber length of a fast hadron entering the cascade nucleus: the path over which its first
// inelastic collision goes on striking further nucleons, the momentum times the mean elastic
// slope on protons and neutrons (a coherence length ħc p B), switched on smoothly between 1
// and 2.5 GeV/c; and its extension by the distance from the entry point of a trial trajectory
// to the nuclear surface.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/entry_services.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/chnglb.hpp"
#include "records/currpt.hpp"
#include "records/ncsfta.hpp"
#include "records/nucge.hpp"
#include "records/nucsfx.hpp"
#include "records/part.hpp"

namespace voran {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Elastic slope (GeV^-2) from the optical theorem; 0 without an elastic cross section.
double optical_slope(double sigt, double sigi, double rho) {
  const double sige = sigt - sigi;
  if (!(sige > 0)) return 0;
  return (1 + rho * rho) * sigt * sigt / sige / 19.57235639143533;
}
} // namespace

double gllngt(int kproj, double pproj, double& bslohp, double& curvhp, double& rhofhp,
              double& bslohn, double& curvhn, double& rhofhn) {
  if (!(pproj >= 1)) return 0;
  const double smthfc = pproj >= 2.5 ? 1.0 : (1 + std::sin((pproj - 1.75) * kPi / 1.5)) / 2;
  int ip;
  if (kproj == 7) {
    ip = 23;
  } else {
    const int kp = part.kptoip(kproj);
    const int f = part.iptype(kp);
    if (f == 0 || f > 10) return 0;
    if (f >= 6)
      ip = part.ibar(kproj) >= 0 ? 1 : 2;
    else
      ip = kp;
  }
  bslcrv(ip, 1, pproj, bslohp, curvhp, rhofhp);
  const double sigthp = shptot(ip, pproj), sigihp = shpine(ip, pproj);
  bslcrv(ip, 8, pproj, bslohn, curvhn, rhofhn);
  const double sigthn = shntot(ip, pproj), sigihn = shnine(ip, pproj);
  const double bslehp = optical_slope(sigthp, sigihp, rhofhp);
  const double bslehn = optical_slope(sigthn, sigihn, rhofhn);
  const double fc = chnglb.fcglau;
  double length = std::abs(fc) * smthfc * 0.197327053 * pproj * (bslehp + bslehn) / 2;
  if (fc < 0) {
    double g;
    flnrrn(g);
    length *= 1 + std::abs(g);
  }
  return length;
}

void glaadj(double& gllncr) {
  if (nucge3.ievpre == -1) pstfdm(gllncr);
  const auto& x = nucsfx;
  const double rc = x.rcursf;
  const double uscaxc = x.xcursf * x.ucursf + x.ycursf * x.vcursf + x.zcursf * x.wcursf;
  if (!(uscaxc < 0)) flabrt("GLAADJ", "OUTGOING");
  const int s = currpt.iptcur;
  const double rtargt = std::min(rc, pool_double(ncsfta.isfrat(s) + ncsfta.mrsfbn(s)));
  const double helpsq = rtargt * rtargt - rc * rc;
  const double deltsq = uscaxc * uscaxc + helpsq;
  const double d = deltsq > 0 ? -helpsq / (std::sqrt(deltsq) - uscaxc) : -uscaxc;
  gllncr += d;
}

} // namespace voran
