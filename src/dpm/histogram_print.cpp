// Printed tables of the generator's histograms with optional line-printer previews: a step graph
// of each histogram, or one scatter plot of all of them together.
#include <array>
#include <cmath>
#include <string_view>

#include "dpm/dpm_events.hpp"
#include "dpm/histograms.hpp"
#include "records/dthis.hpp"
#include "records/dtqvza.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr std::array<std::string_view, 9> cnorm_text = {
    "no further normalization",
    "per event and bin width",
    "per entry1 and bin width",
    "per bin entry",
    "per event and \"bin width\" x1^2...x2^2",
    "per event and \"log. bin width\" ln x1..ln x2",
    "per event",
    "per bin entry1",
    "per entry2 and bin width"};

// Step curve of the current histogram and the points of the combined plot.
struct PrintState {
  std::array<int, 6> idx1{}, idx{};
  std::array<double, 500> xx{}, yy{};
  std::array<std::array<double, 250>, 6> xx1{}, yy1{}; // [histogram][bin]
};
PrintState ps;

} // namespace

void dt_outhgr(int i1, int i2, int i3, int i4, int i5, int i6, std::string_view chead, int ihead,
               int nevts, double fac, int ilogy, int inorm, int nmode) {
  const Dthis1& h = dthis1;
  const bool out = dtqvza.lpri > 4;
  const int lout = dtqvza.lout;
  const int mode = std::abs(nmode);
  ps.idx1 = {i1, i2, i3, i4, i5, i6};
  if (mode == 2)
    for (int n = 0; n < 6; ++n) {
      ps.xx1[n].fill(0.0);
      ps.yy1[n].fill(0.0);
    }
  const rt::FixedString<72> head(chead);
  if (out) rt::write(lout, "(/,1X,A,I3,/,1X,A)", head, ihead, std::string(70, '='));

  int nsel = 0;
  for (int hid : ps.idx1) {
    if (hid < 1 || hid > h.ihisl) continue;
    if (h.dentry(1, hid) < 1.0) {
      if (out)
        rt::write(lout,
                  "(/,1X,'OUTHGR:   warning!  no entries in',' histogram ',I3,/,21X,"
                  "'underflows:',F10.0,'   overflows:  ',F10.0)",
                  hid, h.underf(hid), h.overf(hid));
      continue;
    }
    ps.idx[nsel++] = hid;
  }
  if (nsel == 0) {
    if (out) rt::write(lout, "(/,1X,'OUTHGR:   warning!  histogram indices not valid')");
    return;
  }
  const bool per_event = inorm == 1 || inorm == 4 || inorm == 5 || inorm == 6;
  if ((fac == 0.0 && inorm != 0) || (nevts <= 0 && per_event) || inorm < 0 || inorm > 8) {
    if (out)
      rt::write(lout,
                "(/,1X,'OUTHGR:   warning!  normalization request not ','valid',/,21X,"
                "'NEVTS = ',I7,4X,'INORM = ',I2,4X,'FAC = ',E11.4)",
                nevts, inorm, fac);
    return;
  }
  if (out) rt::write(lout, "(/,1X,'number of events:',I8)", nevts);

  for (int n = 0; n < nsel; ++n) {
    const int hid = ps.idx[n];
    const int nb = h.ibins(hid);
    const int type = h.iswi(hid);
    const bool logx = type == 3 || type == 4;
    if (out) {
      const double lo = logx ? std::pow(10.0, h.hist(1, hid, 1)) : h.hist(1, hid, 1);
      const double hi = logx ? std::pow(10.0, h.hist(1, hid, nb + 1)) : h.hist(1, hid, nb + 1);
      rt::write(lout,
                logx ? "(/,1X,'histo.',I4,', logar. binning from',2X,E10.4,' to',2X,E10.4,',',2X,"
                       "I3,' bins')"
                     : "(/,1X,'histo.',I4,', linear binning from',2X,E10.4,' to',2X,E10.4,',',2X,"
                       "I3,' bins')",
                hid, lo, hi, nb);
      if (type == 2 || type == 4) rt::write(lout, "(1X,'user defined bin structure')");
      rt::write(lout, "(13X,'entries:',2F9.0,' underfl.:',F8.0,' overfl.:',F8.0)", h.dentry(1, hid),
                h.dentry(2, hid), h.underf(hid), h.overf(hid));
      const rt::FixedString<43> label(cnorm_text[inorm]);
      rt::write(lout, "(1X,'normalization: ',A,/)", label);
    }
    for (int k = 1; k <= nb; ++k) {
      double xlow = 0, xhi = 0, xmean = 0, ymean = 0, yerr = 0;
      dt_getbin(hid, k, nevts, inorm, xlow, xhi, xmean, ymean, yerr);
      ymean *= fac;
      yerr *= fac;
      if (out) {
        rt::write(lout, "(1X,5E11.3)", xlow, xmean, ymean, yerr, h.hist(2, hid, k));
        rt::write(lout, "(1X,5E11.3)", xhi, xmean, ymean, yerr, h.hist(2, hid, k));
      }
      ps.xx[2 * k - 2] = h.hist(1, hid, k);
      ps.xx[2 * k - 1] = h.hist(1, hid, k + 1);
      ps.yy[2 * k - 2] = ps.yy[2 * k - 1] = ymean;
      // On a logarithmic axis a mean without a logarithm (negative weights) sits at the lower
      // edge of its bin.
      ps.xx1[n][k - 1] = !logx ? xmean : (xmean > 0.0 ? std::log10(xmean) : h.hist(1, hid, k));
      ps.yy1[n][k - 1] = ymean;
    }
    if (mode == 1) {
      if (out) rt::write(lout, "(/,1X,'Preview:')");
      if (ilogy == 1)
        dt_xglogy(2 * nb, 1, ps.xx.data(), ps.yy.data(), ps.yy.data());
      else
        dt_xgraph(2 * nb, 1, ps.xx.data(), ps.yy.data(), ps.yy.data());
    }
  }

  if (mode != 2) return;
  if (out) rt::write(lout, "(/,1X,'Preview:')");
  const int h1 = ps.idx[0];
  const double x0 = h.hist(1, h1, 1);
  const double dx = std::abs(h.hist(1, h1, 2) - h.hist(1, h1, 1));
  double ylow = 1.0e8, yhi = -1.0e8;
  for (const auto& c : ps.yy1)
    for (double v : c) {
      if (v < ylow && (ilogy != 1 || v > 0.0)) ylow = v;
      if (v > yhi) yhi = v;
    }
  double dy = (yhi - ylow) / 100.0;
  if (dy <= 0.0) {
    if (out)
      rt::write(lout, "(1X,'OUTHGR:   warning! zero bin width for histograms ',6I4,': ',2E12.4)",
                std::span<const int>(ps.idx), ylow, yhi);
    return;
  }
  if (ilogy == 1) {
    ylow = std::log10(ylow);
    dy = (std::log10(yhi) - ylow) / 100.0;
    for (auto& c : ps.yy1)
      for (double& v : c) v = v > 0.0 ? std::log10(v) : ylow;
  }
  dt_srplot(&ps.xx1[0][0], &ps.yy1[0][0], 1500, 250, 6, x0, dx, ylow, dy);
}

} // namespace voran
