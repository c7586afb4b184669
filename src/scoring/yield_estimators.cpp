// The yield estimators of the USRYIELD card: the card reader (estimators, continuation cards
// and the projectile and target of the reference collision), the set-up that lays out their
// cells in the pool and works out the centre-of-mass frame, their listing and their end-of-run
// results per unit of both variables and primary weight.  Their scoring is usrscy
// (yield_scoring.cpp).
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "hadronic/hadronic_xsec.hpp"
#include "numerics/flabrt.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/cexpck.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/thrscm.hpp"
#include "records/usryl.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_common.hpp"
#include "scoring/estimator_printout.hpp"
#include "scoring/estimator_results.hpp"
#include "scoring/estimator_setup.hpp"
#include "scoring/result_files.hpp"
#include "scoring/yield_estimators.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = 0.017453292519943295;
constexpr ResultWords kWords{"USYEND", "yield n.", "output unit for yield estimator n. ",
                             "printout skipped for this estimator", "USRYIELD"};

constexpr std::array<std::string_view, 37> kNames = {
    " Laboratory Kinetic Energy    ", " Laboratory Total Momentum    ",
    " Laboratory Rapidity          ", " CMS rapidity                 ",
    " Laboratory Pseudorapidity    ", " CMS Pseudorapidity           ",
    " Laboratory X                 ", " CMS Feynmann X               ",
    " Transverse Momentum          ", " Transverse Mass              ",
    " Lab. Longitudinal Momentum   ", " CMS Longitudinal Momentum    ",
    " Laboratory Total Energy      ", " Laboratory Angle (radians)   ",
    " CMS Angle (radians)          ", " Squared transverse momentum  ",
    " Weighted Lab. Angle (radians)", " Weighted transverse momentum ",
    " Fractional momentum          ", " Transverse kinetic energy    ",
    " Excitation energy            ", " Particle charge              ",
    " Particle LET                 ", " Laboratory Angle (degrees)   ",
    " CMS Angle (degrees)          ", " Lab. Kinetic Energy / nucleon",
    " Laboratory Momentum / nucleon", " Particle baryonic charge     ",
    " four momentum transfer -t    ", " CMS Long. Feynmann X         ",
    " Excited mass squared         ", " Excited mass squared / s     ",
    " Time (s)                     ", " Not used                     ",
    " Not used                     ", " Not used                     ",
    " Weighted Lab. Angle (degrees)"};

// Counted kinds that are not particles.
bool not_a_particle(int id) {
  return (id >= 219 && id <= 222) || id == 228 || (id >= 231 && id <= 239) ||
         (id >= 241 && id <= 243) || id == 249 || id == 250;
}

// The two variable codes of a variable-code field: first (signed) and second.
void decode_codes(int itusyl, int& first, int& second) {
  const int a = rt::nint(0.01 * itusyl);
  first = itusyl - 100 * a;
  second = std::abs(a);
  if (second == 0) second = 1;
}

// Completes the binning of estimator n; returns its number of cells.
long complete_estimator(int n) {
  Usryl& y = usryl;
  int e = 0, second = 0;
  decode_codes(y.itusyl(n), e, second);
  if (e >= -8 && e <= -3) e = -e;
  if (e == -20) e = 30;
  const auto radians = [](int& code, double& low, double& high) {
    const int a = std::abs(code);
    if (a != 24 && a != 25 && a != 37) return;
    const int r = a == 37 ? 17 : a - 10;
    code = code < 0 ? -r : r;
    low *= kDegree;
    high *= kDegree;
  };
  radians(e, y.eyllow(n), y.eylhgh(n));
  radians(second, y.ayllow(n), y.aylhgh(n));
  y.ieusyl(n) = e;
  y.iausyl(n) = second;
  y.itusyl(n) = e + 100 * second;
  const int kind = y.idusyl(n) < -80 ? -100 - y.idusyl(n) : y.idusyl(n);
  double low_gev;
  bool cut;
  const bool logarithmic = e < 1;
  if (logarithmic) {
    if (y.eyllow(n) <= 0) y.eyllow(n) = 0.001;
    if (y.eylhgh(n) <= 0) {
      const double p = std::isnan(beamcm.pbeam) ? 0.0 : beamcm.pbeam;
      y.eylhgh(n) = std::fmax(2 * y.eyllow(n), p);
    }
    low_gev = y.eyllow(n);
    y.eyllow(n) = std::log10(y.eyllow(n));
    y.eylhgh(n) = std::log10(y.eylhgh(n));
    if (y.neylbn(n) < 1) y.neylbn(n) = 10;
    cut = kind == 8 && e == -1 && y.nr1uyl(n) >= 1;
  } else {
    if (e == 1 || e == 2) {
      if (y.eylhgh(n) <= 0) y.eylhgh(n) = beamcm.pbeam;
      if (y.eyllow(n) < 0) y.eyllow(n) = 0;
    }
    low_gev = y.eyllow(n);
    if (y.neylbn(n) < 1) y.neylbn(n) = 50;
    cut = (kind == 8 || y.jdusyl(n) == 8) && e == 1 && y.nr1uyl(n) >= 1;
  }
  y.deylbn(n) = (y.eylhgh(n) - y.eyllow(n)) / y.neylbn(n);
  check_bin_width(y.deylbn(n), y.neylbn(n), "USRYIELD", n, usych.tituyl(n), "first-variable");
  const int asked = y.neylbn(n);
  if (cut && thrscm.llownt)
    cut_bins_below_groups(logarithmic, y.eyllow(n), y.eylhgh(n), y.deylbn(n), y.neylbn(n));
  if (y.ipusyl(n) == 0) y.ipusyl(n) = 11;
  y.igmuyl(n) =
      std::abs(e) == 1 && y.nr1uyl(n) >= 1 ? scored_neutron_groups(kind, low_gev, false) : 0;
  y.llnuyl(n) = y.igmuyl(n) > 0;
  note_bins_given_to_groups("USRYIELD", n, usych.tituyl(n), asked, y.neylbn(n), y.igmuyl(n));
  return long(y.neylbn(n)) + y.igmuyl(n);
}

// The mass of a particle code of the particle table, 0 outside it.
double mass_of(int ij) { return ij >= -6 && ij <= 64 ? paprop.am(ij) : 0.0; }

// The projectile and target of the reference collision and its centre-of-mass frame.
void reference_collision() {
  Usryl& y = usryl;
  int ij = y.ijusyl;
  double m = mass_of(ij);
  double p = y.pusryl;
  double e = std::sqrt(p * p + m * m);
  y.pusryt = p;
  y.eusryl = y.eusryt = e;
  if (!uylsav.lusdef && ij < -1 && m > 0) {
    const double mp = mass_of(1);
    p = p * mp / m;
    ij = 1;
    m = mp;
    y.ijusyl = 1;
    y.pusryl = p;
    y.eusryl = e = std::sqrt(p * p + m * m);
  }
  if (std::fabs(y.uusryl) + std::fabs(y.vusryl) + std::fabs(y.wusryl) < 5e-16) {
    y.uusryl = beamcm.ubeam;
    y.vusryl = beamcm.vbeam;
    y.wusryl = beamcm.wbeam;
  }
  const double norm = std::sqrt(y.uusryl * y.uusryl + y.vusryl * y.vusryl + y.wusryl * y.wusryl);
  if (norm > 0) {
    y.uusryl /= norm;
    y.vusryl /= norm;
    y.wusryl /= norm;
  }
  const double mt = mass_of(y.jtusyl);
  y.sqsuyl = std::sqrt(mt * mt + m * m + 2 * mt * e);
  if (!(y.sqsuyl > 0)) return; // no frame for massless partners at rest
  y.gamuyl = (mt + e) / y.sqsuyl;
  const std::array<double, 3> pv{p * y.uusryl, p * y.vusryl, p * y.wusryl};
  y.etxuyl = pv[0] / y.sqsuyl;
  y.etyuyl = pv[1] / y.sqsuyl;
  y.etzuyl = pv[2] / y.sqsuyl;
  const std::array<double, 3> eta{y.etxuyl, y.etyuyl, y.etzuyl};
  const double etap = eta[0] * pv[0] + eta[1] * pv[1] + eta[2] * pv[2];
  std::array<double, 3> pcm{};
  for (int i = 0; i < 3; ++i) pcm[i] = pv[i] - eta[i] * (e - etap / (1 + y.gamuyl));
  y.pcmuyl = std::sqrt(pcm[0] * pcm[0] + pcm[1] * pcm[1] + pcm[2] * pcm[2]);
  if (y.pcmuyl > 0) {
    y.ucmuyl = pcm[0] / y.pcmuyl;
    y.vcmuyl = pcm[1] / y.pcmuyl;
    y.wcmuyl = pcm[2] / y.pcmuyl;
  }
}

void write_estimator_lines(int lout, int n, double low, double high, double width) {
  const Usryl& y = usryl;
  rt::write(lout,
            "(/,3X,'Yield n. ',I3,2X,'\"',A10,'\"',' , generalized particle n. ',I4,"
            "', from region n. ',I5,' to region n. ',I5,/,6X,'user normalization: ',1P,E11.4,"
            "', adopted cross ','section (if any): ',1P,E11.4,' mb')",
            n, usych.tituyl(n), y.idusyl(n), y.nr1uyl(n), y.nr2uyl(n), y.usnryl(n), y.sgusyl(n));
  if (y.llnuyl(n))
    rt::write(lout, "(6X,'low energy neutrons scored from group 1 to group ',I5)", y.igmuyl(n));
  if (y.ieusyl(n) < 1)
    rt::write(lout,
              "(6X,'logar. 1st variable binning from ',1P,E11.4,' to ',E11.4,' ',0P,I5,"
              "' bins (ratio :',1P,E11.4,')')",
              low, high, y.neylbn(n), width);
  else
    rt::write(lout,
              "(6X,'linear 1st variable binning from  ',1P,E11.4,' to ',E11.4,' ',0P,I5,"
              "' bins (',1P,E11.4,' wide)')",
              low, high, y.neylbn(n), width);
  rt::write(lout, "(6X,'2nd variable ranges from  ',1P,E11.4,' to ',E11.4)", y.ayllow(n),
            y.aylhgh(n));
  rt::write(lout, "(6X,'1st variable is:',A30)", yield_variable_name(std::abs(y.ieusyl(n))));
  rt::write(lout, "(6X,'2nd variable is:',A30)", yield_variable_name(y.iausyl(n)));
}

// The width of the second-variable window: a solid angle for an angle in radians.
double second_width(int n) {
  const Usryl& y = usryl;
  const double lo = y.ayllow(n), hi = y.aylhgh(n);
  if (y.iausyl(n) == 14 || y.iausyl(n) == 15) {
    if (hi < 0.9424777960769379) {
      const double t1 = std::tan(lo / 2), t2 = std::tan(hi / 2);
      return 4 * kPi * (t2 + t1) * (t2 - t1) / ((1 + t1 * t1) * (1 + t2 * t2));
    }
    return 2 * kPi * (std::cos(lo) - std::cos(hi));
  }
  return hi - lo;
}

// Divides the cells of estimator n (limits already linear) by the bin width, the window width
// and F = usnryl x weipri / sgusyl.  A zero divisor leaves the value undivided.
void normalise(int n, double weight) {
  const Usryl& y = usryl;
  const double w2 = second_width(n);
  const double factor = y.usnryl(n) * weight;
  const long k0 = y.kbusyl(n);
  const int nb = y.neylbn(n);
  const int code = y.ieusyl(n);
  double a_prev = y.eyllow(n);
  const auto divide = [&](long k, double d) {
    if (d == 0 || w2 == 0 || factor == 0) return;
    const double q = divide_by_three(blnkcm.dget(k), d, w2, factor);
    const double sg = y.sgusyl(n);
    // The sign factor is +-1 or a cross section; a product beyond the range is held at it.
    const double big = std::numeric_limits<double>::max();
    const bool over = std::fabs(sg) > 1 && std::fabs(q) > big / std::fabs(sg);
    blnkcm.dset(k, over ? std::copysign(big, q) * (sg < 0 ? -1 : 1) : q * sg);
  };
  for (int i = 1; i <= nb; ++i) {
    double d;
    if (code < 0) {
      d = log_bin_width(y.eyllow(n), y.deylbn(n), i);
    } else if (code == 14 || code == 15) {
      const double a = std::fmin(a_prev + y.deylbn(n), kPi);
      d = 2 * kPi * (std::cos(a_prev) - std::cos(a));
      a_prev = a;
    } else {
      d = y.deylbn(n);
    }
    divide(k0 + i, d);
  }
  for (int g = 1; g <= y.igmuyl(n); ++g)
    divide(k0 + nb + g, neutron_group_edge(g) - neutron_group_edge(g + 1));
}

} // namespace

std::string_view yield_variable_name(int code) {
  if (code < 1 || code > 37) return "                              ";
  return kNames[static_cast<std::size_t>(code - 1)];
}

void usryld(const double* what, std::string_view sdum10) {
  Usryl& y = usryl;
  if (uylsav.lfirst) {
    uylsav.lfirst = false;
    usryl = Usryl{};
    usych = Usych{};
  }
  const rt::FixedString<10> sdum(sdum10);
  if (sdum == "INI-ONLY") return;
  if (sdum == "BEAMDEF") {
    y.ijusyl = rt::nint(what[0]);
    y.jtusyl = rt::nint(what[1]);
    y.pusryl = what[2];
    y.uusryl = what[3];
    y.vusryl = what[4];
    y.wusryl = what[5];
    return;
  }
  if (sdum.index("&") > 0) {
    const int n = uylsav.nylast;
    if (n <= 0) {
      rt::write(lunout,
                "(1X,'*** No user defined yield card to be continued',', card ignored!!!')");
      return;
    }
    check_estimator_values(what, {1, 2, 4, 5}, kLargestEstimatorValue, "USRYIELD", "USRYLD");
    check_estimator_values(what, {3}, kLargestIntervalCount, "USRYIELD", "USRYLD");
    y.eylhgh(n) = what[0];
    y.eyllow(n) = what[1];
    y.neylbn(n) = rt::nint(what[2]);
    y.aylhgh(n) = what[3];
    y.ayllow(n) = what[4];
    const int k = rt::nint(what[5]);
    y.ixusyl(n) = k < 1 ? 1 : k;
    uylsav.nylast = 0;
    return;
  }
  y.lusryl = true;
  if (y.nusryl >= Usryl::mxusyl) {
    rt::write(lunout, "(1X,'*** The maximum number of user-yield is ',I4,', card ignored!!!')",
              Usryl::mxusyl);
    uylsav.nylast = 0;
    return;
  }
  check_estimator_values(what, {6}, kLargestEstimatorValue, "USRYIELD", "USRYLD");
  const int n = ++y.nusryl;
  uylsav.nylast = n;
  const int codes = rt::nint(what[0]);
  y.itusyl(n) = codes == 0 ? 1 : codes;
  const int id = rt::nint(what[1]);
  y.idusyl(n) = id == 0 ? 201 : id;
  const int unit = rt::nint(what[2]);
  y.ipusyl(n) = unit == 0 ? 11 : unit;
  const int r1 = rt::nint(what[3]), r2 = rt::nint(what[4]);
  y.nr1uyl(n) = r1 < 1 ? -1 : r1;
  y.nr2uyl(n) = r2 < 1 ? -2 : r2;
  if (r1 < 1 && r2 < 1) y.lscuyl = true;
  y.usnryl(n) = what[5] == 0 ? 1.0 : what[5];
  y.ixusyl(n) = 1;
  usych.tituyl(n) = sdum;
  if (not_a_particle(y.idusyl(n))) {
    for (int u : {lunout, lunerr})
      rt::write(u, "(1X,'*** Activity/fission/momentum/neutron balance/1 MeV',' eq/Had.>20 MeV "
                   "Dose/Net charge/Dose with Q(L) ',' scoring ***',/,1X,'*** cannot be yield "
                   "estimators!!! ***' )");
    rt::stop("", rt::kExitError);
  }
  // Both variables must be quantities the estimator knows (their names are listed).
  int first = 0, second = 0;
  decode_codes(y.itusyl(n), first, second);
  for (int c : {std::abs(first), second}) {
    if (c >= 1 && c <= 37) continue;
    for (int u : {lunout, lunerr})
      rt::write(u,
                "(1X,'*** USRYIELD estimator n. ',I4,' \"',A10,'\": variable code ',I6,' is "
                "not one of 1 to 37 ***')",
                n, usych.tituyl(n), c);
    rt::stop("", rt::kExitError);
  }
}

namespace {

// A conversion set weights the yield of DOSE-EQ only: on a yield of anything else it would be
// dropped and the yield would count plain particles, far from the dose it was meant to be. The
// run stops instead and says how to score the dose.
void check_dose_sets(const Usryl& y) {
  for (int n = 1; n <= y.nusryl; ++n) {
    const rt::FixedString<10>& set = usych.dequyl(n);
    if (y.idusyl(n) == 240 || set == "") continue;
    std::string particle(rt::trim(estimator_selection_name(y.idusyl(n)).view()));
    if (particle.empty()) particle = "code " + std::to_string(y.idusyl(n));
    const std::string why[] = {
        " *** USRYIELD estimator n. " + std::to_string(n) + " \"" +
            std::string(usych.tituyl(n).trimmed()) + "\" of " + particle +
            ": AUXSCORE attaches the fluence-to-dose conversion set " + std::string(set.trimmed()) +
            ", but a conversion set weights only a yield of DOSE-EQ ***",
        " *** To score the dose equivalent of " + particle +
            ", give DOSE-EQ as the particle (WHAT(2)) of the USRYIELD card and " + particle +
            " as the AUXSCORE filter (WHAT(2)) beside the set; for the yield of " + particle +
            " itself, give the AUXSCORE card no set (SDUM blank) ***"};
    flabrt("USYSET", "AUXSCORE CONVERSION SET ON A YIELD THAT IS NOT DOSE-EQ", why);
  }
}

} // namespace

void usyset() {
  Usryl& y = usryl;
  if (!y.lusryl) return;
  check_dose_sets(y);
  if (y.ijusyl < 1) y.ijusyl = beamcm.ijbeam;
  if (y.jtusyl < 1) y.jtusyl = 1;
  uylsav.lusdef = !(y.pusryl < 5e-16);
  if (!uylsav.lusdef) y.pusryl = beamcm.pbeam;
  {
    const double m = mass_of(y.ijusyl);
    uylsav.ekusyl = std::sqrt(m * m + y.pusryl * y.pusryl) - m;
  }
  long jj = addrcm.kblnkl + 2;
  if (jj % 2 == 0) ++jj;
  addrcm.kylbgn = jj - 1;
  const long mblnmx = addrcm.mblnmx;
  if (jj <= mblnmx) blnkcm.iset(jj, y.nusryl);
  long jmem = jj + 1;
  addrcm.kyllst = jmem + 1;
  for (int n = 1; n <= y.nusryl; ++n) {
    const long size = complete_estimator(n);
    y.kbusyl(n) = static_cast<int>(std::min(jmem / 2 + 1, mblnmx / 2));
    jmem += 2 * size;
    addrcm.kyllst = jmem + 1;
    // The last cell ends one word after kyllst: that word must lie in the pool too.
    if (addrcm.kyllst + 1 > mblnmx) continue;
    for (long k = 1; k <= size; ++k) blnkcm.dset(y.kbusyl(n) + k, 0.0);
    rt::FixedString<10>& set = usych.dequyl(n);
    if (y.idusyl(n) == 240) {
      if (set == "") set = "AMB74";
    } else {
      set.blank();
    }
    const int k = rt::mod(y.ixusyl(n), 100);
    y.jmtuyl(n) = std::max(3, y.ixusyl(n) / 100);
    if (k <= 2 || k > 52) {
      double sine = 0, ainl = 0;
      siginm(y.ijusyl, y.jmtuyl(n), uylsav.ekusyl, y.pusryl, sine, ainl);
      y.sgusyl(n) = sine;
    } else {
      y.sgusyl(n) = 1;
    }
  }
  if (addrcm.kyllst + 1 > mblnmx) {
    rt::write(lunout,
              "(1X,'******* Stopped in Usryld: insufficient space for ','allocation in blank "
              "common *******',//,1X,'******* ',I8,' I*4 memory position available when ',I8,"
              "' needed',' *******')",
              mblnmx - jj + 1, addrcm.kyllst - jj + 1);
    rt::stop("", rt::kExitError);
  }
  rt::write(lunout,
            "(/,1X,'Starting location in blank common of',' yield data:',I8,/,1X,'Last location "
            "in blank common of yield data:',4X,I8)",
            addrcm.kylbgn, addrcm.kyllst);
  addrcm.kblnkl = addrcm.kyllst % 2 == 0 ? addrcm.kyllst + 1 : addrcm.kyllst;
  reference_collision();
}

void usypro() {
  const Usryl& y = usryl;
  rt::write(lunout, "(//,1X,'******* \"Usryield\" option:')");
  if (!y.lusryl) {
    rt::write(lunout, "(//,1X,'No user yield estimator defined')");
    return;
  }
  for (int n = 1; n <= y.nusryl; ++n) {
    const bool lg = y.ieusyl(n) < 1;
    const auto lin = [lg](double v) { return lg ? std::pow(10.0, v) : v; };
    write_estimator_lines(lunout, n, lin(y.eyllow(n)), lin(y.eylhgh(n)), lin(y.deylbn(n)));
    write_output_unit(lunout, y.ipusyl(n));
    write_selection_lines(lunout, y.idusyl(n), usych.dequyl(n), y.jdusyl(n));
  }
}

void usyend_units() {
  const Usryl& y = usryl;
  if (!y.lusryl) return;
  for (const bool binary : {true, false}) {
    ResultPass pass(binary);
    for (int n = 1; n <= y.nusryl; ++n) {
      if (binary ? y.ipusyl(n) >= 1 : y.ipusyl(n) < 1) continue;
      settle_result_unit(pass, kWords, n, y.ipusyl(n), usych.tituyl(n).view());
    }
    settle_result_pass(pass);
  }
}

void usyend() {
  Usryl& y = usryl;
  if (!y.lusryl) return;
  const double weight = result_weight("yield results");

  ResultPass binary(true);
  for (int n = 1; n <= y.nusryl; ++n) {
    if (y.ieusyl(n) < 0) {
      y.eyllow(n) = std::pow(10.0, y.eyllow(n));
      y.eylhgh(n) = std::pow(10.0, y.eylhgh(n));
      y.deylbn(n) = std::pow(10.0, y.deylbn(n));
    }
    if (y.ipusyl(n) >= 1) continue;
    const ResultUnit got = result_unit(binary, kWords, n, y.ipusyl(n));
    const int lout = got.lout;
    if (lout == 0) continue;
    // Every file that gets the header gets the projectile record after it, an OPEN-card unit
    // as well as a file of the unit's default name: the readers of yield files expect both.
    if (got.header)
      rt::write_bin(lout, y.ijusyl, y.jtusyl, real32(y.pusryl), real32(y.sqsuyl), real32(y.uusryl),
                    real32(y.vusryl), real32(y.wusryl));
    const int lg = y.llnuyl(n) ? 1 : 0;
    rt::write_bin(lout, n, usych.tituyl(n), y.itusyl(n), y.ixusyl(n), y.idusyl(n), y.nr1uyl(n),
                  y.nr2uyl(n), real32(y.usnryl(n)), real32(y.sgusyl(n)), lg, real32(y.eyllow(n)),
                  real32(y.eylhgh(n)), y.neylbn(n), real32(y.deylbn(n)), real32(y.ayllow(n)),
                  real32(y.aylhgh(n)));
    if (y.llnuyl(n)) write_group_record(lout, y.igmuyl(n));
    normalise(n, weight);
    write_cells(lout, long(y.kbusyl(n)) + 1, long(y.neylbn(n)) + y.igmuyl(n));
  }
  close_result_pass(binary);

  ResultPass formatted(false);
  for (int n = 1; n <= y.nusryl; ++n) {
    if (y.ipusyl(n) < 1) continue;
    const int lout = result_unit(formatted, kWords, n, y.ipusyl(n)).lout;
    if (lout == 0) continue;
    rt::write(lout, "('1')");
    write_estimator_lines(lout, n, y.eyllow(n), y.eylhgh(n), y.deylbn(n));
    normalise(n, weight);
    rt::write(lout, "(6X,'Data follow in a vector A(ie), format ','(1(5x,1p,10(1x,e11.4)))',/)");
    print_cells(lout, long(y.kbusyl(n)) + 1, y.neylbn(n));
    if (y.llnuyl(n)) {
      rt::write(lout,
                "(//,6X,'Low energy neutron data from group 1 to group ',I5,' follow in a "
                "vector A(ig), format ','(1(5x,1p,10(1x,e11.4)))',/)",
                y.igmuyl(n));
      print_cells(lout, long(y.kbusyl(n)) + 1 + y.neylbn(n), y.igmuyl(n));
    }
  }
  close_result_pass(formatted);
}

} // namespace voran
