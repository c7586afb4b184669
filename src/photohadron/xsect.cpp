// Cross sections of a particle combination at one energy: the eikonal amplitudes integrated
// over impact parameter give the total, elastic, quasi-elastic, diffractive, central and
// single-cut cross sections and the slopes; diffraction can be moved towards the diffraction
// formula; the non-diffractive cross section is what remains of the inelastic one.
#include <algorithm>
#include <string>

#include "photohadron/cross_sections.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocons.hpp"
#include "records/pocsec.hpp"
#include "records/podebg.hpp"
#include "records/pogaup.hpp"
#include "records/pogcms.hpp"
#include "records/poinou.hpp"
#include "records/point4.hpp"
#include "records/pomdls.hpp"
#include "records/posbrn.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
void print_record(int ip) {
  const auto& c = pocsec;
  const auto& g = pogcms;
  const int lo = poinou.lo;
  const int deb = podebg.ideb(57);
  rt::write(lo, "(/1X,A,I3,/1X,A)", "WKT_XSECT: cross sections (mb) for combination", ip,
            std::string(46, '-'));
  rt::write(lo, "(5X,A,E12.3,2E11.3)", "energy,virtualities", g.ecm, g.pvirt(1), g.pvirt(2));
  auto row = [&](const char* label, double v, bool detail) {
    if (!detail || deb >= 7) rt::write(lo, "(5X,A,E12.3)", label, v);
  };
  row("             total ", c.sigtot, false);
  row("    purely elastic ", c.sigela, false);
  row("         inelastic ", c.sigine, false);
  row(" s-diff.particle 1 ", c.siglsd(1) + c.sighsd(1), false);
  row("     low-mass part ", c.siglsd(1), true);
  row("    high-mass part ", c.sighsd(1), true);
  row(" s-diff.particle 2 ", c.siglsd(2) + c.sighsd(2), false);
  row("     low-mass part ", c.siglsd(2), true);
  row("    high-mass part ", c.sighsd(2), true);
  row("       double diff ", c.sigldd + c.sighdd, false);
  row("     low-mass part ", c.sigldd, true);
  row("    high-mass part ", c.sighdd, true);
  row("    double pomeron ", c.sigcdf(0), false);
  row("    purely elastic ", c.sigcdf(1), true);
  row(" excitation part.1 ", c.sigcdf(2), true);
  row(" excitation part.2 ", c.sigcdf(3), true);
  row("   excitation both ", c.sigcdf(4), true);
  row("     elastic slope ", c.sloel, false);
  if (deb < 7) return;
  static rt::FixedString<8> vmesa[5] = {"vmeson", "rho", "omega", "phi", "pi+pi-"};
  static rt::FixedString<8> vmesb[5] = {"vmeson", "rho", "omega", "phi", "pi+pi-"};
  vmesa[1] = g.ifpap(1) == 22 ? rt::FixedString<8>("rho")
                              : rt::FixedString<8>(wkt_pname(g.ifpab(1), 0).sub(1, 8));
  vmesb[1] = g.ifpap(2) == 22 ? rt::FixedString<8>("rho")
                              : rt::FixedString<8>(wkt_pname(g.ifpab(2), 0).sub(1, 8));
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      if (!(c.sigvm(i, j) > 1e-20)) continue;
      rt::write(lo, "(1X,3A)", "q-elastic production of ", vmesa[i], vmesb[j]);
      rt::write(lo, "(10X,A,E12.3)", "cross section ", c.sigvm(i, j));
      rt::write(lo, "(18X,A,E12.3)", "slope ", c.slovm(i, j));
    }
  rt::write(lo, "(5X,A,E12.3)", " vmeson production ", c.sigvm(0, 0));
  rt::write(lo, "(5X,A,E12.3)", "  one-pomeron soft ", c.sig1so);
  rt::write(lo, "(5X,A,E12.3)", "  one-pomeron hard ", c.sig1ha);
  rt::write(lo, "(5X,A,E12.3)", "  pomeron exchange ", c.sigpom);
  rt::write(lo, "(5X,A,E12.3)", "  reggeon exchange ", c.sigreg);
  rt::write(lo, "(5X,A,E12.3)", " hard resolved QCD ", posbrn.dsigh(9).real());
  rt::write(lo, "(5X,A,E12.3/)", "   hard direct QCD ", posbrn.dsigh(15).real());
}

// Adds a correction to a low/high-mass pair in proportion to the low-mass share; without any
// cross section to share it, the whole correction goes into the high-mass part.
void split(double& low, double& high, double total, double del) {
  if (total == 0.0) {
    high += del;
    return;
  }
  const double r = low / total;
  low += del * r;
  high += (1.0 - r) * del;
}
} // namespace

void wkt_xsect(int ip, int ifhard, double ee) {
  auto& g = pogcms;
  auto& c = pocsec;
  const auto& pm = pomdls.parmdl;
  const double etmp = g.ecm;
  if (ee >= 0.0) {
    constexpr double bmax = 10.0;
    double xpnt[96], wght[96];
    const int ngauso = pogaup.ngauso;
    if (ngauso < 0 || ngauso > 96) {
      if (poinou.lpri > 4)
        rt::write(poinou.lo, "(1X,A,I8)", "WKT_XSECT: number of impact-parameter points", ngauso);
      wkt_fatal("WKT_XSECT: more than 96 impact-parameter points");
    }
    g.ecm = ee;
    wkt_gauset(0.0, bmax, ngauso, xpnt, wght);
    c.sigtot = c.sigela = c.sigine = c.signdf = 0.0;
    c.siglsd.fill(0.0);
    c.sighsd.fill(0.0);
    c.sigldd = c.sighdd = 0.0;
    c.sigcdf.fill(0.0);
    c.sig1so = c.sig1ha = 0.0;
    // Vector-meson production with its sums over either index and its slopes: none unless a
    // side is a photon, whatever collision was computed before.
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) c.sigvm(i, j) = 0.0;
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) c.slovm(i, j) = 0.0;
    double slel1 = 0, slel2 = 0;
    double slvm1[5][5] = {}, slvm2[5][5] = {};
    const auto& a = point4;
    for (int n = 0; n < ngauso; ++n) {
      const double b = xpnt[n];
      const double wg = wght[n] * b;
      const double wgb = b * b * wg;
      wkt_eikon(ip, n == 0 ? ifhard : 1, b);
      c.sigtot += a.ampel.real() * wg;
      c.sigela += std::norm(a.ampel) * wg;
      slel1 += a.ampel.real() * wgb;
      slel2 += a.ampel.real() * wg;
      for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
          c.sigvm(i, j) += std::norm(a.ampvm(i, j)) * wg;
          slvm1[i][j] += a.ampvm(i, j).real() * wgb;
          slvm2[i][j] += a.ampvm(i, j).real() * wg;
        }
      for (int k = 1; k <= 2; ++k) {
        c.siglsd(k) += std::norm(a.amlmsd(k)) * wg;
        c.sighsd(k) += a.amhmsd(k).real() * wg;
      }
      c.sigldd += std::norm(a.amlmdd) * wg;
      c.sighdd += a.amhmdd.real() * wg;
      for (int k = 1; k <= 4; ++k) c.sigcdf(k) += a.ampdp(k).real() * wg;
      c.sig1so += a.ampsof.real() * wg;
      c.sig1ha += a.amphar.real() * wg;
    }
    const double fac = 4.0 * pocons.pi2;
    const double facsl = 0.5 / pocons.gev2mb;
    c.sigdir = posbrn.sighd.real();
    c.sigtot *= fac;
    c.sigela *= fac;
    c.sloel = facsl * slel1 / std::max(slel2, 1e-20);
    if (g.ifpap(1) == 22 || g.ifpap(2) == 22) {
      for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
          c.sigvm(i, j) *= fac;
          c.slovm(i, j) = facsl * slvm1[i][j] / std::max(slvm2[i][j], 1e-20);
        }
      for (int i = 1; i <= 4; ++i) {
        c.sigvm(i, 0) = 0.0;
        for (int j = 1; j <= 4; ++j) c.sigvm(i, 0) += c.sigvm(i, j);
      }
      for (int j = 1; j <= 4; ++j) {
        c.sigvm(0, j) = 0.0;
        for (int i = 1; i <= 4; ++i) c.sigvm(0, j) += c.sigvm(i, j);
      }
      c.sigvm(0, 0) = 0.0;
      for (int i = 1; i <= 4; ++i) c.sigvm(0, 0) += c.sigvm(i, 0);
    }
    c.sigine = c.sigtot - c.sigela;
    // Raw central integrals before the factor enter the high-mass subtractions.
    const double cdf1 = c.sigcdf(1), cdf2 = c.sigcdf(2), cdf3 = c.sigcdf(3), cdf4 = c.sigcdf(4);
    for (int k = 1; k <= 4; ++k) c.sigcdf(k) *= fac;
    c.sigcdf(0) = c.sigcdf(1) + c.sigcdf(2) + c.sigcdf(3) + c.sigcdf(4);
    c.siglsd(1) = fac * pm(40) * c.siglsd(1);
    c.sighsd(1) = fac * pm(40) * (c.sighsd(1) - 2.0 * (cdf1 + cdf2));
    c.siglsd(2) = fac * pm(41) * c.siglsd(2);
    c.sighsd(2) = fac * pm(41) * (c.sighsd(2) - 2.0 * (cdf1 + cdf3));
    c.sigldd = fac * pm(42) * c.sigldd;
    c.sighdd = fac * pm(42) * (c.sighdd - 2.0 * (cdf3 + cdf2 + 2.0 * cdf4));
    c.sig1so *= fac;
    c.sig1ha *= fac;

    const int isw30 = pomdls.iswmdl(30);
    if (ip == 1 && isw30 > 0) {
      const double sigsd1 = c.sighsd(1) + c.siglsd(1);
      const double sigsd2 = c.sighsd(2) + c.siglsd(2);
      const double ss = ee * ee;
      const double xi_min = 1.5 / ss;
      const double xi_max = pm(45) * pm(45);
      double sig_sd1 = 0, sig_sd2 = 0, sig_dd = 0;
      wkt_csdiff(g.ifpap(1), g.ifpap(2), ss, xi_min, xi_max, sig_sd1, sig_sd2, sig_dd);
      sig_sd1 *= pm(40);
      sig_sd2 *= pm(41);
      const double del_sd1 = (sig_sd1 - sigsd1) * pm(200);
      const double del_sd2 = (sig_sd2 - sigsd2) * pm(200);
      split(c.siglsd(1), c.sighsd(1), sigsd1, del_sd1);
      split(c.siglsd(2), c.sighsd(2), sigsd2, del_sd2);
      if (isw30 == 1) {
        c.sigldd *= pm(42);
        c.sighdd *= pm(42);
        c.sigcor = del_sd2 + del_sd1 + (c.sigldd + c.sighdd) * (pm(42) - 1.0);
      } else {
        const double sigdd = c.sigldd + c.sighdd;
        sig_dd *= pm(42);
        const double del_dd = sig_dd - sigdd;
        split(c.sigldd, c.sighdd, sigdd, del_dd);
        c.sigcor = del_sd2 + del_sd1 + del_dd;
      }
    } else {
      c.siglsd(1) *= pm(40);
      c.sighsd(1) *= pm(40);
      c.siglsd(2) *= pm(41);
      c.sighsd(2) *= pm(41);
      c.sigldd *= pm(42);
      c.sighdd *= pm(42);
      c.sigcor = (c.siglsd(1) + c.sighsd(1)) * (pm(40) - 1.0) +
                 (c.siglsd(2) + c.sighsd(2)) * (pm(41) - 1.0) +
                 (c.sigldd + c.sighdd) * (pm(42) - 1.0);
    }
    c.signdf = c.sigine - c.sigvm(0, 0) - c.sigcdf(0) - c.sigdir - c.siglsd(1) - c.sighsd(1) -
               c.siglsd(2) - c.sighsd(2) - c.sigldd - c.sighdd;
  }
  if (podebg.ideb(57) >= 5 && poinou.lpri >= 5) print_record(ip);
  g.ecm = etmp;
}

} // namespace voran
