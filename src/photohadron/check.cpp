// Consistency check of the generator's event record: energy, the three momentum components,
// electric charge and baryon number, for the event as a whole and for every entry that has
// decayed into daughters.  Violations are reported, never corrected; too many failed checks in
// one run end it.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/pogcms.hpp"
#include "records/pohdfl.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/postrg.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Failed checks of the run (never reset by the generator).
int ierr = 0;

// Four-momentum, charge and baryon number (both in thirds) of a set of entries.
struct Sums {
  double px = 0, py = 0, pz = 0, e = 0;
  int ich = 0, iba = 0;
  void add(int i) {
    const auto& p = poevt1.phep;
    px += p(1, i);
    py += p(2, i);
    pz += p(3, i);
    e += p(4, i);
    ich += iwkt_chr3(i, 2);
    iba += iwkt_bar3(i, 2);
  }
};

// Overall test of the initial state (entries 1, 2) against the final state; true on failure.
bool overall(const Sums& in, const Sums& out, double ddrel, bool talk) {
  const int lo = poinou.lo;
  const double esc = pogcms.ecm * ddrel;
  bool bad = false;
  if (pomdls.ipamdl(13) >= 1) {
    // Sub-collision: only the invariant mass of the final state is known beforehand.
    const double ecm1 = std::sqrt(pohdfl.xpsub * pohdfl.xtsub) * pogcms.ecm;
    const double m2 = (out.e - out.pz) * (out.e + out.pz) - out.px * out.px - out.py * out.py;
    // A space-like final state has no mass: it fails with the signed root of its square.
    const double ecm2 = m2 >= 0 ? std::sqrt(m2) : -std::sqrt(-m2);
    if (std::abs(ecm1 - ecm2) > esc) {
      bad = true;
      if (talk) {
        rt::write(lo, "(1X,A)", "WKT_CHECK: c.m. energy conservation violated");
        rt::write(lo, "(5X,A,2E12.4)", "initial/final energy:", ecm1, ecm2);
      }
    }
    return bad;
  }
  struct Component {
    const char* what;
    const char* label;
    double a, b;
  };
  const Component comp[] = {
      {"WKT_CHECK: energy conservation violated", "initial/final energy:", in.e, out.e},
      {"WKT_CHECK: x-momentum conservation violated", "initial/final x-momentum:", in.px, out.px},
      {"WKT_CHECK: y-momentum conservation violated", "initial/final y-momentum:", in.py, out.py},
      {"WKT_CHECK: z-momentum conservation violated", "initial/final z-momentum:", in.pz, out.pz},
  };
  for (const auto& c : comp) {
    if (std::abs(c.a - c.b) > esc) {
      bad = true;
      if (talk) {
        rt::write(lo, "(1X,A)", c.what);
        rt::write(lo, "(5X,A,2E12.4)", c.label, c.a, c.b);
      }
    }
  }
  if (in.ich != out.ich) {
    bad = true;
    if (talk) {
      rt::write(lo, "(1X,A)", "WKT_CHECK: charge conservation violated");
      rt::write(lo, "(5X,A,2I6)", "initial/final charge sum", in.ich, out.ich);
    }
  }
  if (in.iba != out.iba) {
    bad = true;
    if (talk) {
      rt::write(lo, "(1X,2A)", "WKT_CHECK: ", "baryonic charge conservation violated");
      rt::write(lo, "(5X,A,2I6)", "initial/final baryonic charge sum", in.iba, out.iba);
    }
  }
  return bad;
}

// Per-entry test of every decayed entry against its daughters; true on failure.
bool per_entry(double ddrel, double ddabs, bool talk) {
  const auto& ev = poevt1;
  const int lo = poinou.lo;
  const int n = ev.nhep;
  const bool diag = podebg.ideb(20) > 34 && talk;
  auto inside = [n](int k) { return k >= 1 && k <= n; };
  bool bad = false;
  for (int i = 1; i <= n; ++i) {
    if (ev.isthep(i) != 2) continue;
    const int k = ev.jdahep(1, i);
    if (k == 0) {
      if (pomdls.ipamdl(178) != 0 && talk)
        rt::write(lo, "(1X,2A,I6)",
                  "WKT_CHECK: ", "entry marked as decayed but no dauther given:", i);
      continue;
    }
    const int kl = ev.jdahep(2, i);
    const int k1 = inside(k) ? ev.jmohep(1, k) : 0;
    const int k2 = inside(k) ? ev.jmohep(2, k) : 0;
    // Links that point outside the record cannot be followed: the record is broken.
    if (!inside(k) || !inside(k1) || std::abs(k2) > n || kl > n) {
      bad = true;
      if (talk)
        rt::write(lo, "(/1X,2A,3I6)", "WKT_CHECK: ", "inconsistent mother/daughter relation found",
                  i, k1, std::abs(k2));
      continue;
    }
    Sums in, out;
    in.add(k1);
    if (k2 < 0) {
      const int kk = -k2;
      if (i < k1 || i > kk) {
        if (talk) {
          rt::write(lo, "(/1X,2A,3I6)",
                    "WKT_CHECK: ", "inconsistent mother/daughter relation found", i, k1, kk);
          wkt_prevnt(-1);
        }
      }
      for (int j = k1 + 1; j <= kk; ++j)
        if (std::abs(ev.isthep(j)) <= 2) in.add(j);
    } else if (k2 > 0 && k2 != k1) {
      in.add(k2);
    }
    for (int j = k; j <= kl; ++j)
      if (std::abs(ev.isthep(j)) <= 2) out.add(j);

    const double tole = std::max(ddabs, ddrel * std::max(in.e, out.e));
    if (std::abs(in.e - out.e) > tole) {
      bad = true;
      if (talk) {
        rt::write(lo, "(1X,A)", "WKT_CHECK: energy conservation violated for");
        rt::write(lo, "(5X,A,I6,2E10.3)", "entry,initial,final:", i, in.e, out.e);
      }
    }
    struct Component {
      const char* what;
      double a, b;
    };
    const Component comp[] = {
        {"WKT_CHECK: x-momentum conservation violated for", in.px, out.px},
        {"WKT_CHECK: y-momentum conservation violated for", in.py, out.py},
        {"WKT_CHECK: z-momentum conservation violated for", in.pz, out.pz},
    };
    for (const auto& c : comp) {
      const double tol = std::max(ddabs, ddrel * std::max(std::abs(c.a), std::abs(c.b)));
      if (std::abs(c.a - c.b) > tol) {
        bad = true;
        if (talk) {
          rt::write(lo, "(1X,A)", c.what);
          rt::write(lo, "(5X,A,I6,2E12.3)", "entry,initial,final:", i, c.a, c.b);
        }
      }
    }
    if (in.ich != out.ich) {
      bad = true;
      if (talk) {
        rt::write(lo, "(1X,A)", "WKT_CHECK: charge conservation violated for");
        rt::write(lo, "(5X,A,3I6)", "entry,initial,final:", i, in.ich, out.ich);
      }
    }
    if (in.iba != out.iba) {
      bad = true;
      if (talk) {
        rt::write(lo, "(1X,2A)", "WKT_CHECK: ", "baryon charge conservation violated for");
        rt::write(lo, "(5X,A,3I6)", "entry,initial,final:", i, in.iba, out.iba);
      }
    }
    if (diag) {
      rt::write(lo, "(/1X,2A,I6,A,I6,2X,I6,A,I6)",
                "WKT_CHECK diagnostics:", "(1.mother/l.mother,1.daughter/l.daughter):", k1, "/",
                std::abs(k2), k, "/", kl);
      rt::write(lo, "(1X,A,4E12.4)", "mother momenta   ", in.px, in.py, in.pz, in.e);
      rt::write(lo, "(1X,A,4E12.4)", "daughter momenta ", out.px, out.py, out.pz, out.e);
      rt::write(lo, "(1X,A,4I6)", "charge,baryon no ", in.ich, out.ich, in.iba, out.iba);
    }
  }
  return bad;
}

// Full listing of the failed event: the record (with its strings) and the fragmentation
// package's listing.
void failure_listing() {
  wkt_prevnt(1);
  if (postrg.istr > 0) wkt_prstrg();
  if (pomdls.iswmdl(6) >= 0) pylist(1);
}

// Ends the run once more checks have failed than the run allows.
void run_limit() {
  if (ierr <= pomdls.ipamdl(179)) return;
  rt::write(poinou.lo, "(/1X,2A,I6/)",
            "WKT_CHECK:ERROR:", "too many inconsistencies found, program terminated", ierr);
  wkt_abort("WKT_CHECK: too many events failed the energy-momentum, charge or baryon-number check");
}

} // namespace

void wkt_check_forget() { ierr = 0; }

void wkt_check(int md, int& idev) {
  idev = 0;
  const int ideb = podebg.ideb(20);
  if (pomdls.ipamdl(15) == 0 || ideb < -9) return;
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const auto& ev = poevt1;
  double ddrel = pomdls.parmdl(75);
  double ddabs = pomdls.parmdl(76);

  const bool sub = pomdls.ipamdl(13) >= 1;
  if (sub || md == -1) {
    Sums in, out;
    in.add(1);
    in.add(2);
    for (int i = 3; i <= ev.nhep; ++i)
      if (std::abs(ev.isthep(i)) == 1) out.add(i);
    if (overall(in, out, ddrel, talk)) idev = 1;
    // A passed overall test ends the call; a failure seen with a negative debug level is
    // returned uncounted and unlisted.
    if (ideb < 0 || idev == 0) return;
    if (sub) {
      ierr += idev;
      failure_listing();
      run_limit();
      return;
    }
    // Locate the failing decay with twice the precision.
    ddrel *= 0.5;
    ddabs *= 0.5;
    if (talk)
      rt::write(lo, "(/1X,2A,2E12.4)", "WKT_CHECK: ", "increasing precision of tests to", ddrel,
                ddabs);
  }
  if (per_entry(ddrel, ddabs, talk)) idev = 1;
  ierr += idev;
  if (ideb >= 0 && idev == 1) failure_listing();
  run_limit();
}

} // namespace voran
