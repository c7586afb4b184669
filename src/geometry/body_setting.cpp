#include "geometry/body_setting.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "geometry/body_input.hpp"
#include "geometry/body_tracer.hpp"
#include "geometry/zone_index.hpp"
#include "numerics/flabrt.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/parem.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunout;

// Values the request buffer holds: every movable type fits; only ARB (refused) has more.
constexpr int kBuffer = 20;

// Stored type code of each input type: the cylinders along one axis share a code whatever their
// cross-section, and so do the three axis-parallel planes.
constexpr std::array<int, kBodyTypes> kStoredCode = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                     10, 11, 11, 11, 12, 13, 13, 14, 14, 15};

// Values each stored code 1..15 takes from the request (0: not movable).
constexpr std::array<int, 16> kValues = {0, 0, 4, 7, 12, 8, 7, 12, 0, 6, 4, 1, 6, 4, 4, 10};

// A cylinder semi-axis at or below this magnitude means "circular, the first semi-axis".
constexpr double kNoSecondAxis = 2e-15;

enum class Invalidate { all, body };

// ---- Cold paths: refusals ----

[[gnu::cold, gnu::noinline, noreturn]] void refuse_count(int nbdyfi, int itype) {
  rt::write(lunout,
            "('1',/,' *** RUN TIME BODY SETTING: INCONSISTENT # OF PARAMETERS',I5,"
            "' FOR BODY TYPE',I5,' RUN STOPPED ***')",
            nbdyfi, itype);
  flabrt("SETBDY", " STOP:SETBDY-INCONSISTENT-NUMBER-OF-BODY-PARAMETERS");
}

[[gnu::cold, gnu::noinline, noreturn]] void refuse_input_type(int itype) {
  rt::write(lunout,
            "('1',/,' *** RUN TIME BODY SETTING: NON EXISTING BODY TYPE',I5,"
            "' RUN STOPPED ***')",
            itype);
  flabrt("SETBDY", " STOP:SETBDY-NON-EXISTING-BODY-TYPE");
}

[[gnu::cold, gnu::noinline, noreturn]] void refuse_short_array(const char* chrout, int given,
                                                               int nvalues) {
  std::string msg = "VALUE ARRAY OF ";
  msg += std::to_string(given);
  msg += " HOLDS FEWER THAN THE ";
  msg += std::to_string(nvalues);
  msg += " VALUES ANNOUNCED";
  flabrt(chrout, msg);
}

[[gnu::cold, gnu::noinline, noreturn]] void refuse_body_number(const char* chrout, int ibody) {
  std::string msg = "BODY NUMBER ";
  msg += std::to_string(ibody);
  msg += " OUTSIDE THE BODIES 1 TO ";
  msg += std::to_string(gomloc.numb);
  msg += " OF THE GEOMETRY";
  flabrt(chrout, msg);
}

[[gnu::cold, gnu::noinline, noreturn]] void refuse_mismatch(int stored, int jtype) {
  rt::write(lunout, "('1',/,' *** RUN TIME MOVE: BODY TYPE MISMATCH',2I5,' RUN STOPPED ***')",
            stored, jtype);
  flabrt("ACCBDY", " STOP:ACCBDY-JTYPE-NE-ITYPE");
}

[[gnu::cold, gnu::noinline, noreturn]] void refuse_non_existing(int jtype) {
  rt::write(lunout,
            "('1',/,' *** RUN TIME ATTEMPT TO MOVE A NON EXISTING BODY TYPE',I5,"
            "' RUN STOPPED ***')",
            jtype);
  rt::stop_error(" STOP:ACCBDY-NON-EXISTING-BODY-TYPE");
}

[[gnu::cold, gnu::noinline, noreturn]] void refuse_non_movable(int jtype) {
  rt::write(lunout,
            "('1',/,' *** RUN-TIME ATTEMPT TO MOVE A NON MOVABLE  BODY TYPE',I5,"
            "' RUN STOPPED ***')",
            jtype);
  rt::stop_error(" STOP:ACCBDY-NON-MOVABLE-BODY-TYPE");
}

// A parameter set the body cannot take (it would divide by zero or carry a non-number into
// every later trace): the run stops naming the body.
[[gnu::cold, gnu::noinline, noreturn]] void
refuse_values(const char* chrout, const PoolDoubles& fpd, int k, const char* what) {
  const PoolNames names(fpd.base());
  std::string msg = "BODY ";
  msg += names.get(k - 2).trimmed();
  msg += ' ';
  msg += what;
  flabrt(chrout, msg);
}

// ---- The writer shared by accbdy and chabdy ----

void write_body(const char* chrout, Invalidate how, int ibody, int jtype,
                std::span<const double> bdyfea, int nbdyfe, const PoolInts& ma,
                const PoolDoubles& fpd) {
  Parem& pm = parem;
  if (ibody < 1 || ibody > gomloc.numb) [[unlikely]]
    refuse_body_number(chrout, ibody);
  const int l = 8 * (ibody - 1) + 1;
  pm.loop = ma.get(l + 1);
  pm.itype = ma.get(l + 2);
  if (pm.itype != jtype) [[unlikely]]
    refuse_mismatch(pm.itype, jtype);
  const int k = ma.get(l + 6);
  const int p = k + 2;

  // No trace cached for the old shape may be used again, nor the zone index built on it.
  qvzagg_sweep_commit();
  zone_index_invalidate();
  if (how == Invalidate::all) {
    pm.kloop += 2;
  } else {
    ma.set(l + 1, ma.get(l + 1) - 2);
  }
  pm.lri = -1000;
  pm.lro = 1000;
  pm.rin = pm.pinf;
  pm.rout = -pm.pinf;

  if (jtype < 1 || jtype > 15) [[unlikely]]
    refuse_non_existing(jtype);
  if (jtype == 1 || jtype == 8) [[unlikely]]
    refuse_non_movable(jtype);

  // The values the type reads must be there and be finite numbers.
  const int nvalues = kValues[static_cast<std::size_t>(jtype)];
  if (nbdyfe < nvalues || static_cast<int>(bdyfea.size()) < nvalues) [[unlikely]]
    refuse_short_array(chrout, std::min(nbdyfe, static_cast<int>(bdyfea.size())), nvalues);
  for (int i = 0; i < nvalues; ++i)
    if (!std::isfinite(bdyfea[static_cast<std::size_t>(i)])) [[unlikely]]
      refuse_values(chrout, fpd, k, "GIVEN A NON-FINITE PARAMETER");
  auto b = [&](int i) { return bdyfea[static_cast<std::size_t>(i - 1)]; };

  switch (jtype) {
  case 2: // sphere: centre, radius, radius squared
    for (int i = 1; i <= 4; ++i) fpd.set(p + i - 1, b(i));
    fpd.set(p + 4, b(4) * b(4));
    break;
  case 10:
  case 13:
  case 14: { // infinite elliptic cylinder: axis position, squared, larger and smaller semi-axes
    fpd.set(p, b(1));
    fpd.set(p + 1, b(2));
    fpd.set(p + 2, b(3) * b(3));
    if (std::fabs(b(4)) > kNoSecondAxis) {
      fpd.set(p + 3, b(4) * b(4));
      fpd.set(p + 4, std::max(b(3), b(4)));
      fpd.set(p + 5, std::min(b(3), b(4)));
    } else { // no second semi-axis: a circular cylinder of the first
      fpd.set(p + 3, b(3) * b(3));
      fpd.set(p + 4, b(3));
      fpd.set(p + 5, b(3));
    }
    break;
  }
  case 11: // axis-parallel plane: the coordinate only; the axis word keeps its orientation
    fpd.set(p, b(1));
    break;
  case 12: { // plane: unit normal and the constant of n.x + d = 0 through the given point
    const double h = std::sqrt(b(1) * b(1) + b(2) * b(2) + b(3) * b(3));
    if (!(h > 0)) [[unlikely]]
      refuse_values(chrout, fpd, k, "GIVEN A ZERO PLANE NORMAL");
    const double u1 = b(1) / h, u2 = b(2) / h, u3 = b(3) / h;
    fpd.set(p, u1);
    fpd.set(p + 1, u2);
    fpd.set(p + 2, u3);
    fpd.set(p + 3, -(b(4) * u1 + b(5) * u2 + b(6) * u3));
    fpd.set(p + 4, 0.0);
    fpd.set(p + 5, 0.0);
    break;
  }
  case 15: { // quadric: the ten coefficients normalised to unit length
    double h2 = 0;
    for (int i = 1; i <= 10; ++i) h2 += b(i) * b(i);
    const double h = std::sqrt(h2);
    if (!(h > 0) || !std::isfinite(h)) [[unlikely]]
      refuse_values(chrout, fpd, k, "GIVEN ALL QUADRIC COEFFICIENTS ZERO OR OUT OF RANGE");
    for (int i = 1; i <= 10; ++i) fpd.set(p + i - 1, b(i) / h);
    break;
  }
  default: // RCC (one radius), REC, TRC, ELL, BOX, RPP: the values as given
    for (int i = 1; i <= nvalues; ++i) fpd.set(p + i - 1, b(i));
    break;
  }

  // Reset the body's cache: a stamp no later generation equals, and no intersection.
  ma.set(l + 1, pm.kloop - 4);
  ma.set(l + 3, -1000);
  ma.set(l + 4, 1000);
  fpd.set(k - 1, 0.0);
  fpd.set(k, pm.pinf);
  fpd.set(k + 1, -pm.pinf);
}

// ---- The request entries shared by setbdy and rstbdy ----

void set_body(Invalidate how, int ibody, int itype, std::span<const double> bdyfin, int nbdyfi) {
  if (itype < 1 || itype > kBodyTypes) [[unlikely]]
    refuse_input_type(itype);
  if (nbdyfi != ibias[static_cast<std::size_t>(itype - 1)] + 6) [[unlikely]]
    refuse_count(nbdyfi, itype);
  if (static_cast<int>(bdyfin.size()) < nbdyfi) [[unlikely]]
    refuse_short_array("SETBDY", static_cast<int>(bdyfin.size()), nbdyfi);

  std::array<double, kBuffer> bdyfea{};
  // Only ARB gives more values than the buffer holds; its writer refuses it without reading any.
  int nbdyfe = nbdyfi <= kBuffer ? nbdyfi : 0;
  std::copy_n(bdyfin.begin(), nbdyfe, bdyfea.begin());
  if (itype == body::zcc || itype == body::xcc || itype == body::ycc) {
    bdyfea[3] = bdyfea[2]; // the circular cylinder as an elliptic one of equal semi-axes
    nbdyfe = 4;
  }
  const int jtype = kStoredCode[static_cast<std::size_t>(itype - 1)];
  const std::span<const double> values(bdyfea.data(), static_cast<std::size_t>(nbdyfe));
  if (how == Invalidate::all) {
    accbdy(ibody, jtype, values, nbdyfe, ma_view(), fpd_view());
  } else {
    chabdy(ibody, jtype, values, nbdyfe, ma_view(), fpd_view());
  }
}

} // namespace

void setbdy(int ibody, int itype, std::span<const double> bdyfin, int nbdyfi) {
  set_body(Invalidate::all, ibody, itype, bdyfin, nbdyfi);
}

void rstbdy(int ibody, int itype, std::span<const double> bdyfin, int nbdyfi) {
  set_body(Invalidate::body, ibody, itype, bdyfin, nbdyfi);
}

void accbdy(int ibody, int jtype, std::span<const double> bdyfea, int nbdyfe, const PoolInts& ma,
            const PoolDoubles& fpd) {
  write_body("ACCBDY", Invalidate::all, ibody, jtype, bdyfea, nbdyfe, ma, fpd);
}

void chabdy(int ibody, int jtype, std::span<const double> bdyfea, int nbdyfe, const PoolInts& ma,
            const PoolDoubles& fpd) {
  write_body("CHABDY", Invalidate::body, ibody, jtype, bdyfea, nbdyfe, ma, fpd);
}

} // namespace voran
