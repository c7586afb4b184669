// Chain fragmentation inside a real run: at the first event of a proton deck, with the chain
// parameters and hadron tables as START left them, 1000 chains of each kind the chain
// hadronisation entry passes (u ubar at 10 GeV, u against (u, d) at 20 GeV, (u, d) against
// (ubar, dbar) at 30 GeV) are fragmented.  Each chain must come back closed, with the chain's
// charge and baryon number, its energy and zero momentum within 1e-10 of its mass, and the
// chain parameters as they were.  One more chain is fragmented with its listing switched on;
// the listing must show the header and one line per hadron.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "hadronic/chain_fragmentation.hpp"
#include "records/cmblnc.hpp"
#include "records/finpar.hpp"
#include "records/inpdat.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "user/event_hooks.hpp"

namespace voran {
namespace {

struct Chain {
  const char* name;
  int k1, k2, k3, k4, iopt;
  double ae0;
  int charge3, baryon;
};

constexpr Chain kChains[3] = {{"u-ubar 10 GeV", 1, 7, 0, 0, 3, 10.0, 0, 0},
                              {"u-(u,d) 20 GeV", 1, 1, 2, 0, 4, 20.0, 3, 1},
                              {"(u,d)-(ubar,dbar) 30 GeV", 1, 2, 7, 8, 5, 30.0, 0, 0}};

bool check_chains(const Chain& c, int n) {
  const Inpdat before = inpdat;
  int failures = 0;
  long hadrons = 0;
  double worst = 0.0;
  for (int k = 0; k < n; ++k) {
    int ihad = 0;
    korvev(ihad, c.k1, c.k2, c.k3, c.k4, true, true, true, true, c.ae0, c.iopt, 0.0, 0.0);
    if (cmblnc.lresmp || ihad < 2) {
      cmblnc.lresmp = false;
      ++failures;
      continue;
    }
    hadrons += ihad;
    int q3 = 0, b = 0;
    double e = 0.0, px = 0.0, py = 0.0, pz = 0.0;
    for (int h = 1; h <= ihad; ++h) {
      q3 += 3 * part.ich(finpar.nref(h));
      b += part.ibar(finpar.nref(h));
      e += finpar.hef(h);
      px += finpar.pxf(h);
      py += finpar.pyf(h);
      pz += finpar.pzf(h);
    }
    const double dev =
        std::max({std::abs(e - c.ae0), std::abs(px), std::abs(py), std::abs(pz)}) / c.ae0;
    worst = std::max(worst, dev);
    if (q3 != c.charge3 || b != c.baryon || dev > 1e-10) ++failures;
    if (inpdat.popkxv != before.popkxv || inpdat.popsbj != before.popsbj ||
        inpdat.b3korv != before.b3korv || inpdat.b1korv != before.b1korv ||
        inpdat.b2korv != before.b2korv || inpdat.betmch != before.betmch ||
        inpdat.betbch != before.betbch || inpdat.a1bkxv != before.a1bkxv ||
        inpdat.a1mkxv != before.a1mkxv || inpdat.amebam != before.amebam)
      ++failures;
  }
  std::printf(" KORVEV %-26s %d chains, %.2f hadrons per chain, largest imbalance %.2e of the "
              "mass, %d failed\n",
              c.name, n, n > failures ? double(hadrons) / (n - failures) : 0.0, worst, failures);
  return failures == 0;
}

// Size of the run's listing file, after flushing it.
long listing_size() {
  rt::flush_all_units();
  std::ifstream in("fort.11", std::ios::binary | std::ios::ate);
  return in ? static_cast<long>(in.tellg()) : -1;
}

bool check_listing() {
  const long start = listing_size();
  inpdat.lekorv = 1;
  int ihad = 0;
  korvev(ihad, 1, 1, 2, 0, true, true, true, false, 20.0, 4, 0.0, 0.0);
  inpdat.lekorv = 0;
  listing_size();
  std::ifstream in("fort.11", std::ios::binary);
  in.seekg(std::max(start, 0L));
  std::string line;
  bool header = false;
  int lines = 0;
  while (std::getline(in, line)) {
    if (line == "  NF,NAME,MASS,IQ,IB,PX,PY,PZ,E") {
      header = true;
    } else if (header && line.size() == 57) {
      ++lines;
    } else {
      continue;
    }
    std::printf(" KORVEV listing |%s\n", line.c_str());
  }
  const bool ok = start >= 0 && header && ihad >= 2 && lines == ihad;
  std::printf(" KORVEV listing of one chain: %d hadrons, %d lines (%s)\n", ihad, lines,
              ok ? "ok" : "WRONG");
  return ok;
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  bool ok = true;
  for (const Chain& c : kChains) ok = check_chains(c, 1000) && ok;
  ok = check_listing() && ok;
  std::printf(" KORVEV %s\n", ok ? "PASSED" : "FAILED");
  std::fflush(stdout);
}

} // namespace voran
