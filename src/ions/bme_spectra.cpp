// Master-equation emission spectra and angular distributions: the reference system nearest to
// the collision, its cumulative angular distribution and the spectrum parameters at an angle
// read from the installation's data files (held in memory after the first read, the files do
// not change during a run), the spectrum and the root function of its sampling range, the table
// search, and the coupling of an emitted particle's orbital angular momentum to the residue spin.
#include "ions/bme.hpp"
#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "numerics/random.hpp"
#include "records/bme.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace voran {

namespace {

constexpr int kLines = 45, kAngles = 89;
const char* const kWords[7] = {"", "neu", "pro", "deu", "alf", "he3", "tri"};
// Reference systems as (A, Z) light, (A, Z) heavy, in the order of the data-file table.
constexpr int kSystems[18][4] = {{16, 8, 16, 8},  {12, 6, 12, 6},  {14, 7, 16, 8},  {16, 8, 19, 9},
                                 {16, 8, 20, 10}, {12, 6, 16, 8},  {16, 8, 24, 12}, {8, 5, 12, 6},
                                 {8, 3, 12, 6},   {10, 5, 16, 8},  {16, 8, 27, 13}, {8, 3, 16, 8},
                                 {8, 5, 16, 8},   {12, 6, 27, 13}, {6, 3, 16, 8},   {12, 6, 40, 20},
                                 {16, 8, 56, 26}, {16, 8, 197, 79}};

// One data file in memory: its lines as read (at most 45) of 89 values.
struct Table {
  bool loaded = false;
  int nlines = 0;
  std::vector<double> v;
};
// [kind 1..6][system 1..18][0 angular, 1 P0, 2 P2]
std::array<std::array<std::array<Table, 3>, 19>, 7> tables;
int idsyst_now = 1; // the system chosen by the last angdis call

std::string file_name(int kind, int sys, int type) {
  const std::string s = aesach.system[sys - 1];
  if (type == 0) return "Fad/F_" + std::string(kWords[kind]) + "_" + s + ".dat";
  return "DDS/" + s + "_" + kWords[kind] + (type == 1 ? "_P0.dat" : "_P2.dat");
}

// The values of one line, checked before any use: an angular distribution is a cumulative
// probability (0..1, not decreasing with the angle); the spectrum E^P0 exp(-P2 E) needs a
// non-negative exponent and a positive slope, both bounded so that the spectrum and the root
// search of its range stay within the double range (the shipped files hold P0 of 0.8 to 2.3
// and P2 of 0.05 to 0.55 per MeV).
void check_line(const std::string& name, int type, int line, std::span<const double> v) {
  constexpr double kLargest = 50.0;
  if (type == 0) {
    check_data_values("ANGDIS", name, line, v, 0.0, 1.0, "CUMULATIVE PROBABILITY");
    for (std::size_t i = 1; i < v.size(); ++i)
      if (v[i] < v[i - 1])
        data_file_fault("ANGDIS", name, line,
                        "CUMULATIVE PROBABILITY DECREASES AT VALUE " + std::to_string(i + 1));
  } else if (type == 1) {
    check_data_values("DDSPEC", name, line, v, 0.0, kLargest, "SPECTRUM EXPONENT P0");
  } else {
    check_data_values("DDSPEC", name, line, v, 1e-30, kLargest, "SPECTRUM SLOPE P2 (1/MEV)");
  }
}

const Table& table(int kind, int sys, int type, int need_line) {
  Table& t = tables[kind][sys][type];
  if (!t.loaded) {
    const std::string name = file_name(kind, sys, type);
    int ierr = 0;
    oauxfi(name, 1, "OLD READONLY", ierr);
    if (ierr != 0) {
      rt::write_l(6, " error in opening ", name);
      rt::stop("", rt::kExitError);
    }
    t.v.assign(std::size_t(kLines) * kAngles, 0.0);
    t.nlines = 0;
    std::string rec;
    while (t.nlines < kLines && rt::read_record(1, rec) == rt::kIoOk) {
      const char* c = rec.c_str();
      int n = 0;
      for (; n < kAngles; ++n) {
        char* end = nullptr;
        const double x = std::strtod(c, &end);
        if (end == c) break;
        t.v[std::size_t(t.nlines) * kAngles + n] = x;
        c = end;
      }
      if (n < kAngles) break; // a short line ends the usable part of the file
      check_line(name, type, t.nlines + 1,
                 std::span<const double>(&t.v[std::size_t(t.nlines) * kAngles], kAngles));
      ++t.nlines;
    }
    rt::close_unit(1);
    t.loaded = true;
  }
  if (need_line >= t.nlines) {
    rt::write_l(6, " *** BME: data file ", file_name(kind, sys, type), " has no complete line ",
                need_line + 1);
    rt::stop("", rt::kExitError);
  }
  return t;
}

// The energy line of the files for elabpn, with one random draw: a random linear interpolation
// between the two neighbouring lines.
int energy_line(const char* routine, bool with_value) {
  const double elabpn = ionpbm.elabpn;
  const double y = (elabpn - 10) * 0.5;
  int iskip = int(y);
  const double u = flrndm();
  if (1 - y + iskip >= u) --iskip;
  if (iskip < 0) {
    const std::string t = std::string(" ") + routine + " routine: elabpn too low";
    if (with_value)
      rt::write_l(6, t, elabpn);
    else
      rt::write_l(6, t);
    rt::stop("", rt::kExitError);
  }
  if (iskip > kLines - 1) {
    if (elabpn <= 101) {
      iskip = kLines - 1;
    } else {
      const std::string t = std::string(" ") + routine + " routine: elabpn too high";
      if (with_value)
        rt::write_l(6, t, elabpn);
      else
        rt::write_l(6, t);
      rt::stop("", rt::kExitError);
    }
  }
  return iskip;
}

int kind_now = 1; // the kind of the last angdis call

} // namespace

void bme_forget_files() {
  for (auto& a : tables)
    for (auto& b : a)
      for (auto& t : b) t = Table{};
}

void locate(const double* xx, int n, double x, int& j) {
  int jl = 0, ju = n + 1;
  const bool asc = n >= 1 && xx[n - 1] > xx[0];
  while (ju - jl > 1) {
    const int jm = (ju + jl) / 2;
    if (asc == (x > xx[jm - 1]))
      jl = jm;
    else
      ju = jm;
  }
  j = jl;
}

void angdis(int ip) {
  const Ionpbm& p = ionpbm;
  Anensa& s = anensa;
  const Outmer& o = outmer;
  if (s.lsysid) {
    s.lsysid = false;
    int id = 0;
    for (int k = 0; k < 18; ++k) {
      if (p.ialigh == kSystems[k][0] && p.izligh == kSystems[k][1] && p.iaheav == kSystems[k][2] &&
          p.izheav == kSystems[k][3]) {
        id = k + 1;
        break;
      }
    }
    if (id == 0) {
      const double asm_ = double(p.iaheav - p.ialigh) / double(p.iaheav + p.ialigh);
      if (asm_ < 0) flabrt("BME/ANGDIS", "IAHEAV < IALIGH");
      if (asm_ == 0) {
        id = flrndm() < 0.5 ? 1 : 2;
      } else {
        locate(s.asympa, 18, asm_, id);
        if (id <= 17 && id >= 1 && asm_ - s.asympa[id - 1] > s.asympa[id] - asm_) ++id;
        if (id < 1) id = 1;
        if (id == 2) {
          id = flrndm() < 0.5 ? 1 : 2;
        } else if (id == 7 || id == 9) {
          const double u = flrndm();
          id = u < 1.0 / 3 ? 7 : (u < 2.0 / 3 ? 8 : 9);
        } else if (id == 12 || id == 13) {
          id = flrndm() < 0.5 ? 12 : 13;
        }
      }
      if (o.lprbme)
        rt::write_l(o.luncfe, " Taken angular distributions and", " spectra of the system ",
                    aesach.system[id - 1]);
    }
    idsyst_now = id;
    std::memset(aesch2.chosys, ' ', 11);
    const std::size_t len = std::strlen(aesach.system[id - 1]);
    std::memcpy(aesch2.chosys, aesach.system[id - 1], len);
    aesch2.chosys[11] = '\0';
    s.isyste = int(len);
  }
  if (ip < 1 || ip > 6) {
    if (o.lprbme) {
      rt::write_l(o.lunbme, " ANGDIS routine: no info on particle ", ip);
      rt::write_l(o.luncfe, " ANGDIS routine: no info on particle ", ip);
    }
    flabrt("BME/ANGDIS", "no info on particle IP");
  }
  std::memcpy(aesch2.partty, kWords[ip], 4);
  const int iskip = energy_line("ANGDIS", true);
  const Table& t = table(ip, idsyst_now, 0, iskip);
  for (int j = 1; j <= kAngles; ++j) s.fthfth(j) = t.v[std::size_t(iskip) * kAngles + j - 1];
  kind_now = ip; // the kind of this call, for ddspec
}

void ddspec(double angle) {
  Anensa& s = anensa;
  const int kind = kind_now;
  const int iskip = energy_line("DDSPEC", false);
  const Table& t0 = table(kind, idsyst_now, 1, iskip);
  const double y = 0.5 * angle;
  int jskip = int(y);
  const double u = flrndm();
  if (1 - y + jskip >= u) --jskip;
  if (jskip < 0) jskip = 0;
  if (jskip > kAngles - 1) jskip = kAngles - 1;
  s.p0p0p0 = t0.v[std::size_t(iskip) * kAngles + jskip];
  const Table& t2 = table(kind, idsyst_now, 2, iskip);
  s.p2p2p2 = t2.v[std::size_t(iskip) * kAngles + jskip];
}

double fddspe(double& x) { return std::pow(x, anensa.p0p0p0) * std::exp(-anensa.p2p2p2 * x); }

double fddshl(double& x) {
  const Anensa& s = anensa;
  const double c = s.thrmax >= s.p0p0p0 / s.p2p2p2 ? s.p2p2p2 * s.thrmax : s.p0p0p0;
  return std::pow(x, s.p0p0p0) * std::exp(c * (1 - x)) - 1e-6;
}

void momout(int ipart, double epart, double artemp, double vc) {
  Prepar& t = prepar;
  Predee& d = predee;
  constexpr double pi = std::numbers::pi;
  const double ami = t.iapart(ipart);
  const double amrid = ami * artemp / (ami + artemp);
  double l;
  if (t.iopzam <= 0) {
    l = 2.0 / 3.0 * (t.routam / t.clambd) * std::sqrt(epart * amrid) * std::cbrt(artemp);
  } else {
    const double flambda = t.clambd / std::sqrt(epart * amrid);
    const double rad = ami == 1 ? std::cbrt(artemp) : std::cbrt(ami) + std::cbrt(artemp);
    const bool charged = t.nzpart(ipart, 2) != 0;
    double sigma;
    if (t.isigin == 0) {
      if (charged) {
        if (t.roxins(ipart) == 1.0) t.roxins(ipart) = 1.2 * std::cbrt(ami);
        sigma =
            pi * t.roxins(ipart) * t.roxins(ipart) * t.cxinsi(ipart) * rad * rad * (1 - vc / epart);
      } else {
        sigma = pi * t.roxins(ipart) * t.roxins(ipart) * rad * rad *
                (0.76 + 2.2 / rad + (2.12 / (rad * rad) - 0.05) / epart);
      }
    } else {
      if (charged) {
        if (t.roxlis(ipart) == 1.0) t.roxlis(ipart) = 1.2 * std::cbrt(ami);
        const double r = rad * t.roxlis(ipart) + flambda;
        sigma = pi * r * r * t.cxinsi(ipart) * (1 - vc / epart);
      } else {
        const double r = rad * t.roxlis(ipart);
        sigma = pi * r * r / (t.aneuis * std::sqrt(epart) + t.bneuis);
      }
    }
    if (sigma < 0) sigma = 0;
    l = (std::sqrt(sigma / pi) / flambda - 1) / std::sqrt(2.0);
    if (l < 0) l = 0;
  }
  const double j = d.ajsajs;
  const double lo = std::abs(j - l), hi = j + l;
  double jn;
  // The acceptance (2J'+1)/(2 hi+1) is at least 1/(2 hi+1): the loop ends; bounded all the same.
  for (int tries = 0;; ++tries) {
    const double u1 = flrndm();
    jn = lo + (hi - lo) * u1;
    const double u2 = flrndm();
    if (u2 <= (2 * jn + 1) / (2 * hi + 1)) break;
    if (tries > 100000000) flabrt("BME/MOMOUT", "spin coupling not accepted");
  }
  d.ajsajs = jn;
}

} // namespace voran
