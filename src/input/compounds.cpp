#include "input/compounds.hpp"

#include <algorithm>
#include <cmath>

#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/strings.hpp"
#include "records/iounit.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kNoFraction = 1e-30;
constexpr double kLargestFraction = 1e30;

template <typename... A>
void both_units(std::string_view fmt, const A&... a) {
  rt::write(lunout, fmt, a...);
  rt::write(lunerr, fmt, a...);
}

void nonsense(double fraction, int material, const rt::FixedString<8>& name, bool& lexit) {
  both_units("(/,/,' *** Nonsense compound card, fraction',1P,G23.15,' of medium ',I8,"
             "' for compound ',A8,' ***',/,' *** Execution terminated ***')",
             fraction, material, name);
  lexit = true;
}

void too_many_slots(bool& lexit) {
  both_units("(/,/,' *** Too many compound cards. Increase the Icomax (and maybe',"
             "' Mxxmdf) ***',/,' *** parameters inside include DIMPAR ***')");
  lexit = true;
}

int sign_of(double x) { return x < 0 ? -1 : 1; }

} // namespace

void cmpcrd(const double* what, std::string_view sdummy, bool& lexit) {
  lexit = false;
  auto& s = cmpsav;
  if (s.lfirst) {
    s.lfirst = false;
    s.ncmpsv = 0;
    s.kcmcsv = 0;
  }

  // The compound's name, left-justified.
  const rt::FixedString<8> s8(sdummy);
  const int istrt = std::min(lfnbln(s8.view()), 8);
  const int iend = std::max(lnnbln(s8.view()), istrt);
  const rt::FixedString<8> name(s8.sub(istrt, iend));
  const bool bad_name = lnnbln(name.view()) == 0 || name == "BLCKHOLE" || name == "VACUUM";

  // Fractions are relative, so only their ratios count; the set-up sums them, weighted with
  // atomic weights and densities, and a fraction near the largest double overflows that sum.
  // Below 1e-30 a fraction counts as none; the same span above 1 is the largest a card takes.
  for (int k = 1; k <= 5; k += 2)
    optcrd::check_magnitude(what, k, kLargestFraction, "COMPOUND", "CMPCRD");

  // The card's non-empty pairs, packed from the first position, all of one kind.
  int kmat[3] = {};
  double fracmt[3] = {};
  int nc = 0, imsign = 1, ifsign = 1;
  for (int k = 1; k <= 3; ++k) {
    const double f = what[2 * k - 2];
    const int m = rt::nint(what[2 * k - 1]);
    fracmt[nc] = f;
    kmat[nc] = m;
    const bool empty_f = std::fabs(f) < kNoFraction;
    if ((empty_f && m != 0) || (std::fabs(f) > kNoFraction && m == 0) || bad_name ||
        std::abs(m) == 1 || std::abs(m) == 2) {
      return nonsense(f, m, name, lexit);
    }
    if (m == 0) continue;
    ++nc;
    if (nc == 1) {
      imsign = sign_of(m);
      ifsign = sign_of(f);
      if (m < 0 && f > 0) return nonsense(f, m, name, lexit);
    } else if (sign_of(m) != imsign || sign_of(f) != ifsign) {
      return nonsense(f, m, name, lexit);
    }
  }
  if (nc == 0) return;

  int c = 0;
  for (int i = 1; i <= s.ncmpsv; ++i) {
    if (s.cmnmsv(i) == name) {
      c = i;
      break;
    }
  }
  int first_new = 0; // first slot of the card's pairs
  if (c == 0) {
    // A new compound, appended to the list.
    if (s.ncmpsv >= dimpar::mxxmdf) {
      both_units("(/,/,' *** COMPOUND card ',A8,': more than ',I4,' compounds,',"
                 "' the compound list is full ***',/,' *** Execution terminated ***')",
                 name, dimpar::mxxmdf);
      flabrt("CMPCRD", "TOO MANY COMPOUNDS (MXXMDF)");
    }
    if (s.kcmcsv + nc > dimpar::icomax) return too_many_slots(lexit);
    c = ++s.ncmpsv;
    s.cmnmsv(c) = name;
    s.ic0csv(c) = s.kcmcsv + 1;
    s.iclcsv(c) = nc;
    first_new = s.kcmcsv + 1;
    s.kcmcsv += nc;
  } else {
    // A continuation card: same kind of fractions, pairs inserted after the compound's block.
    const int k0 = s.ic0csv(c);
    if (sign_of(s.mtcmsv(k0)) * imsign < 0 || sign_of(s.frcmsv(k0)) * ifsign < 0) {
      return nonsense(fracmt[nc - 1], kmat[nc - 1], name, lexit);
    }
    if (s.kcmcsv + nc > dimpar::icomax) return too_many_slots(lexit);
    const int last = k0 + s.iclcsv(c) - 1;
    for (int j = s.kcmcsv; j > last; --j) {
      s.frcmsv(j + nc) = s.frcmsv(j);
      s.mtcmsv(j + nc) = s.mtcmsv(j);
    }
    for (int i = 1; i <= s.ncmpsv; ++i) {
      if (s.ic0csv(i) > k0) s.ic0csv(i) += nc;
    }
    s.iclcsv(c) += nc;
    s.kcmcsv += nc;
    first_new = last + 1;
  }
  for (int i = 0; i < nc; ++i) {
    s.frcmsv(first_new + i) = fracmt[i];
    s.mtcmsv(first_new + i) = kmat[i];
  }
}

} // namespace voran
