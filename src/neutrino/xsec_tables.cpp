#include "neutrino/xsec_tables.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/interpolation.hpp"
#include "numerics/oauxfi.hpp"
#include "records/iounit.hpp"
#include "records/nikncm.hpp"
#include "records/nuxsnc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;
using iounit::lunrdb;

constexpr double kPositive = 5e-16; // file values not above this are taken as zero

// One table of the record: values, per-row grid, threshold and last index.
struct Table {
  double* xs; // (0:160, 2, nflav)
  int nflav;
  double *e0, *a0, *da;
  int *me, *ne;
  double& value(int i, int it, int jf) const {
    return xs[(static_cast<long>(jf - 1) * 2 + (it - 1)) * (mxnuxe + 1) + i];
  }
  int row(int it, int jf) const { return (jf - 1) * 2 + (it - 1); }
};

Table table(int irsdis, bool cc) {
  Nuxsnc& t = nuxsnc;
  if (irsdis == 2)
    return cc ? Table{t.xsrscc.data(), 6,
                      t.e0rscc.data(), t.a0rscc.data(),
                      t.darscc.data(), t.merscc.data(),
                      t.nerscc.data()}
              : Table{t.xsrsnc.data(), 2,
                      t.e0rsnc.data(), t.a0rsnc.data(),
                      t.darsnc.data(), t.mersnc.data(),
                      t.nersnc.data()};
  if (irsdis == 3)
    return cc ? Table{t.xsdscc.data(), 6,
                      t.e0dscc.data(), t.a0dscc.data(),
                      t.dadscc.data(), t.medscc.data(),
                      t.nedscc.data()}
              : Table{t.xsdsnc.data(), 2,
                      t.e0dsnc.data(), t.a0dsnc.data(),
                      t.dadsnc.data(), t.medsnc.data(),
                      t.nedsnc.data()};
  return cc ? Table{t.xschcc.data(), 6,
                    t.e0chcc.data(), t.a0chcc.data(),
                    t.dachcc.data(), t.mechcc.data(),
                    t.nechcc.data()}
            : Table{t.xschnc.data(), 2,
                    t.e0chnc.data(), t.a0chnc.data(),
                    t.dachnc.data(), t.mechnc.data(),
                    t.nechnc.data()};
}

// The eight values of one line of a file in the record's flavour order: CC 1..6, NC 1, 2.
struct Line {
  double cc[7]{}; // 1..6
  double nc[3]{}; // 1..2
};

// Statement outcome: read, normal end of the file, or a fault that stops the run.
enum class Got { ok, end };

std::string g_file; // the file being read, for the messages
int g_line = 0;     // its line last read

constexpr double kMaxSigmaE = 1e3; // sigma/E above 10^-35 cm^2/GeV is no neutrino cross section

[[noreturn]] void line_fault(std::string_view what) {
  data_file_fault("NUCSRD", g_file, g_line, what);
}

// The next line of the file; an end of the file where the layout allows one is a normal end.
Got next_line(std::string& rec, bool end_allowed) {
  const int ios = rt::read_record(lunrdb, rec);
  if (ios == rt::kIoOk) {
    ++g_line;
    return Got::ok;
  }
  ++g_line;
  if (ios < 0 && end_allowed) return Got::end;
  line_fault(ios < 0 ? "END OF FILE (TRUNCATED FILE)" : "UNREADABLE LINE");
}

Got skip(bool end_allowed = false) {
  std::string rec;
  return next_line(rec, end_allowed);
}

// One line of numbers, read as a whole: exactly as many fields (separated by blanks or commas)
// as `kinds` has letters, 'i' an integer, 'r' a real (which the caller checks before any
// arithmetic). A line cut short or joined to another would otherwise shift every later value of
// the table by one place.
Got read_fields(std::string_view kinds, double* v, bool end_allowed) {
  std::string rec;
  if (next_line(rec, end_allowed) == Got::end) return Got::end;
  std::size_t n = 0, pos = 0;
  for (;;) {
    pos = rec.find_first_not_of(" ,\t\r", pos);
    if (pos == std::string::npos) break;
    const std::size_t stop = std::min(rec.find_first_of(" ,\t\r", pos), rec.size());
    std::string field = rec.substr(pos, stop - pos);
    pos = stop;
    if (n < kinds.size()) {
      // A D exponent is a valid exponent letter of the file's free format.
      for (char& c : field)
        if (c == 'd' || c == 'D') c = 'e';
      const char* b = field.data();
      const char* e = b + field.size();
      double x = 0;
      bool ok = false;
      if (kinds[n] == 'i') {
        int k = 0;
        const auto r = std::from_chars(b, e, k);
        ok = r.ec == std::errc() && r.ptr == e;
        x = k;
      } else {
        const auto r = std::from_chars(b, e, x);
        ok = r.ec == std::errc() && r.ptr == e;
        if (r.ec == std::errc::result_out_of_range && r.ptr == e)
          line_fault("FIELD " + std::to_string(n + 1) + " (" + field + ") IS OUT OF RANGE");
      }
      if (!ok)
        line_fault("FIELD " + std::to_string(n + 1) + " (" + field +
                   (kinds[n] == 'i' ? ") IS NOT AN INTEGER" : ") IS NOT A NUMBER"));
      v[n] = x;
    }
    ++n;
  }
  if (n != kinds.size())
    line_fault(
        std::to_string(kinds.size()) + " VALUES EXPECTED, " + std::to_string(n) +
        (n < kinds.size() ? " FOUND (LINE CUT SHORT)" : " FOUND (LINES JOINED OR VALUE ADDED)"));
  return Got::ok;
}

// A table line's channel and target numbers must be those of its place in the block.
void check_place(const char* what, double got, int want) {
  if (got != want)
    line_fault(std::string(what) + " IS " + std::to_string(static_cast<long>(got)) + " WHERE " +
               std::to_string(want) + " BELONGS (LINES OUT OF PLACE)");
}

// The eight cross sections of a line: sigma/E (10^-38 cm^2/GeV) not negative.
void check_sigmas(const double* v) {
  check_data_values<double>("NUCSRD", g_file, std::to_string(g_line), std::span<const double>(v, 8),
                            0, kMaxSigmaE, "SIGMA/E");
}

// "nunstab.data" value order: CC e, mu, tau neutrino, CC e, mu, tau antineutrino, NC nu, anti-nu.
// irsdis and it are the channel (2 RES, 3 DIS, 4 charm) and target the line's place stands for.
Got read_nunstab_line(Line& l, int irsdis, int it, bool end_allowed) {
  double f[11]{};
  if (read_fields("rii"
                  "rrrrrrrr",
                  f, end_allowed) == Got::end)
    return Got::end;
  check_data_values<double>("NUCSRD", g_file, std::to_string(g_line), std::span<const double>(f, 1),
                            1e-10, 1e10, "ENERGY (GEV)");
  check_place("CHANNEL", f[1], irsdis);
  check_place("TARGET", f[2], it);
  const double* v = f + 3;
  check_sigmas(v);
  l.cc[1] = v[0], l.cc[3] = v[1], l.cc[5] = v[2];
  l.cc[2] = v[3], l.cc[4] = v[4], l.cc[6] = v[5];
  l.nc[1] = v[6], l.nc[2] = v[7];
  return Got::ok;
}

// "nuxstab.data" value order: CC e, mu, tau neutrino, NC nu, CC e, mu, tau antineutrino, NC
// anti-nu; the first line of a block begins with the energy.
Got read_nuxstab_line(Line& l, bool with_energy, bool end_allowed) {
  double f[10]{};
  if (read_fields(with_energy ? "ri"
                                "rrrrrrrr"
                              : "i"
                                "rrrrrrrr",
                  f, end_allowed) == Got::end)
    return Got::end;
  const double* v = f + (with_energy ? 2 : 1); // after the target index (not used)
  check_sigmas(v);
  l.cc[1] = v[0], l.cc[3] = v[1], l.cc[5] = v[2], l.nc[1] = v[3];
  l.cc[2] = v[4], l.cc[4] = v[5], l.cc[6] = v[6], l.nc[2] = v[7];
  return Got::ok;
}

// Stores a block's two lines (proton, neutron) of one channel at energy index i.
void store(int irsdis, int i, const Line& lp, const Line& ln) {
  for (int cc = 0; cc <= 1; ++cc) {
    const Table t = table(irsdis, cc == 1);
    for (int it = 1; it <= 2; ++it) {
      const Line& l = it == 1 ? lp : ln;
      for (int jf = 1; jf <= t.nflav; ++jf) {
        const double v = cc == 1 ? l.cc[jf] : l.nc[jf];
        const int r = t.row(it, jf);
        t.ne[r] = i;
        if (v > kPositive) {
          t.value(i, it, jf) = std::log10(v);
          if (t.me[r] > i) t.me[r] = i;
        } else {
          t.value(i, it, jf) = -30;
        }
      }
    }
  }
}

void set_grid(double a0, double da) {
  for (int irsdis = 2; irsdis <= 4; ++irsdis)
    for (int cc = 0; cc <= 1; ++cc) {
      const Table t = table(irsdis, cc == 1);
      for (int r = 0; r < 2 * t.nflav; ++r) {
        t.e0[r] = std::pow(10.0, a0);
        t.a0[r] = a0;
        t.da[r] = da;
        t.me[r] = mxnuxe;
      }
    }
}

void no_tables() {
  for (int irsdis = 2; irsdis <= 4; ++irsdis)
    for (int cc = 0; cc <= 1; ++cc) {
      const Table t = table(irsdis, cc == 1);
      for (int r = 0; r < 2 * t.nflav; ++r) {
        t.e0[r] = 1e10;
        t.me[r] = 1000000000;
      }
    }
}

// Header of "nunstab.data": the echo of its two text lines and the comparison with the run's
// settings.
void nunstab_header(bool lskck, int& iierr) {
  std::string l1, l2;
  next_line(l1, false);
  next_line(l2, false);
  l1.resize(80, ' ');
  l2.resize(80, ' ');
  rt::write(lunout, "(A)", "");
  rt::write(lunout, "(A)", "");
  rt::write(lunout, "(3A)", " *** Neutrino xsec file header: ", l1.substr(0, 32), " ***");
  rt::write(lunout, "(3A)", " *** Neutrino xsec file generated on: ", l2.substr(0, 32), " ***");
  skip();
  double o[5]{};
  read_fields("iiiii", o, false);
  const int ipdf = static_cast<int>(o[0]), iq2 = static_cast<int>(o[1]),
            ixc = static_cast<int>(o[2]), if1 = static_cast<int>(o[3]),
            iq2e = static_cast<int>(o[4]);
  skip();
  double t[4]{};
  read_fields("rrri", t, false);
  // The transition W values (GeV) and the resonance factor, before they are compared.
  check_data_values<double>("NUCSRD", g_file, std::to_string(g_line), std::span<const double>(t, 3),
                            0, 1e3, "TRANSITION PARAMETER");
  const double w1 = t[0], w2 = t[1], f = t[2];
  const int iw = static_cast<int>(t[3]);
  if (lskck) return;
  const Nuncom& nc = nuncom;
  if (ipdf != nc.ipdfid || iq2 != nc.iq2sam || ixc != nc.ixcorr || if1 != nc.if1cor ||
      iq2e != nc.iq2exp) {
    for (const int unit : {lunerr, lunout}) {
      rt::write(unit, "(A)", " !!!!NUCSRD :  Parameter mismatch");
      rt::write_l(unit, ipdf, iq2, ixc, if1, iq2e);
      rt::write_l(unit, nc.ipdfid, nc.iq2sam, nc.ixcorr, nc.if1cor, nc.iq2exp);
    }
    iierr = 2;
  }
  const Nikncm& k = nikncm;
  const double fr = nurscm.frsenh;
  const bool same = iw == k.iwrsds && std::abs(k.wrsdsl - w1) <= std::max(1e-5, 1e-5 * w1) &&
                    std::abs(k.swrsds - w2) <= std::max(1e-5, 1e-5 * w2) &&
                    std::abs(f - fr) <= 5e-16 * fr;
  if (!same) {
    constexpr const char* fmt = "(2X,F6.3,2X,E12.4,2X,E12.4,2X,I5)";
    for (const int unit : {lunerr, lunout}) {
      rt::write(unit, "(A)", " !!!!NUCSRD :  Parameter mismatch");
      rt::write(unit, fmt, w1, w2, f, iw);
      rt::write(unit, fmt, k.wrsdsl, k.swrsds, fr, k.iwrsds);
    }
    iierr = 2;
  }
}

} // namespace

void nucsrd(bool lskck, int& iierr) {
  iierr = 0;
  if (nuxsnc.lfrsds) return;
  const Nikncm& k = nikncm;
  const bool external = k.lnuxok;
  if (!k.lnuxok && !k.lnunok) {
    for (const int unit : {lunerr, lunout}) {
      rt::write(unit, "(A)", " no neutrino model available");
      rt::write(unit, "(A)", " use NUNDIS cx ");
    }
  }
  g_file = external ? "nuxstab.data" : "nunstab.data";
  int ierr = 0;
  oauxfi(g_file, lunrdb, "OLD", ierr);
  if (ierr != 0) {
    rt::write(lunerr, "(2A)", " !!! error in opening ", g_file);
    nuxsnc.lfrsds = false;
    iierr = 1;
    no_tables();
    return;
  }
  nuxsnc.lfrsds = true;
  g_line = 0;
  double a0 = 0, da = 0;
  if (external) {
    for (int j = 0; j < 8; ++j) skip();
  } else {
    nunstab_header(lskck, iierr);
  }
  {
    // The energy grid: log10 of the first energy (GeV) and a positive step in log10 E.
    double g[2]{};
    read_fields("rr", g, false);
    check_data_values<double>("NUCSRD", g_file, std::to_string(g_line),
                              std::span<const double>(g, 1), -20, 20, "LOG10 OF THE FIRST ENERGY");
    check_data_values<double>("NUCSRD", g_file, std::to_string(g_line),
                              std::span<const double>(g + 1, 1), 1e-5, 1, "LOG10 ENERGY STEP");
    a0 = g[0];
    da = g[1];
  }
  skip();
  if (external) skip();
  a0 = rt::nint(1e5 * a0) * 1e-5;
  da = rt::nint(1e5 * da) * 1e-5;
  set_grid(a0, da);

  Line p, n;
  for (int i = 0; i <= mxnuxe; ++i) {
    if (external) {
      // DIS, RES, charm; an end of the file before a block ends the reading.
      if (read_nuxstab_line(p, true, true) == Got::end) break;
      read_nuxstab_line(n, false, false);
      store(3, i, p, n);
      skip();
      read_nuxstab_line(p, false, false);
      read_nuxstab_line(n, false, false);
      store(2, i, p, n);
      skip();
      read_nuxstab_line(p, false, false);
      read_nuxstab_line(n, false, false);
      store(4, i, p, n);
      skip(i == mxnuxe);
    } else {
      // RES, DIS, charm. The block is converted once complete; a file that ends at a block's
      // leading blank lines or at its DIS lines has been read normally.
      if (skip(true) == Got::end || skip(true) == Got::end || skip(true) == Got::end) break;
      Line rp, rn;
      read_nunstab_line(rp, 2, 1, false);
      read_nunstab_line(rn, 2, 2, false);
      skip();
      if (read_nunstab_line(p, 3, 1, true) == Got::end ||
          read_nunstab_line(n, 3, 2, true) == Got::end)
        break;
      Line cp, cn;
      skip();
      read_nunstab_line(cp, 4, 1, false);
      read_nunstab_line(cn, 4, 2, false);
      skip(i == mxnuxe);
      store(2, i, rp, rn);
      store(3, i, p, n);
      store(4, i, cp, cn);
    }
  }
  rt::close_unit(lunrdb);
}

double dsrsin(int jnuflg, int itrflg, int irsdis, bool lflgcc, double enuhlp) {
  int jf = jnuflg;
  if (!lflgcc) jf = (jnuflg % 2 != 0) ? 1 : 2;
  if (irsdis < 2 || irsdis > 4) {
    rt::write_l(lunout, " *** Dsrsin???", itrflg, jf, lflgcc, " ***");
    rt::stop_error(" STOP: DSRSIN-??"
                   "?-UNKNOWN INT. TYPE");
  }
  const Table t = table(irsdis, lflgcc);
  const int r = t.row(itrflg, jf);
  if (!(enuhlp > t.e0[r]) || !nuxsnc.lfrsds) return 0;
  const int m = t.me[r], n = t.ne[r];
  if (m > n) return 0; // no positive value was read in this row
  double x = std::log10(enuhlp);
  const double xstart = t.a0[r] + t.da[r] * m;
  const double xend = t.a0[r] + t.da[r] * n;
  if (x <= xstart) return 0;
  x = std::min(x, xend);
  double y = 0;
  e4intp(x, y, t.da[r], xstart, &t.value(m, itrflg, jf), n - m + 1);
  return std::pow(10.0, y) * enuhlp * 1e-11;
}

namespace {
// Flavour and target index of the channel in nikncm.
double channel_lookup(int irsdis, bool cc) {
  const Nikncm& k = nikncm;
  const int jf = 2 * ((k.ipnikn - 12) / 15) + 2 - (k.ipnikn % 2);
  const int it = (k.ktnikn - 1) / 7 + 1;
  return dsrsin(jf, it, irsdis, cc, k.eneink);
}
} // namespace

double rsccin(double, double, double, double) { return channel_lookup(2, true); }
double rsncin(double, double, double, double) { return channel_lookup(2, false); }
double dsccin(double, double, double, double) { return channel_lookup(3, true); }
double dsncin(double, double, double, double) { return channel_lookup(3, false); }
double chccin(double, double, double, double) { return channel_lookup(4, true); }
double chncin(double, double, double, double) { return channel_lookup(4, false); }

} // namespace voran
