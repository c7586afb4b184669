#include "nuclear/incini.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "nuclear/reaction_thresholds.hpp"
#include "records/evaflg.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/iounit.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunout;

constexpr double amugev = 0.93149432;           // atomic mass unit
constexpr double amuc12 = 0.9312389069362119;   // 12-C nuclear mass / 12
constexpr double amprtn = 0.93827231;           // proton mass
constexpr double amntrn = 0.93956563;           // neutron mass
constexpr double amelct = 0.00051099906;        // electron mass
constexpr double plabrc = 0.197327053;          // hbar c, GeV fm
constexpr double r0nucl = 1.12;                 // nuclear radius parameter, fm
constexpr double ebndav = 0.007680063063788101; // average binding energy per nucleon
constexpr double fertho = 1.433e-8;             // electron binding: fertho Z^expebn (Thomas-Fermi)
constexpr double expebn = 2.39;
constexpr double bexc12 = 1.0375945425422632e-6; // total electron binding of carbon
constexpr double csnnrm = 2e-15;                 // relative tolerance of the checks

// Average nucleon mass and its square.
constexpr double amnhlp = 0.5 * (amprtn + amntrn);
constexpr double asqhlp = amnhlp * amnhlp;

struct Nuclide {
  const char* name; // six characters
  int a, z;
};
constexpr Nuclide kReference[18] = {{"11-B  ", 11, 5},   {"12-C  ", 12, 6},   {"13-C  ", 13, 6},
                                    {"14-N  ", 14, 7},   {"15-O  ", 15, 8},   {"16-O  ", 16, 8},
                                    {"27-Al ", 27, 13},  {"28-Si ", 28, 14},  {"40-Ca ", 40, 20},
                                    {"55-Fe ", 55, 26},  {"56-Fe ", 56, 26},  {"107-Ag", 107, 47},
                                    {"132-Xe", 132, 54}, {"181-Ta", 181, 73}, {"208-Pb", 208, 82},
                                    {"209-Bi", 209, 83}, {"235-U ", 235, 92}, {"238-U ", 238, 92}};

// The printed values of each reference nuclide, kept after the call.
struct Printed {
  double excess, cameron, camel, mysw, atomic, nuclear;
};
Printed printed[18];
double enxc12 = 0; // 12-C nuclear mass excess, GeV

double excess_mev(int a, int z, bool nuclear) {
  int izz0 = 0;
  return exmsaz(a, z, nuclear, izz0);
}

// A mass check: silent within the relative tolerance, else its message on the listing.
void check(double value, double reference, const char* message) {
  if (std::fabs(value - reference) > csnnrm * reference) rt::write_l(lunout, message);
}

// One line of the printout, followed by an empty record.
void print_line(const std::string& label, double value, const char* unit) {
  const float v = static_cast<float>(value);
  rt::write_l(lunout, label, v, unit);
  rt::write_l(lunout);
}

} // namespace

void incini() {
  // The next target set-up recomputes every per-target constant.
  nucold.bbold = nucold.zzold = nucold.sqrold = -1e10;

  // Constants of symmetric nuclear matter.
  nucdat.frmrfc = 1.0;
  nucdat.apfrmx = plabrc * std::cbrt(9.0 * std::numbers::pi / 8.0) / r0nucl;
  nucdat.amnucl(1) = amprtn;
  nucdat.amnucl(2) = amntrn;
  nucdat.amnusq(1) = amprtn * amprtn;
  nucdat.amnusq(2) = amntrn * amntrn;
  const double pf2 = nucdat.apfrmx * nucdat.apfrmx;
  nucdat.aefrmx = std::sqrt(pf2 + asqhlp) - amnhlp;
  nucdat.aefrma = 0.3 * pf2 / amnhlp - 3.0 / 56.0 * pf2 * pf2 / (asqhlp * amnhlp);
  nucdat.av0wel = nucdat.aefrmx + ebndav;
  nucdat.ebndng(1) = ebndav;
  nucdat.ebndng(2) = ebndav;

  // Atomic masses of the light fragments: n, p, d, t, 3-He, alpha.
  constexpr int la[6] = {1, 1, 2, 3, 3, 4};
  constexpr int lz[6] = {0, 1, 1, 1, 2, 2};
  for (int t = 1; t <= 6; ++t)
    fheavy.amheav(t) = 0.001 * excess_mev(la[t - 1], lz[t - 1], false) + la[t - 1] * amugev;

  // Total binding energy of the atomic electrons; hydrogen takes its measured 13.6 eV.
  nucdat.elbnde(0) = 0.0;
  nucdat.elbnde(1) = 1.36e-8;
  for (int z = 2; z <= 130; ++z) nucdat.elbnde(z) = fertho * std::pow(z, expebn);
  check(nucdat.elbnde(6), bexc12, " *** Inconsistent 12-C atomic binding!!! ***");

  // Nuclear masses of the light fragments, checked against the particle tables.
  fheavy.amnhea(1) = fheavy.amheav(1) + nucdat.elbnde(0);
  check(fheavy.amnhea(1), amntrn, " *** Inconsistent neutron atomic mass!!! ***");
  fheavy.amnhea(1) = amntrn;
  fheavy.amnhea(2) = fheavy.amheav(2) - amelct + nucdat.elbnde(1);
  check(fheavy.amnhea(2), amprtn, " *** Inconsistent proton  atomic mass!!! ***");
  fheavy.amnhea(2) = amprtn;
  fheavy.amnhea(3) = fheavy.amheav(3) - amelct + nucdat.elbnde(1);
  check(fheavy.amnhea(3), part.am(-3), " *** Inconsistent deuteron atomic mass!!! ***");
  fheavy.amnhea(4) = fheavy.amheav(4) - amelct + nucdat.elbnde(1);
  check(fheavy.amnhea(4), part.am(-4), " *** Inconsistent triton   atomic mass!!! ***");
  fheavy.amnhea(5) = fheavy.amheav(5) - 2 * amelct + nucdat.elbnde(2);
  check(fheavy.amnhea(5), part.am(-5), " *** Inconsistent 3-He     atomic mass!!! ***");
  fheavy.amnhea(6) = fheavy.amheav(6) - 2 * amelct + nucdat.elbnde(2);
  check(fheavy.amnhea(6), part.am(-6), " *** Inconsistent alpha    atomic mass!!! ***");

  cmpnth();

  // The mass table against three mass formulas.
  for (int i = 0; i < 18; ++i) {
    const Nuclide& n = kReference[i];
    Printed& p = printed[i];
    p.excess = 0.001 * excess_mev(n.a, n.z, false);
    p.cameron = 0.001 * enrg(n.a, n.z);
    p.camel = 0.001 * enrgnw(n.a, n.z);
    p.mysw = 0.001 * enrgms(n.a, n.z);
    p.atomic = n.a * amugev + p.excess;
    p.nuclear = p.atomic - n.z * amelct + fertho * std::pow(n.z, expebn);
    if (n.a == 12 && n.z == 6) {
      const double m12 = 12 * amuc12;
      if (std::fabs(p.nuclear - m12) > csnnrm * p.nuclear)
        rt::write_l(lunout, " *** Inconsistent 12-C nuclear mass!!! ***");
      enxc12 = 0.001 * excess_mev(12, 6, true);
      if (std::fabs(enxc12) > csnnrm * p.nuclear)
        rt::write_l(lunout, " *** Inconsistent 12-C nuclear excess mass!!! ***", enxc12);
    }
  }

  rt::write_l(lunout);
  rt::write_l(lunout);
  constexpr const char* gev = " GeV   ****";
  print_line(" **** Maximum Fermi momentum  : ", nucdat.apfrmx, " GeV/c ****");
  print_line(" **** Maximum Fermi energy    : ", nucdat.aefrmx, gev);
  print_line(" **** Average Fermi energy    : ", nucdat.aefrma, gev);
  print_line(" **** Average binding energy  : ", ebndav, gev);
  print_line(" **** Nuclear well depth      : ", nucdat.av0wel, gev);
  for (int i = 0; i < 18; ++i) {
    const std::string name = std::string(" for ") + kReference[i].name + ": ";
    const Printed& p = printed[i];
    print_line(" **** Excess  mass " + name, p.excess, gev);
    print_line(" **** Cameron E. m." + name, p.cameron, gev);
    print_line(" **** Cam.El. E. m." + name, p.camel, gev);
    print_line(" **** My.&Sw. E. m." + name, p.mysw, gev);
    print_line(" **** Atomic  mass " + name, p.atomic, gev);
    print_line(" **** Nuclear mass " + name, p.nuclear, gev);
  }

  // Evaporation options and the switches that follow from them.
  if (parevt.levprt) {
    rt::write_l(lunout, " **** Evaporation from residual nucleus activated **** ");
    if (parevt.ldeexg)
      rt::write_l(lunout, " **** Deexcitation gamma   production   activated **** ");
    if (parevt.lheavy)
      rt::write_l(lunout, " **** Evaporated \"heavies\" transport    activated **** ");
    if (evaflg.ievfss > 0)
      rt::write_l(lunout, " **** High Energy fission   requested & activated **** ");
    if (frbkcm.lfrmbk) {
      rt::write_l(lunout, " **** Fermi Break Up        requested & activated **** ");
      const bool lnchlp = frbkcm.lncmss;
      frbkin(lnchlp, false);
    }
  } else {
    parevt.ldeexg = false;
    parevt.lheavy = false;
    frbkcm.lfrmbk = false;
    evaflg.ievfss = 0;
  }

  if (!evaflg.loldev) {
    // The evaporation's one-time set-up: a residual of mass number and charge -1.
    int iares = -1, izres = -1, istres = 0, ismres = 0;
    double amresd = 0, uexres = 0, ekstar = 0, prstar = 0, pxstar = 0, pystar = 0, pzstar = 0;
    double anstar = 0, axstar = 0, aystar = 0, azstar = 0;
    const int ihyres = 0;
    const int khyres[4] = {0, 0, 0, 0};
    const double bhyres[4] = {0, 0, 0, 0};
    evprtn(iares, izres, amresd, uexres, ekstar, prstar, pxstar, pystar, pzstar, anstar, axstar,
           aystar, azstar, istres, ismres, ihyres, khyres, bhyres, 0, 0, 0, 0, 0, 0);
  }

  parevt.latmss = !frbkcm.lncmss;

  if (nucflg.lpreeq) {
    ncsfta.kasftb.fill(-1);
    ncsfta.nextis = 0;
  }
}

} // namespace voran
