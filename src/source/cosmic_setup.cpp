#include "source/cosmic_setup.hpp"

#include <cmath>
#include <string>

#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "records/csmcry.hpp"
#include "records/iounit.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPi = 12.566370614359172;
constexpr double kEarth = 637814000; // default Earth radius (cm)
constexpr int kShellUnit = 1;

// The built-in atmospheres: layers whose thickness grows geometrically with height from a
// bottom layer of thickness t (cm) by the factor q per layer.
struct ShellTable {
  int n;
  double t, q;
};
constexpr ShellTable kTables[] = {{51, 32000, 1.05}, {101, 26000, 1.018}, {201, 24000, 1.007}};

// Reads one 80-column line of the shell file; the value list starts in column 10.
int read_shell_line(rt::FixedString<80>& line) { return rt::read(kShellUnit, "(A80)", line); }

[[noreturn]] void shell_file_fault(const std::string& name, std::string_view what) {
  flabrt("GCRINI", std::string(what) + " IN SHELL FILE " + name);
}

// Reads the shell file: the windows on lines 1 to 11 and one scoring surface per shell.
void read_shell_file(const std::string& name) {
  int ierr = 0;
  oauxfi(name, kShellUnit, "OLD", ierr);
  if (ierr != 0) return;
  rt::FixedString<80> line;
  double header[11] = {};
  // An empty or unreadable first line: the file is ignored.
  if (read_shell_line(line) != 0 || rt::read_internal_list(line.sub(10, 80), header[0]) != 0) {
    rt::close_unit(kShellUnit);
    return;
  }
  for (int k = 1; k < 11; ++k) {
    if (read_shell_line(line) != 0) shell_file_fault(name, "SHORT HEADER");
    if (rt::read_internal_list(line.sub(10, 80), header[k]) != 0)
      shell_file_fault(name, "UNREADABLE HEADER LINE");
  }
  csmcry.almgmg = header[0];
  csmcry.phmgmg = header[1];
  csmcry.doscrn = header[2];
  csmcry.alpscr = header[3];
  csmcry.dphscr = header[4];
  csmcry.besmpl = header[5];
  csmcry.dosmpl = header[6];
  csmcry.tmnsmp = header[7];
  csmcry.tmxsmp = header[8];
  csmcry.pmnsmp = header[9];
  csmcry.pmxsmp = header[10];
  // The table holds mxatsh surfaces: with unit shells only as many lines are read.
  const int nread = std::min(atnucm.natmsh, csmlim::mxatsh);
  for (int i = 1; i <= nread; ++i) {
    if (read_shell_line(line) != 0) shell_file_fault(name, "TOO FEW SHELLS");
    int j = 0;
    double s = 0;
    if (rt::read_internal_list(line.sub(10, 80), j, s) != 0)
      shell_file_fault(name, "UNREADABLE SHELL LINE");
    if (j != i) flabrt("GCRINI", "GCRINI-J-NOT-I");
    csmcry.srscrn(i) = s;
  }
  rt::close_unit(kShellUnit);
}

} // namespace

double builtin_shell_radius(int n, int i) {
  for (const ShellTable& tab : kTables) {
    if (tab.n != n) continue;
    const double alt = tab.t * (std::pow(tab.q, n - i) - 1.0) / (tab.q - 1.0);
    return kEarth + std::nearbyint(alt);
  }
  return 0;
}

void gcrcrd(const double* what, std::string_view sdum) {
  const rt::FixedString<8> word(sdum);
  if (word == "NO-NORM") csmcry.lgcrnr = false;
  if (word == "NORMALIZ") csmcry.lgcrnr = true;
  gcrini(what, sdum);
}

void gcrini(const double* what, std::string_view sdum) {
  csmcry.rplant = kEarth;
  csmcry.rplnts = kEarth;
  csmcry.dphscr = 360;
  csmcry.lgcrin = true;
  atnucm.natmsh = 101;
  atnucm.bequat = 3.12e-5;
  csmcry.almgmg = 0;
  csmcry.phmgmg = 0;
  csmcry.doscrn = kFourPi;
  csmcry.dosmpl = kFourPi;
  csmcry.alpscr = 90;
  csmcry.besmpl = 90;
  csmcry.tmnsmp = 0;
  csmcry.tmxsmp = 180;
  csmcry.pmnsmp = -180;
  csmcry.pmxsmp = 180;
  csmcry.crbnnr = 1;

  // Field option in the last three digits, number of shells above them.
  const int n = rt::nint(what[0]);
  atnucm.imgflg = n - 1000 * (n / 1000);
  if (n >= 1000) atnucm.natmsh = n / 1000;
  csmcry.lgmfld = atnucm.imgflg == 0 || atnucm.imgflg == 1 || atnucm.imgflg == 3;
  atnucm.iflg3d = rt::nint(what[1]);
  const int m = rt::nint(what[2]);
  atnucm.iflams = m / 1000;
  atnucm.iflosc = m - 1000 * (m / 1000);

  double shift = 0;
  if (what[3] > 5e-16) {
    csmcry.rplant = what[3];
    shift = what[3] - kEarth;
  }
  if (what[4] > 5e-16) atnucm.bequat = what[4];
  atnucm.eardip = atnucm.bequat * csmcry.rplant * csmcry.rplant * csmcry.rplant;

  const int nsh = atnucm.natmsh;
  if (nsh != 51 && nsh != 101 && nsh != 201 && nsh != 10000)
    flabrt(" GCRINI", " UNKNOWN ATM. SHELL NUMBER");
  // Surfaces left by an earlier card with more shells are cleared.
  for (int i = 1; i <= csmlim::mxatsh; ++i) csmcry.srscrn(i) = 0;
  double rfirst = 0;
  for (int i = 1; i <= std::min(nsh, csmlim::mxatsh); ++i) {
    const double r = nsh == 10000 ? 0.28209479177387814 : builtin_shell_radius(nsh, i) + shift;
    if (i == 1) rfirst = r;
    csmcry.srscrn(i) = kFourPi * r * r;
  }
  csmcry.ratmsp = nsh == 10000 ? 1e30 : rfirst;

  atnuch.fldate = sdum.substr(0, std::min<std::size_t>(7, sdum.size()));
  if (atnuch.fldate == "") atnuch.fldate = "0000000";
  if (!(atnuch.fldate == "0000000")) {
    std::string name(atnuch.fldate.sub(1, 7));
    name += ".sur";
    // The seven characters of the date keep their blanks: "AB" names "AB     .sur".
    read_shell_file(name);
  }

  if (atnucm.imgflg == 0) {
    atnucm.udipol = 0;
    atnucm.vdipol = 0;
    atnucm.wdipol = -1;
  } else if (atnucm.imgflg == 3) {
    atnucm.blattd = what[1] * kTwoPi / 360.0;
    atnucm.udipol = std::cos(atnucm.blattd);
    atnucm.vdipol = 0;
    atnucm.wdipol = std::sin(atnucm.blattd);
  }
  rt::write(iounit::lunout, "(A)", " *** Gcrini initialization terminated ***");
}

} // namespace voran
