// Control cards for the dual-parton-model generator's initialisation in tests: a fresh set of
// its records, the cards written to a scratch file read on the generator's input unit, and the
// outcome of dt_init (returned values, stop status and message, the lines it printed).
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dpm/dpm_init.hpp"
#include "dpm/lowenergy.hpp"
#include "dpm_support.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"
#include "records/dtnpot.hpp"

namespace voran::test {

inline constexpr int kDpmCardUnit = 78;

inline void reset_dpm_cards() {
  reset_dpm_setup();
  dtflg1 = Dtflg1();
  dtnpot = Dtnpot();
  hnthre = Hnthre();
  dtvare = Dtvare();
  dtxsfl = Dtxsfl();
  dtchai = Dtchai();
  dtfoti = Dtfoti();
  dtimpa = Dtimpa();
  dtxcut = Dtxcut();
  dtfrpa = Dtfrpa();
  dtdiqb = Dtdiqb();
  dtflg3 = Dtflg3();
  dtlcut = Dtlcut();
  dthis3 = Dthis3();
  qneuto = Qneuto();
  leptoi = Leptoi();
  leptou = Leptou();
  // The next dt_init is a first call, which builds the low-energy model's tables and makes the
  // decay weights cumulative: it finds them as a run starts, plain ratios and no tables.
  dt_init_reset();
  dt_dhadde_reset();
}

// A card: keyword in columns 1-10, up to six numbers in 11-70, the word in 71-78.
inline std::string card(const std::string& key, const std::vector<double>& w = {},
                        const std::string& sdum = "") {
  std::string line = key;
  line.resize(10, ' ');
  std::string nums;
  for (double x : w) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %g", x);
    nums += buf;
  }
  nums.resize(60, ' ');
  line += nums;
  line += sdum;
  return line;
}

struct InitResult {
  int ncases = 0, npmass = 0, npchar = 0, ntmass = 0, ntchar = 0, idp = 0, iglau = 0;
  double epn = 0;
  bool stopped = false;
  int status = 0;
  std::string message;
  std::vector<std::string> printed; // lines on the generator's unit (print level 5)
};

// Runs dt_init on the cards (ncases -1: without cards, the energy per nucleon epn and the
// projectile npmass, npchar on entry).
inline InitResult run_init(const std::vector<std::string>& cards, int ncases = 0, double epn = 0,
                           int npmass = 0, int npchar = 0) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("dpm_cards_" + std::to_string(::getpid()) + ".inp"))
                               .string();
  {
    std::ofstream out(path);
    for (const std::string& c : cards) out << c << "\n";
  }
  rt::OpenSpec how;
  how.file = path;
  how.status = rt::Status::Old;
  EXPECT_EQ(rt::open_unit(kDpmCardUnit, how), 0);
  dtqvza.linp = kDpmCardUnit;
  InitResult r;
  r.ncases = ncases;
  r.epn = epn;
  r.npmass = npmass;
  r.npchar = npchar;
  r.printed = dpm_printed(
      [&] {
        try {
          dt_init(r.ncases, r.epn, r.npmass, r.npchar, r.ntmass, r.ntchar, r.idp, r.iglau);
        } catch (const rt::Stop& s) {
          r.stopped = true;
          r.status = s.status;
          r.message = s.message;
        }
      },
      nullptr);
  rt::close_unit(kDpmCardUnit);
  std::filesystem::remove(path);
  dtqvza.linp = 5;
  return r;
}

inline bool has_line(const std::vector<std::string>& lines, const std::string& want) {
  for (const std::string& l : lines)
    if (l.find(want) != std::string::npos) return true;
  return false;
}

} // namespace voran::test
