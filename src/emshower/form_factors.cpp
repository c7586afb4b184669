// Atomic form factors: "cohff.bin", its tables of ln F, and the coherent cross section.
#include "emshower/form_factors.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "emshower/interpolation.hpp"
#include "lowneutron/data_helpers.hpp"
#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "numerics/quadrature.hpp"
#include "records/atffac.hpp"
#include "records/blnkcm.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr int lunff = 1;
constexpr const char* kFile = "cohff.bin";
// Reading buffers: points and interpolation ranges of one table.
constexpr int kMaxPoints = 700;
constexpr int kMaxRanges = 7;
constexpr double kRatio = 1.055;
constexpr double kLnRatio = 0.05354076692802976;

std::array<double, kMaxPoints> epoint;
std::array<double, kMaxPoints> ffmtrx;

// Element and maximum squared momentum transfer chosen by sgcoin.
int jzcoh = 1;
double qqsqmx = 1;

// Records read so far: the faults name the record and the element.
int ffrec = 0;

[[noreturn]] void bad_record(int iz, std::string_view what) {
  std::string m = "ELEMENT " + std::to_string(iz) + ": ";
  m.append(what);
  data_file_fault("RDATFF", kFile, ffrec, m);
}

void check_read(int ios, int iz) {
  ++ffrec;
  if (ios == rt::kIoOk) return;
  if (ios == rt::kIoEnd) bad_record(iz, "END OF FILE (TRUNCATED FILE)");
  bad_record(iz, "RECORD CUT OFF OR UNREADABLE (DAMAGED FILE)");
}

// Momentum transfers of the tables (1/angstrom).
constexpr double kXmax = 1e10;

struct TableHeader {
  int mtff = 0, npff = 0, nrff = 0;
  std::array<int, kMaxRanges> npinte{}, intflg{};
};

// Reads one table (header and points); the points go to epoint/ffmtrx.
TableHeader read_table(int iz) {
  std::vector<unsigned char> raw;
  check_read(rt::read_binary_raw(lunff, raw), iz);
  TableHeader h;
  if (raw.size() < 12 || raw.size() % 4 != 0) bad_record(iz, "TABLE HEADER OF WRONG SIZE");
  std::memcpy(&h.mtff, raw.data(), 4);
  std::memcpy(&h.npff, raw.data() + 4, 4);
  std::memcpy(&h.nrff, raw.data() + 8, 4);
  if (h.npff < 1 || h.npff > kMaxPoints) bad_record(iz, "POINT COUNT OUTSIDE 1..700");
  if (h.nrff < 0 || h.nrff > kMaxRanges) bad_record(iz, "RANGE COUNT OUTSIDE 0..7");
  if (raw.size() != static_cast<std::size_t>(12 + 8 * h.nrff))
    bad_record(iz, "TABLE HEADER OF WRONG SIZE");
  for (int j = 0; j < h.nrff; ++j) {
    std::memcpy(&h.npinte[static_cast<std::size_t>(j)], raw.data() + 12 + 8 * j, 4);
    std::memcpy(&h.intflg[static_cast<std::size_t>(j)], raw.data() + 16 + 8 * j, 4);
    const int end = h.npinte[static_cast<std::size_t>(j)];
    if (end < 1 || end > h.npff) bad_record(iz, "RANGE END OUTSIDE THE TABLE");
  }
  check_read(rt::read_binary_raw(lunff, raw), iz);
  if (raw.size() != static_cast<std::size_t>(12 * h.npff))
    bad_record(iz, "POINT RECORD OF WRONG SIZE");
  // Form factors and incoherent scattering functions lie between 0 and Z (a little above Z
  // where the evaluation rounds); the momentum transfers are finite, from 0, not decreasing.
  const double fmax = 1.01 * iz;
  float xprev = 0;
  for (int i = 0; i < h.npff; ++i) {
    float x;
    std::memcpy(&x, raw.data() + 12 * i, 4);
    double& f = ffmtrx[static_cast<std::size_t>(i)];
    std::memcpy(&f, raw.data() + 12 * i + 4, 8);
    const std::string point =
        "ELEMENT " + std::to_string(iz) + ": POINT " + std::to_string(i + 1) + ": ";
    check_data_value("RDATFF", kFile, ffrec, x, 0.0, kXmax, point + "MOMENTUM TRANSFER");
    check_data_value("RDATFF", kFile, ffrec, f, 0.0, fmax, point + "TABULATED FUNCTION");
    if (x < xprev)
      bad_record(iz, "MOMENTUM TRANSFERS DECREASING AT POINT " + std::to_string(i + 1));
    xprev = x;
    epoint[static_cast<std::size_t>(i)] = wrea8(x);
  }
  return h;
}

// F of the file table at x: the whole table as one range with law code `law`.
double file_value(double x, int npff, int law) {
  double f = 0;
  inpwxs(x, ffmtrx.data(), epoint.data(), 1, npff, law, &f);
  return f;
}

double entry(int iz, int j) { return blnkcm.dget(atffac.kfqfzt(iz) + j); }

// Comparison of the tabulation with the file and the coherent cross section at 100 keV (runs
// with the run driver not in control).
void check_element(int iz, int npff, int law) {
  const double a = 2 * atffac.x0fqzt(iz);
  const double b = 2 * atffac.xifqzt(5, iz);
  for (int j = 0; j <= 1000; ++j) {
    const double s = a + j * (b - a) / 1000;
    const double qq = std::sqrt(std::exp(s));
    const double xx = qq / kXx2qq;
    const double ffnw = atelff(qq, iz);
    const double ffld = file_value(xx, npff, law);
    if (std::abs(ffnw - ffld) > 0.01 * std::abs(ffld) && ffnw > 0)
      rt::write_l(iounit::lunstd, " QQ,XX,FFNW,FFLD", qq, xx, ffnw, ffld);
  }
  const double e = 1e-4 * wydswt.gv2wyd;
  sgcoin(e, iz);
  const double sigma = flgaus([](double& q) { return sgcohq(q); }, 0.0, 4 * e * e, 1e-12, 2, 0);
  rt::write_l(iounit::lunstd, " sigma_coh @ 100 keV ", sigma, " mb");
  rt::write_l(iounit::lunstd, " s0 ", 665.2461528081343, "mb");
}

} // namespace

void rdatff() {
  rt::close_unit(lunff);
  int ierr = 0;
  oauxfi(kFile, lunff, "UNFORMATTED OLD READONLY", ierr);
  if (ierr != 0) flabrt("RDATFF", "NO COHFF FILE");
  ffrec = 0;
  list_data_file("Form-factor", lunff);
  addrcm.kffbgn = addrcm.kblnkl + 1;
  addrcm.kfflst = addrcm.kblnkl;
  for (int iz = 1; iz <= 100; ++iz) {
    int jz = 0;
    check_read(rt::read_bin(lunff, jz), iz);
    if (jz != iz) bad_record(iz, "ELEMENT NUMBER " + std::to_string(jz) + " IN ITS PLACE (JZ!=IZ)");
    if (!global.lvoran) rt::write_l(iounit::lunstd, " Z: ", iz);
    TableHeader h;
    for (int iff = 1; iff <= 3; ++iff) {
      const TableHeader t = read_table(iz);
      if (!global.lvoran) {
        rt::write_l(iounit::lunstd, " MTFF,NPFF,NRFF,IFF", t.mtff, t.npff, t.nrff, iff);
        std::array<int, 2 * kMaxRanges> pairs{};
        for (int j = 0; j < t.nrff; ++j) {
          pairs[static_cast<std::size_t>(2 * j)] = t.npinte[static_cast<std::size_t>(j)];
          pairs[static_cast<std::size_t>(2 * j + 1)] = t.intflg[static_cast<std::size_t>(j)];
        }
        rt::write_l(iounit::lunstd, std::span<const int>(pairs.data(), 2 * t.nrff));
      }
      if (iff != 1) continue;
      h = t;
      const int npff = t.npff;
      int law = 0;
      if (h.nrff > 2) bad_record(iz, "FORM FACTOR OF MORE THAN 2 RANGES (NRFF>2)");
      int nconst = 1;
      if (h.nrff > 0) {
        if (h.intflg[0] == 2) {
          if (std::abs(ffmtrx[static_cast<std::size_t>(h.npinte[0] - 1)] - ffmtrx[0]) >
              2e-6 * ffmtrx[0])
            bad_record(iz, "FORM FACTOR WITHOUT ITS INITIAL CONSTANT RANGE (NO INI.CONST.RANGE)");
        } else if (h.intflg[0] != 1) {
          bad_record(iz, "INITIAL RANGE OF THE FORM FACTOR NOT CONSTANT (NO INI.CONST.LAW)");
        }
        nconst = h.npinte[0];
        law = h.intflg[static_cast<std::size_t>(h.nrff - 1)];
      }
      if (npff < 7) bad_record(iz, "FORM FACTOR OF FEWER THAN 7 POINTS");
      const double x0 = epoint[static_cast<std::size_t>(nconst - 1)];
      // The grid needs a positive start below the sixth-last point, and logarithms of positive
      // form factors.
      if (!(x0 > 0) || !(epoint[static_cast<std::size_t>(npff - 6)] >= x0))
        bad_record(iz, "FORM FACTOR WITHOUT A CONSTANT RANGE ENDING AT A POSITIVE X");
      for (int i = 0; i < npff; ++i)
        if (!(ffmtrx[static_cast<std::size_t>(i)] > 0)) bad_record(iz, "FORM FACTOR NOT POSITIVE");
      atffac.x0fqzt(iz) = x0;
      atffac.xrfqzt(iz) = kRatio;
      const int steps =
          static_cast<int>(std::log(epoint[static_cast<std::size_t>(npff - 6)] / x0) / kLnRatio);
      atffac.nfqfzt(iz) = steps + 1;
      const long kbase = addrcm.kblnkl / 2 + (addrcm.kblnkl % 2 != 0 ? 1 : 0);
      const long knew = 2 * kbase + 2L * steps + 12;
      if (knew >= addrcm.ktmbgn) {
        rt::write(iounit::lunout,
                  "(/,1X,'***** Insufficient residual storage in blank',              ' common "
                  "for Form Fact. tabulations  *****',/,1X,                 '***** Voran stopped "
                  "in Rdatff for Z: ',I3,                       ' *****',/,1X,'*****',I8,' I*4 "
                  "locations available,',             I8,' locations needed  *****')",
                  iz, static_cast<int>(addrcm.ktmbgn), static_cast<int>(knew));
        rt::stop_error(" ***** Voran stopped in Rdatff: insufficient storage");
      }
      atffac.kfqfzt(iz) = static_cast<int>(kbase);
      addrcm.kblnkl = knew;
      addrcm.kfflst = knew;
      blnkcm.dset(kbase + 1, std::log(ffmtrx[0]));
      double x = x0;
      for (int i = 2; i <= atffac.nfqfzt(iz); ++i) {
        x *= kRatio;
        blnkcm.dset(kbase + i, std::log(file_value(x, npff, law)));
      }
      atffac.xifqzt(0, iz) = std::log(x);
      atffac.x0fqzt(iz) = std::log(atffac.x0fqzt(iz));
      atffac.xrfqzt(iz) = std::log(atffac.xrfqzt(iz));
      for (int k = 1; k <= 5; ++k) {
        const auto j = static_cast<std::size_t>(npff - 6 + k);
        atffac.xifqzt(k, iz) = std::log(epoint[j]);
        blnkcm.dset(kbase + atffac.nfqfzt(iz) + k, std::log(ffmtrx[j]));
      }
      // Against the form factor still in the reading buffers.
      if (!global.lvoran) check_element(iz, npff, law);
    }
  }
  rt::close_unit(lunff);
  rt::write(iounit::lunout,
            "(/,1X,'***** Form Fact. tabulations in blank common start',        ' at "
            "location',I8,' *****',/,1X,'***** end at location',          I8,' (I*4 addresses) "
            "*****' )",
            static_cast<int>(addrcm.kffbgn), static_cast<int>(addrcm.kfflst));
}

double atelff(double qq, int iz) {
  const double x = qq / kXx2qq;
  if (x <= 1e-30) return iz;
  const double l = std::log(x);
  if (l <= atffac.x0fqzt(iz)) return std::exp(entry(iz, 1));
  if (l > atffac.xifqzt(5, iz)) return 0;
  const int n = atffac.nfqfzt(iz);
  if (l >= atffac.xifqzt(0, iz)) {
    int k = 0;
    while (k < 4 && l > atffac.xifqzt(k + 1, iz)) ++k;
    const double w = (l - atffac.xifqzt(k, iz)) / (atffac.xifqzt(k + 1, iz) - atffac.xifqzt(k, iz));
    return std::exp((1 - w) * entry(iz, n + k) + w * entry(iz, n + k + 1));
  }
  const double t = (l - atffac.x0fqzt(iz)) / atffac.xrfqzt(iz);
  const int i = static_cast<int>(t);
  const double w = t - i;
  if (i + 1 >= n) flabrt("ATELFF", "I >= N");
  return std::exp((1 - w) * entry(iz, i + 1) + w * entry(iz, i + 2));
}

double sgcoin(double egamma, int jz) {
  jzcoh = jz;
  qqsqmx = 4 * egamma * egamma;
  return std::numbers::pi;
}

double sgcohq(double qqsq) {
  if (qqsq < -1e-30) flabrt("SGCOHQ", "QQSQ<0");
  if (qqsq < 0) qqsq = 0;
  // A photon of zero energy has no momentum transfer to scatter with.
  if (!(qqsqmx > 0)) return 0;
  const double f = atelff(std::sqrt(qqsq), jzcoh);
  const double r = qqsq / qqsqmx;
  return f * f * (997.8692292122014 / qqsqmx) * (1 - 2 * r + 2 * r * r);
}

} // namespace voran
