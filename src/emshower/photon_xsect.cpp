// The photon cross-section file "gxsect.bin".
#include "emshower/photon_xsect.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "emshower/fluorescence.hpp"
#include "emshower/interpolation.hpp"
#include "emshower/shower_memory.hpp"
#include "lowneutron/data_helpers.hpp"
#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "records/blnkcm.hpp"
#include "records/eleinp.hpp"
#include "records/fluoxr.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/wydmat.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr int lungxs = 1;
constexpr const char* kFile = "gxsect.bin";
constexpr int kMaxPoints = 2500;
constexpr int kMaxRanges = 5;
constexpr int kMaxEdges = 29;

// Reading buffers.
std::array<float, 2 * kMaxPoints> xpoint;
std::array<int, 3 + 2 * kMaxRanges> header;

// Records read so far: the faults name the record and the element.
int grec = 0;

[[noreturn]] void bad_record(int iz, std::string_view what) {
  std::string m = "ELEMENT " + std::to_string(iz) + ": ";
  m.append(what);
  data_file_fault("RDGMXS", kFile, grec, m);
}

void check_read(int ios, int iz) {
  ++grec;
  if (ios == rt::kIoOk) return;
  if (ios == rt::kIoEnd) bad_record(iz, "END OF FILE (TRUNCATED FILE)");
  if (ios == rt::kIoRecordShort) bad_record(iz, "RECORD SHORTER THAN ITS COUNTS");
  bad_record(iz, "RECORD CUT OFF OR UNREADABLE (DAMAGED FILE)");
}

// Photon energies of the tables (eV) and the largest cross section (barn) a table can hold.
constexpr double kEmin = 1e-3, kEmax = 1e15, kSigmaMax = 1e10;

// Reads one record of n (energy, value) pairs into xpoint and checks them before any use: finite
// energies in the photon range, not decreasing, and cross sections from sigmin (0, or the least
// positive value for a table whose logarithm is taken) to kSigmaMax.
void read_points(int iz, int n, double sigmin) {
  if (n < 1 || n > kMaxPoints) bad_record(iz, "POINT COUNT OUTSIDE 1..2500");
  const rt::IoItem item{rt::IoItem::Kind::R4, xpoint.data(), 2 * n, 0};
  check_read(rt::read_binary_exact(lungxs, std::span<const rt::IoItem>(&item, 1)), iz);
  const std::span<const float> pts(xpoint.data(), static_cast<std::size_t>(2 * n));
  check_data_values("RDGMXS", kFile, grec, pts, kEmin, kEmax, "PHOTON ENERGY", 2);
  check_data_values("RDGMXS", kFile, grec, pts.subspan(1), sigmin, kSigmaMax, "CROSS SECTION", 2);
  for (int i = 1; i < n; ++i)
    if (xpoint[static_cast<std::size_t>(2 * i)] < xpoint[static_cast<std::size_t>(2 * i - 2)])
      bad_record(iz, "PHOTON ENERGIES DECREASING AT POINT " + std::to_string(i + 1));
}

struct Family {
  Pmftmp::Base& kg;
  Pmftmp::Count& ng;
  Pmftmp::Count& mg;
  Pmftmp::Ranges& ig;
  Pmftmp::Ranges& jg;
};

Family family(int mt) {
  auto& p = pmftmp;
  switch (mt) {
  case 502: return {p.kgchtm, p.ngchtm, p.mgchtm, p.igchtm, p.jgchtm};
  case 515: return {p.kgpetm, p.ngpetm, p.mgpetm, p.igpetm, p.jgpetm};
  case 517: return {p.kgpntm, p.ngpntm, p.mgpntm, p.igpntm, p.jgpntm};
  default: return {p.kgphtm, p.ngphtm, p.mgphtm, p.igphtm, p.jgphtm};
  }
}

// The double words first..first+n-1 of the pool.
const double* pool_doubles(long first, int n) {
  return static_cast<const double*>(blnkcm.words(2 * first - 1, 2L * n));
}

// Sum over the components of the medium under tabulation of atomic density times the
// element's cross section of one family.
double medium_xsect(double egam, const Family& f) {
  const int m = cmpwyd.mdpmf;
  double sum = 0;
  for (int ie = wydcmp.ic0wyd(m) + 1; ie <= wydcmp.ic0wyd(m) + wydcmp.iclwyd(m); ++ie) {
    const int iz = static_cast<int>(std::lround(wydcmp.zetwyd(ie)));
    const int n = f.ng(iz);
    const double* e = pool_doubles(f.kg(1, iz) + 1, n);
    const double* s = pool_doubles(f.kg(2, iz) + 1, n);
    double sig = 0;
    inpwdt(egam, s, e, 1, n, &f.ig(1, iz), &f.jg(1, iz), f.mg(iz), &sig);
    sum += wydcmp.aocmbe(ie) * sig;
  }
  return sum;
}

constexpr int lunnew = 33;

// Makes shower medium 1 the pure element iz, for the checks of the photoelectric model.
void pure_medium(int iz) {
  wydcmp.ic0wyd(1) = 0;
  wydcmp.iclwyd(1) = 1;
  wydcmp.aocmbe(1) = 1;
  wydcmp.zetwyd(1) = iz;
  cmpwyd.mdpmf = 1;
}

// The subshell model of subshell id of element iz (edge eedge in MeV) against its file table
// (in xpoint, npedxs points in eV and barns), on the standard output.
void check_subshell(int iz, int id, double eedge, int npedxs) {
  const int lu = iounit::lunstd;
  pure_medium(iz);
  rt::write_l(lu, " PhotoElectric test, Z: ", iz, " Edge # : ", id, " E_edge: ", eedge, " (MeV)");
  const double a = std::log(1.001 * eedge), b = std::log(fluoxr.emxedg);
  double errmx = 0, emx = 0;
  for (int j = 0; j <= 10000; ++j) {
    const double e = std::exp(a + j * (b - a) / 10000);
    double ref = 0;
    intpwx(e * wydswt.wyd2gv * 1e9, xpoint.data(), 2, npedxs, 5, &ref);
    const double model = sphoto(e, eedge, iz, id);
    if (!(ref > 0)) continue;
    const double err = (model - ref) / ref;
    if (std::abs(err) > std::abs(errmx)) {
      errmx = err;
      emx = e;
    }
    if (std::abs(err) > 0.02) {
      rt::write_l(lu, " !!! E: ", static_cast<float>(e), " (MeV) err ",
                  static_cast<float>(100 * err), " % !!!");
      rt::write_l(lu, ref, model);
    }
  }
  rt::write_l(lu, " Edge: ", static_cast<float>(eedge), " (MeV)  Max. error ",
              static_cast<float>(100 * errmx), " %  @ E: ", static_cast<float>(emx), " (MeV)");
}

// The sum of the subshell model against the total photoelectric table of element iz, away from
// the edges eedgxs (eV), on the standard output.
void check_total(int iz, std::span<const float> eedgxs) {
  const int lu = iounit::lunstd;
  pure_medium(iz);
  const double q = fluoxr.ziedge(fluoxr.nflndx(3, iz));
  const double a = std::log(1.001 * q * q * fluoxr.ehydro), b = std::log(200 * wydswt.gv2wyd);
  rt::write_l(lu, " Tot. PhotoElectric test, Z: ", iz);
  double errmx = 0, emx = 0;
  for (int j = 0; j <= 20000; ++j) {
    const double e = std::exp(a + j * (b - a) / 20000);
    const double eev = e * wydswt.wyd2gv * 1e9;
    bool near_edge = false;
    for (const float ed : eedgxs) near_edge = near_edge || std::abs(eev - ed) < 0.003 * ed;
    if (near_edge) continue;
    const double ref = xsphel(e);
    if (!(ref > 0)) continue;
    const double err = (sigpho(e, iz) - ref) / ref;
    if (std::abs(err) > std::abs(errmx)) {
      errmx = err;
      emx = e;
    }
    if (std::abs(err) > 0.01)
      rt::write_l(lu, " !!! E: ", static_cast<float>(e), " (MeV) err ",
                  static_cast<float>(100 * err), " % !!!");
  }
  rt::write(lu, "(A)", "");
  rt::write(lu,
            "(' Z: ',I3,' Tot. Max. Err. ', F6.2, ' % @ E: ',                   1P,G10.4,' "
            "(MeV)' )",
            iz, 100 * errmx, emx);
}

// Principal shells holding nedgph subshells.
int principal_shells(int nedgph) {
  constexpr std::array<int, 7> last{1, 4, 9, 16, 21, 27, 29};
  int k = 1;
  while (nedgph > last[static_cast<std::size_t>(k - 1)]) ++k;
  return k;
}

} // namespace

void rdgmxs() {
  auto& fx = fluoxr;
  std::array<bool, 101> lzsave{};
  for (int m = 1; m <= wydmat.nmdwyd; ++m)
    for (int ie = wydcmp.ic0wyd(m) + 1; ie <= wydcmp.ic0wyd(m) + wydcmp.iclwyd(m); ++ie) {
      const long iz = std::lround(wydcmp.zetwyd(ie));
      if (iz >= 1 && iz <= 100) lzsave[static_cast<std::size_t>(iz)] = fx.lnwpex;
    }
  const bool check = !global.lvoran;
  if (check) {
    fx.lnwpex = true;
    lzsave.fill(true);
    if (rt::open_unit(lunnew, {.file = "fluodt-new.dat", .status = rt::Status::Unknown}) != 0)
      flabrt("RDGMXS", "CANNOT OPEN fluodt-new.dat");
  }
  int nedgtt = 0, nedgmx = 0, nmnedg = 0;
  rt::close_unit(lungxs);
  int ierr = 0;
  oauxfi(kFile, lungxs, "UNFORMATTED OLD READONLY", ierr);
  if (ierr != 0) flabrt("RDGMXS", "NO G-XSECT FILE");
  grec = 0;
  list_data_file("Photon cross-section", lungxs);
  addrcm.kedbgn = addrcm.kblnkl + 1;
  addrcm.kedlst = addrcm.kblnkl;
  const double e2wyd = 1e-9 * wydswt.gv2wyd;

  for (int jz = 1; jz <= 100; ++jz) {
    int iz = 0;
    check_read(rt::read_bin(lungxs, iz), jz);
    if (iz != jz) bad_record(jz, "ELEMENT NUMBER " + std::to_string(iz) + " IN ITS PLACE (JZ!=IZ)");
    if (check) {
      rt::write(iounit::lunstd, "(A,/,A)", "", "");
      rt::write_l(iounit::lunstd, "  <<< Z : ", iz, " >>>");
      rt::write(iounit::lunstd, "(A)", "");
    }
    for (int k = 0; k < 6; ++k) {
      std::vector<unsigned char> raw;
      check_read(rt::read_binary_raw(lungxs, raw), iz);
      if (raw.size() < 12 || raw.size() % 4 != 0) bad_record(iz, "REACTION HEADER OF WRONG SIZE");
      header.fill(0);
      std::memcpy(header.data(), raw.data(), std::min(raw.size(), sizeof(header)));
      const int mt = header[0], np = header[1], nr = header[2];
      if (nr < 1 || nr > kMaxRanges) bad_record(iz, "RANGE COUNT OUTSIDE 1..5");
      if (raw.size() != static_cast<std::size_t>(4 * (3 + 2 * nr)))
        bad_record(iz, "REACTION HEADER OF WRONG SIZE");
      if (mt != 502 && mt != 504 && mt != 515 && mt != 516 && mt != 517 && mt != 522)
        bad_record(iz, "UNEXPECTED REACTION NUMBER " + std::to_string(mt) + " (UNEXPECTED MT)");
      read_points(iz, np, 0.0);
      if (addrcm.ktmbgn - 4L * np <= addrcm.kblnkl) {
        rt::write(iounit::lunout,
                  "(/,1X,'***** Insufficient residual storage in blank',              ' common "
                  "for G-Xsect tabulations  *****',/,1X,                    '***** Voran stopped "
                  "in Rdgmxs for Z: ',I3,                       ' *****',/,1X,'*****',I8,' I*4 "
                  "locations available,',             I8,' locations needed  *****')",
                  iz, static_cast<int>(addrcm.ktmbgn - addrcm.kblnkl), 4 * np);
        rt::stop_error(" ***** Voran stopped in Rdgmxs: insufficient storage");
      }
      if (mt == 504 || mt == 516) continue;
      const Family f = family(mt);
      f.kg(1, iz) = malett(np);
      f.kg(2, iz) = malett(np);
      f.ng(iz) = np;
      f.mg(iz) = nr;
      for (int r = 1; r <= nr; ++r) {
        f.jg(r, iz) = header[static_cast<std::size_t>(1 + 2 * r)];
        f.ig(r, iz) = header[static_cast<std::size_t>(2 + 2 * r)];
      }
      if (f.jg(nr, iz) != np) bad_record(iz, "LAST RANGE DOES NOT END AT THE LAST POINT");
      if (mt == 502 || mt == 522) {
        int& last = f.ig(nr, iz);
        last = last == 5 ? 20005 : last + 10000;
      }
      if (mt != 502) f.ig(1, iz) += 100;
      for (int i = 1; i <= np; ++i) {
        blnkcm.dset(f.kg(1, iz) + i, wrea8(xpoint[2 * (i - 1)]) * e2wyd);
        blnkcm.dset(f.kg(2, iz) + i, wrea8(xpoint[2 * i - 1]));
      }
    }

    int nedgph = 0;
    check_read(rt::read_bin(lungxs, nedgph), iz);
    if (nedgph < 0 || nedgph > kMaxEdges) bad_record(iz, "SUBSHELL COUNT OUTSIDE 0..29");
    std::array<int, 2 * kMaxEdges> pairs{};
    {
      const rt::IoItem item{rt::IoItem::Kind::I4, pairs.data(), 2 * nedgph, 0};
      check_read(rt::read_binary_exact(lungxs, std::span<const rt::IoItem>(&item, 1)), iz);
    }
    for (int id = 1; id <= nedgph; ++id) {
      float e;
      std::memcpy(&e, &pairs[static_cast<std::size_t>(2 * id - 1)], 4);
      check_data_value("RDGMXS", kFile, grec, e, kEmin, kEmax, "SUBSHELL EDGE ENERGY");
    }
    for (int id = 1; id <= nedgph; ++id) {
      const int npedxs = pairs[static_cast<std::size_t>(2 * (id - 1))];
      float eedgxs;
      std::memcpy(&eedgxs, &pairs[static_cast<std::size_t>(2 * id - 1)], 4);
      int mtedxs = 0, kdummy = 0;
      check_read(rt::read_bin(lungxs, mtedxs, kdummy), iz);
      // The subshell tables are interpolated in their logarithms: positive values only.
      read_points(iz, npedxs, std::numeric_limits<float>::min());
      if (std::abs(xpoint[0] - eedgxs) > 5e-4f * eedgxs)
        bad_record(iz, "SUBSHELL TABLE DOES NOT START AT ITS EDGE ENERGY (XPOINT!=EEDGXS)");
      eedgxs = xpoint[0];
      std::memcpy(&pairs[static_cast<std::size_t>(2 * id - 1)], &eedgxs, 4);
      if (!lzsave[static_cast<std::size_t>(iz)]) continue;
      if (npedxs < 2) bad_record(iz, "SUBSHELL TABLE OF FEWER THAN 2 POINTS");
      const int ie = fx.nflndx(3, iz - 1) + id;
      if (id > fx.nflndx(1, iz) - fx.nflndx(1, iz - 1))
        bad_record(iz, "MORE SUBSHELLS THAN THE FLUORESCENCE DATA");
      const double eedge = fx.ziedge(ie) * fx.ziedge(ie) * fx.ehydro;
      auto q = [iz](double a, double c) {
        const double v = 1 - (iz - a) * (iz - a) / c;
        return v > 0 ? v : 0.0;
      };
      const int n = static_cast<int>(std::lround(58 * (std::log10(fx.emxedg / eedge) - 5))) +
                    static_cast<int>(std::lround(2000 * q(11.35, 2))) +
                    static_cast<int>(std::lround(600 * q(19.7, 1.5))) +
                    static_cast<int>(std::lround(450 * q(27.35, 10))) + 15;
      fx.ntbedg(ie) = n;
      fx.ktbedg(ie) = malets(n);
      const double eev = eedge * wydswt.wyd2gv * 1e9;
      const double ep1 = wrea8(xpoint[0]);
      if (std::abs(eev - ep1) > 2e-15 * ep1)
        bad_record(iz,
                   "SUBSHELL EDGE ENERGY DIFFERS FROM THE FLUORESCENCE DATA (ECURR != EPOINT(1))");
      fx.axmlmx(ie) = std::log(1 + std::cbrt(std::log(fx.emxedg / eedge)));
      const long b = fx.ktbedg(ie);
      blnkcm.fset(b, static_cast<float>(std::log(wrea8(xpoint[1]))));
      double sprev = 0, eprev = 0, s = 0, e = 0;
      for (int t = 1; t <= n; ++t) {
        const double x = t * fx.axmlmx(ie) / n;
        const double g = std::exp(x) - 1;
        eprev = e;
        sprev = s;
        e = ep1 * std::exp(g * g * g);
        intpwx(e, xpoint.data(), 2, npedxs, 5, &s);
        blnkcm.fset(b + t, static_cast<float>(std::log(s)));
      }
      fx.asypow(ie) = std::log(s / sprev) / std::log(e / eprev);
      if (check) check_subshell(iz, id, eedge, npedxs);
    }
    if (fx.nflndx(1, iz) - fx.nflndx(1, iz - 1) != nedgph && lzsave[static_cast<std::size_t>(iz)])
      bad_record(iz, "SUBSHELL COUNT DIFFERS FROM THE FLUORESCENCE DATA");
    const int kmnedg = principal_shells(nedgph);
    nedgtt += nedgph;
    nmnedg += kmnedg;
    nedgmx = std::max(nedgmx, nedgph);
    if (check) {
      std::array<float, kMaxEdges> edges{};
      for (int id = 1; id <= nedgph; ++id)
        std::memcpy(&edges[static_cast<std::size_t>(id - 1)],
                    &pairs[static_cast<std::size_t>(2 * id - 1)], 4);
      check_total(iz, std::span<const float>(edges.data(), static_cast<std::size_t>(nedgph)));
      rt::write(lunnew, "(4I5)", iz, nedgph, kmnedg, nmnedg);
      std::array<double, kMaxEdges> ev{};
      std::array<int, kMaxEdges> ids{};
      for (int id = 1; id <= nedgph; ++id) {
        ids[static_cast<std::size_t>(id - 1)] = id;
        ev[static_cast<std::size_t>(id - 1)] = wrea8(edges[static_cast<std::size_t>(id - 1)]);
      }
      for (int id = 1; id <= nedgph; id += 2) {
        const auto i = static_cast<std::size_t>(id - 1);
        if (id + 1 <= nedgph)
          rt::write(lunnew, "(2(0P,I4,1P,G25.17))", ids[i], ev[i], ids[i + 1], ev[i + 1]);
        else
          rt::write(lunnew, "(2(0P,I4,1P,G25.17))", ids[i], ev[i]);
      }
    }
  }
  if (check) {
    rt::write_l(lunnew, " NEDGTT, NEDGMX, NMNEDG", nedgtt, nedgmx, nmnedg);
    rt::close_unit(lunnew);
  }
  addrcm.kedlst = addrcm.kblnkl;
  rt::close_unit(lungxs);
}

double xsphel(double egam) { return medium_xsect(egam, family(522)); }
double xsprel(double egam) { return medium_xsect(egam, family(515)); }
double xsprnc(double egam) { return medium_xsect(egam, family(517)); }
double xsrayl(double egam) { return medium_xsect(egam, family(502)); }

} // namespace voran
