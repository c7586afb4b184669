// Choice of the process type of a photon/hadron event by the partial cross sections of the
// processes switched on for the particle combination, with per-combination statistics.
#include "photohadron/cross_sections.hpp"
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocsec.hpp"
#include "records/podebg.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/poprcs.hpp"
#include "records/powght.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {
struct SamproState {
  rt::Vec<double, 4> calls{};
  rt::Vec<double, 4> ecmsum{};
  rt::Vec<double, 4> sigsum{};
  rt::FArray<double, rt::Dim{1, 8}, rt::Dim{1, 4}> pro{};
  // Working values of the last choice.
  rt::Vec<double, 8> xprob{};
  double xi = 0;
  double signdr = 0;
  rt::Vec<double, 2> sigsdi{};
  double sigddi = 0;
  double sighr = 0;
  double sighd = 0;
};
SamproState sp;

void print_statistics() {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4 && podebg.ideb(11) >= 0;
  const bool minbias = pomdls.iswmdl(2) != 0;
  const int kmax = minbias ? 4 : 1;
  for (int k = 1; k <= kmax; ++k) {
    if (sp.calls(k) <= 0.5) continue;
    // In place: the mean energy, and the cross section per choice over the number of choices, so
    // that a count times it is the cross section of what was counted.
    sp.ecmsum(k) /= sp.calls(k);
    sp.sigsum(k) /= sp.calls(k) * sp.calls(k);
    if (!talk) continue;
    rt::write(lo, "(/1X,A,A,I4,1PE12.3)", "WKT_SAMPRO: internal process statistics ", "(IP,<Ecm>)",
              k, sp.ecmsum(k));
    rt::write(lo, "(1X,A)", std::string(39, '-'));
    rt::write(lo, "(8X,A)", "        process      sampled    cross section");
    const char* fmt = "(5X,A17,F12.0,5X,1PE12.3)";
    rt::write(lo, fmt, "all processes", sp.calls(k), sp.calls(k) * sp.sigsum(k));
    if (minbias) {
      static const char* const labels[8] = {
          "nondif.inelastic", "elastic",          "vmeson production", "double pomeron",
          "single diffr.(1)", "single diffr.(2)", "double diffract.",  "direct processes"};
      for (int j = 1; j <= 8; ++j)
        rt::write(lo, fmt, labels[j - 1], sp.pro(j, k), sp.pro(j, k) * sp.sigsum(k));
    } else {
      rt::write(lo, fmt, "double resolved", sp.pro(1, k), sp.pro(1, k) * sp.sigsum(k));
      rt::write(lo, fmt, "single res + dir", sp.pro(8, k), sp.pro(8, k) * sp.sigsum(k));
    }
  }
}
} // namespace

void wkt_sampro(int ip, int ifp1, int ifp2, double ecm, double pvir1, double pvir2, double sprob,
                int& iproc) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int deb = podebg.ideb(11);
  if (talk && deb >= 15)
    rt::write(lo, "(/1X,A,/5X,I3,2I7,1P4E12.4)",
              "WKT_SAMPRO: called with IP,IFP1/2,ECM,PVIR1/2,SPROB", ip, ifp1, ifp2, ecm, pvir1,
              pvir2, sprob);
  if (iproc == -1) {
    sp.pro = {};
    sp.calls = {};
    sp.sigsum = {};
    sp.ecmsum = {};
    return;
  }
  if (iproc == -2) {
    print_statistics();
    return;
  }
  if (iproc < 0) return;

  wkt_csint(ip, ifp1, ifp2, -1, -1, ecm, pvir1, pvir2);
  if (ip == 1 && (sprob > 1.0 || sprob < 0.0) && talk) {
    rt::write(lo, "(/1X,A)", "WKT_SAMPRO: inconsistent gap survival probability");
    rt::write(lo, "(1X,A,I8,I3,2I7,1P4E11.3)", "EVENT,IP,IFP1/2,ECM,PVIR1/2,SPROB:", podebg.kevent,
              ip, ifp1, ifp2, ecm, pvir1, pvir2, sprob);
  }
  if (pomdls.iswmdl(1) != 3) {
    if (talk) rt::write(lo, "(1X,A,I4)", "WKT_SAMPRO:ERROR: unsupported model", pomdls.iswmdl(1));
    wkt_abort();
  }

  const auto& c = pocsec;
  const auto& on = poprcs.ipron;
  auto& xp = sp.xprob;
  const bool minbias = pomdls.iswmdl(2) != 0;
  if (minbias) {
    sp.sigsdi(1) = c.siglsd(1) + c.sighsd(1);
    sp.sigsdi(2) = c.siglsd(2) + c.sighsd(2);
    sp.sigddi = c.sigldd + c.sighdd;
    sp.signdr =
        c.sigine - c.sigvm(0, 0) - c.sigcdf(0) - c.sigdir - sp.sigsdi(1) - sp.sigsdi(2) - sp.sigddi;
    const double part[8] = {sp.signdr,    c.sigela,     c.sigvm(0, 0), c.sigcdf(0),
                            sp.sigsdi(1), sp.sigsdi(2), sp.sigddi,     c.sigdir};
    xp(1) = part[0] * sprob * on(1, ip);
    for (int j = 2; j <= 7; ++j) xp(j) = xp(j - 1) + part[j - 1] * sprob * on(j, ip);
    // The direct processes have no rapidity gap to survive.
    xp(8) = xp(7) + part[7] * on(8, ip);
  } else {
    sp.sighr = on(1, ip) == 1 ? c.sighar : 0.0;
    sp.sighd = on(8, ip) == 1 ? c.sigdir : 0.0;
    const double s = sp.sighr + sp.sighd;
    if (s > 0.0) {
      for (int j = 1; j <= 7; ++j) xp(j) = sp.sighr / s;
      xp(8) = sp.sighd / s + xp(1);
    } else {
      xp = {};
    }
  }
  if (deb >= 15 && talk) {
    rt::write(lo, "(1X,A,I3)", "WKT_SAMPRO: partial cross sections for IP", ip);
    rt::write(lo, "(5X,I3,1PE12.4)", 1, xp(1));
    for (int j = 2; j <= 8; ++j) rt::write(lo, "(5X,I3,1PE12.4)", j, xp(j) - xp(j - 1));
  }
  if (xp(8) < 1e-20) {
    if (deb > 1 && talk) {
      rt::write(lo, "(1X,A,A)",
                "WKT_SAMPRO:ERROR: ", "activated processes have vanishing cross section sum");
      rt::write(lo, "(10X,A,I3,1P2E12.4)", "IP,ECM,SIG_sum:", ip, ecm, xp(8));
    }
    iproc = 0;
    return;
  }
  sp.xi = dt_rndm(0.0) * xp(8);
  iproc = 8;
  for (int j = 1; j <= 8; ++j) {
    if (sp.xi <= xp(j)) {
      iproc = j;
      break;
    }
  }
  sp.calls(ip) += 1.0;
  sp.ecmsum(ip) += ecm;
  sp.pro(iproc, ip) += 1.0;
  sp.sigsum(ip) += minbias ? xp(8) : powght.siggen(3);
  if (talk && deb >= 5)
    rt::write(lo, "(1X,A,I3,I12,I4)", "WKT_SAMPRO: IP,CALL,PROC-ID", ip,
              static_cast<int>(sp.calls(ip) + 0.1), iproc);
}

} // namespace voran
