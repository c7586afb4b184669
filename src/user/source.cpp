#include "user/source.hpp"

#include <cmath>
#include <cstring>
#include <string>

#include "geometry/geometry_services.hpp"
#include "geometry/point_location.hpp"
#include "nuclear/heavy_ions.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/input_line.hpp"
#include "numerics/random.hpp"
#include "records/beamcm.hpp"
#include "records/beamlt.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/paprop.hpp"
#include "records/qvzstk.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "source/isotope_beam.hpp"
#include "source/soevsv.hpp"
#include "user/user_routine.hpp"

namespace voran {

namespace {

constexpr int lunsob = 44; // unit of the beamlet file
constexpr const char* beamlet_file = "../sobp.dat";
// FWHM of a Gaussian over its standard deviation, 2 sqrt(2 ln 2), as a single-precision value.
constexpr double fwhm_sigma = static_cast<double>(2.35482f);
// Draws of a beamlet index before the sampler gives up.
constexpr int max_draws = 100;

[[noreturn]] void beamlet_error(const std::string& why) {
  const std::string text = std::string("SOURCE: beamlet file \"") + beamlet_file + "\": " + why;
  rt::write_l(iounit::lunout, text);
  rt::stop_error(text);
}

// Reads the beamlet table and writes the messages of the first call.
void read_beamlets() {
  using iounit::lunout;
  Beamlt& t = beamlt;
  rt::write_l(lunout, "QT SOURCE_SAM4 INVOKED");
  t.lfirst = false;
  sourcm.tkesum = 0;
  sourcm.lussrc = true;
  rt::OpenSpec how;
  how.file = beamlet_file;
  how.status = rt::Status::Old;
  how.readonly = true;
  if (const int err = rt::open_unit(lunsob, how); err != 0)
    beamlet_error(std::string("cannot be opened: ") + std::strerror(err));
  rt::write_l(lunout, "QT SOURCE ZPOS fixed to", beamcm.zbeam);

  t.wsum = 0;
  int n = 0;
  for (;;) {
    if (n == Beamlt::mxbeam) {
      // The table is full: a further line cannot be held.
      std::string rest;
      if (rt::read_record(lunsob, rest) != rt::kIoOk) break;
      rt::write_l(lunout, "QT SOURCE ERROR: too many beamlets");
      beamlet_error("more than " + std::to_string(Beamlt::mxbeam) +
                    " beamlet lines (the limit of the beamlet table)");
    }
    double e = 0, x = 0, y = 0, w = 0, p = 0;
    // A beamlet line is five fields of 10 columns; anything beyond them would be lost unsaid.
    rt::FixedString<50> line;
    int length = 0;
    int ios = rt::read_line(lunsob, line, length);
    if (ios == rt::kIoEnd) break;
    if (ios == rt::kIoOk && length > 50)
      beamlet_error("line " + std::to_string(n + 1) + " holds characters up to column " +
                    std::to_string(length) +
                    "; a beamlet is read in its first 50 columns (five fields of 10 columns: "
                    "energy, x, y, FWHM, particles), and the rest would be lost");
    // The fields are read with their blanks dropped: two numbers in one field, or one across the
    // edge of two, would be read as other numbers.  Such a line stops, after the test of a number
    // that is not finite, which names that fault better.
    const bool read = ios == rt::kIoOk;
    if (read)
      ios = rt::read_internal(line.view(), "(F10.0,F10.0,F10.0,F10.0,E10.0)", e, x, y, w, p);
    const std::string slip = read ? field_slip(line.view(), 0, 10, 5, 5) : std::string();
    if (ios != rt::kIoOk)
      beamlet_error("line " + std::to_string(n + 1) +
                    (slip.empty() ? std::string(" cannot be read") : ": " + slip));
    // A NaN or an infinity is no position, width or weight (and an ordered comparison with a
    // NaN would trap).
    for (const double v : {e, x, y, w, p})
      if (!std::isfinite(v))
        beamlet_error("line " + std::to_string(n + 1) + " holds a number that is not finite");
    if (!slip.empty()) beamlet_error("line " + std::to_string(n + 1) + ": " + slip);
    // A negative energy has no momentum, and a negative particle number no meaning as weight.
    if (!(e >= 0) || !(p >= 0))
      beamlet_error("line " + std::to_string(n + 1) + " has a negative energy or weight");
    ++n;
    t.energy(n) = 12 * e;
    t.xpos(n) = x;
    t.ypos(n) = y;
    t.fwhm(n) = w;
    t.part(n) = p;
    t.wsum += p;
  }
  rt::close_unit(lunsob);
  t.nweight = n;
  if (n == 0) beamlet_error("no beamlet line");
  rt::write_l(lunout, "QT SOURCE beamlets found:", t.nweight);
  rt::write_l(lunout, "QT SOURCE Particle sum (float) :", t.wsum);
  rt::write_l(lunout, "QT SOURCE TODO: particle sum is not exact.");
  rt::write_l(lunout, beamcm.ldxgss && beamcm.ldygss ? "QT SOURCE GAUSSIAN: TRUE"
                                                     : "QT SOURCE GAUSSIAN: FALSE");
}

// A beamlet index drawn with equal probability among the beamlets read.
int draw_beamlet() {
  const int nweight = beamlt.nweight;
  for (int i = 0; i < max_draws; ++i) {
    const double ran = flrndm();
    const int nran = static_cast<int>(nweight * ran) + 1;
    if (nran >= 1 && nran <= nweight) return nran;
    // Rounding of nweight * ran up to nweight: draw again.
    rt::write_l(iounit::lunout, "QT SOURCE BOUND ERROR. NRAN, RAN:", nran, ran);
  }
  flabrt("SOURCE", "NO BEAMLET INDEX IN RANGE");
}

} // namespace

VORAN_USER_ROUTINE void source(int& nomore) {
  if (beamlt.lfirst) read_beamlets();
  nomore = 0;
  const Beamlt& t = beamlt;
  const int nran = draw_beamlet();
  beamcm.xbeam = t.xpos(nran);
  beamcm.ybeam = t.ypos(nran);
  beamcm.xspot = t.fwhm(nran) / fwhm_sigma;
  beamcm.yspot = beamcm.xspot;
  const double ek = t.energy(nran);

  Qvzstk& s = qvzstk;
  if (s.npqvza >= dimpar::mfstck) flabrt("SOURCE", "MAIN STACK QVZSTK FULL");
  const int k = ++s.npqvza;
  s.wtqvz(k) = t.part(nran);
  sumcou.weipri += t.part(nran);

  s.loqvz(k) = 1;
  s.louse(k) = 0;
  s.nevent(k) = 0;
  s.dfnear(k) = 0;
  s.agestk(k) = 0;
  for (int i = 1; i <= 11; ++i) {
    s.sparek(i, k) = 0;
    s.ispark(i, k) = 0;
  }
  s.ispark(11, k) = k;
  ++s.nparma;
  s.numpar(k) = s.nparma;
  s.aknshr(k) = -2;
  s.igroup(k) = 0;

  // Particle identity; an ion gets its properties loaded into the generic heavy-ion entry, whose
  // mass then applies.  An isotope beam makes the entry the radioactive nucleus of HI-PROPE at
  // rest, waiting to decay: its table index, minus its half-life in place of the kinetic energy,
  // its mass excess in place of the momentum and its irradiation age come from the isotope
  // tables, so the entry is filled above and no momentum is sampled for it.
  const bool at_rest = beamcm.ijbeam == -2 && beamcm.lrdbea;
  int mass_code;
  if (beamcm.ijbeam != -2) {
    s.iloqvz(k) = beamcm.ijbeam;
    s.lraddc(k) = false;
    mass_code = beamcm.ijbeam;
  } else {
    if (at_rest) stisbm(ioiocm.iproa, ioiocm.iproz, ioiocm.iprom);
    beamcm.ijhion = 100000 * ioiocm.iproz + 100 * ioiocm.iproa + 30;
    mass_code = beamcm.ijhion;
    dcdion(mass_code);
    setion(mass_code);
    if (!at_rest) {
      s.iloqvz(k) = beamcm.ijhion;
      s.lraddc(k) = false;
    }
  }

  // Gaussian spot around the beamlet centre, at the longitudinal start of the beam, along +z.
  double g1, g2;
  flnrr2(g1, g2);
  s.xqvz(k) = beamcm.xbeam + beamcm.xspot * g1;
  s.yqvz(k) = beamcm.ybeam + beamcm.yspot * g2;
  s.zqvz(k) = beamcm.zbeam;
  s.txqvz(k) = 0;
  s.tyqvz(k) = 0;
  s.tzqvz(k) = 1;

  // Momentum with the BEAM card's spread read as a FWHM.
  if (!at_rest) {
    const double m = paprop.am(mass_code);
    const double p0 = std::sqrt(ek * (ek + 2 * m));
    double g3;
    flnrrn(g3);
    s.pmoqvz(k) = p0 + g3 * beamcm.dpbeam / fwhm_sigma;
    s.tkeqvz(k) = std::sqrt(s.pmoqvz(k) * s.pmoqvz(k) + m * m) - m;
  }
  s.txpol(k) = -2;
  s.typol(k) = 0;
  s.tzpol(k) = 0;

  // Energy brought into the run: kinetic energy, plus the rest energy released at the end for
  // an ordinary particle.  A nucleus at rest brings no kinetic energy (its entry holds minus the
  // half-life there); what its decays release is counted by the decays.
  const int c = s.iloqvz(k);
  if (!at_rest) {
    if (c == -2 || c > 100000 || c == 0)
      sourcm.tkesum += s.tkeqvz(k) * s.wtqvz(k);
    else
      sourcm.tkesum += (s.tkeqvz(k) + paprop.amdisc(c)) * s.wtqvz(k);
  }
  s.raddly(k) = 0;

  // Region and lattice cell of the start point, and the geometry history of the entry.
  geocrs(s.txqvz(k), s.tyqvz(k), s.tzqvz(k));
  int idisc = 0;
  georeg(s.xqvz(k), s.yqvz(k), s.zqvz(k), s.nrgqvz(k), idisc);
  geohsm(s.nhspnt(k), 1, -11, ltclcm.mlattc);
  s.cmpath(k) = 0;
  s.nlattc(k) = ltclcm.mlattc;

  soevsv();
}

} // namespace voran
