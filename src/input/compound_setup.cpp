#include "input/compound_setup.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "geometry/names.hpp"
#include "input/compounds.hpp"
#include "input/known_compounds.hpp"
#include "input/material_data.hpp"
#include "nuclear/nuclear_data.hpp"
#include "numerics/flabrt.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/qvzmat.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kAvogadro = 6.0221367e23;
constexpr int kPending = -100; // icomp of a compound waiting for its set-up

// Values of the compound in hand and of the passes.
struct SetupState {
  int icotop = 0; // last composition slot in use
  int ipass = 0;  // pass over the saved compounds
  int ncmres = 0; // compounds postponed in the current pass
  int iflag = 0;  // fractions of the compound in hand: 1 atoms, 2 mass, 3 volume
  double totrho = 0, atmtot = 0, atmetl = 0; // sums of contributions, of atoms, of metal atoms
  double sumapr = 0; // cumulative atom fraction of the previous slot of a component compound
};
SetupState st;

template <typename... A>
void both_units(std::string_view fmt, const A&... a) {
  rt::write(lunout, fmt, a...);
  rt::write(lunerr, fmt, a...);
}

bool is_metal_z(int iz) { return iz >= 1 && iz <= isotopdim::mxzisn && isotop.lzmetl(iz); }

// An element material without atomic weight takes the one of its natural isotopes (or of its
// isotope); every later step divides by it.
void default_weight(int e, int mcmp) {
  if (qvzmat.amss(e) < 5e-16) qvzmat.amss(e) = dfatwg(e);
  if (qvzmat.amss(e) > 0) return;
  both_units("(/,' *** Material ',A8,' (# ',I6,'), component of compound ',A8,"
             "', has no atomic weight ***',/,' *** Execution terminated ***')",
             chqvzm.matnam(e), e, chqvzm.matnam(mcmp));
  flabrt("STPCMP", "COMPONENT WITHOUT ATOMIC WEIGHT");
}

// A component must be a defined material: an element (1 <= Z <= 100) or a compound.
void check_component(int m, int mcmp) {
  const bool defined = m >= 3 && m <= qvzmat.nmat;
  if (defined) {
    const int iz = rt::nint(qvzmat.ztar(m));
    if (qvzmat.icomp(m) != 0 || iz == -m || (iz >= 1 && iz <= 100)) return;
  }
  both_units("(/,' *** Component material # ',I6,' of compound ',A8,"
             "' is neither an element nor a compound ***',/,' *** Execution terminated ***')",
             m, chqvzm.matnam(mcmp));
  const std::string why[] = {" *** COMPOUND card " + std::string(chqvzm.matnam(mcmp).trimmed()) +
                             ": a component must be an element (a MATERIAL of atomic number 1 .."
                             " 100) or a compound with COMPOUND cards: correct the component or"
                             " give its composition ***"};
  flabrt("STPCMP", "COMPONENT NOT AN ELEMENT OR COMPOUND", why);
}

// Builds the placeholder material m from the table of known compounds.
void build_known(int m) {
  if (istkwc(chqvzm.matnam(m).view(), m) != m) {
    flabrt("STPCMP", "SOMETHING WRONG WITH KNOWN COMPOUND");
  }
  rt::write(lunout,
            "(/,/,' *** Material ',A8,' (# ',I6,' automatically ',"
            "'guessed by VORAN, please check its correctness ***',/)",
            chqvzm.matnam(m), m);
  qvzmat.ztar(m) = 0;
}

// The slot of element e in the block of compound M, appended when e is new to it.
int slot_of(int mcmp, int e) {
  const int i0 = qvzmat.icomp(mcmp);
  for (int k = i0; k < i0 + qvzcmp.icompl(mcmp); ++k) {
    if (qvzcmp.matnum(k) == e) return k;
  }
  const int k = i0 + qvzcmp.icompl(mcmp);
  if (k > dimpar::icomax) {
    both_units("(/,/,' *** Too many compound cards. Increase the Icomax (and maybe',"
               "' Mxxmdf) ***',/,' *** parameters inside include DIMPAR ***')");
    rt::stop_error(" CMPCRD: ICOMAX EXCEEDED");
  }
  ++qvzcmp.icompl(mcmp);
  qvzcmp.matnum(k) = e;
  qvzcmp.contnt(k) = 0;
  return k;
}

// Adds contribution C of element e (its mass per unit volume, up to a common factor).
void contribute(int mcmp, int e, double c) {
  const int k = slot_of(mcmp, e);
  qvzcmp.contnt(k) += c;
  st.totrho += c;
  const double a = c / qvzmat.amss(e);
  st.atmtot += a;
  const int im = qvzmat.imetal(e);
  if (im == 1 || (im == 0 && is_metal_z(rt::nint(qvzmat.ztar(e))))) st.atmetl += a;
}

// The composition of saved compound c: partial densities normalised to the compound's
// density, cumulative atom fractions, atom and electron densities.
void process(int c) {
  const auto& s = cmpsav;
  const int mcmp = s.mtcmpn(c);
  qvzmat.icomp(mcmp) = st.icotop + 1;
  qvzcmp.icompl(mcmp) = 0;
  st.totrho = st.atmtot = st.atmetl = 0;
  const double rhom = qvzmat.rho(mcmp);

  const int j0 = s.ic0csv(c);
  const int j1 = j0 + s.iclcsv(c) - 1;
  const double f1 = s.frcmsv(j0);
  st.iflag = f1 > 0 ? 1 : (s.mtcmsv(j0) > 0 ? 2 : 3);
  qvzmat.lcmpnd(mcmp) = st.iflag == 1;

  for (int j = j0; j <= j1; ++j) {
    const double f = s.frcmsv(j);
    const int m = std::abs(s.mtcmsv(j));
    if (qvzmat.icomp(m) < 1) {
      default_weight(m, mcmp);
      const double c1 = st.iflag == 1   ? f * qvzmat.amss(m)
                        : st.iflag == 2 ? -f * rhom
                                        : -f * qvzmat.rho(m);
      contribute(mcmp, m, c1);
      continue;
    }
    // A compound component enters with its own element mix.
    const int k0 = qvzmat.icomp(m);
    const int k1 = k0 + qvzcmp.icompl(m) - 1;
    st.sumapr = 0;
    for (int k = k0; k <= k1; ++k) {
      const int e = qvzcmp.matnum(k);
      default_weight(e, mcmp);
      double c1 = 0;
      switch (st.iflag) {
      case 1: c1 = f * qvzmat.amss(e) * (qvzcmp.sumacn(k) - st.sumapr) / qvzcmp.sumacn(k1); break;
      case 2: c1 = -f * rhom * qvzcmp.contnt(k) / qvzmat.rho(m); break;
      default: c1 = -f * qvzmat.rho(m) * qvzcmp.contnt(k) / qvzmat.rho(m); break;
      }
      st.sumapr = qvzcmp.sumacn(k);
      contribute(mcmp, e, c1);
    }
  }

  // Normalisation: the partial densities add up to the compound's density.
  if (!(rhom > 0) || !(st.totrho > 0)) {
    both_units("(/,' *** Compound ',A8,' (# ',I6,') has no mass: density ',1P,G12.5,"
               "', sum of its components ',G12.5,' ***',/,' *** Execution terminated ***')",
               chqvzm.matnam(mcmp), mcmp, rhom, st.totrho);
    flabrt("STPCMP", "COMPOUND WITHOUT DENSITY");
  }
  const int i0 = qvzmat.icomp(mcmp);
  const int i1 = i0 + qvzcmp.icompl(mcmp) - 1;
  for (int k = i0; k <= i1; ++k) {
    const int e = qvzcmp.matnum(k);
    qvzcmp.contnt(k) = qvzcmp.contnt(k) * rhom / st.totrho;
    qvzcmp.sumacn(k) = qvzcmp.contnt(k) / qvzmat.amss(e);
    if (k > i0) qvzcmp.sumacn(k) += qvzcmp.sumacn(k - 1);
    qvzcmp.aocmbc(k) = kAvogadro * qvzcmp.contnt(k) / qvzmat.amss(e) * 1e-24;
    qvzcmp.eocmbc(k) = qvzcmp.aocmbc(k) * qvzmat.ztar(e);
  }
  st.icotop = i1;
  const double total = qvzcmp.sumacn(i1);
  for (int k = i0; k <= i1; ++k) qvzcmp.sumacn(k) /= total;

  if (qvzmat.imetal(mcmp) == 0) {
    qvzmat.imetal(mcmp) = (st.atmetl / st.atmtot > 0.5 && rhom > 0.5) ? 1 : -1;
  }
}

// No pass can make progress: some compound contains itself. Follows the first pending
// component from compound to compound until a compound repeats, and reports that loop.
[[noreturn]] void report_cycle() {
  const auto& s = cmpsav;
  auto pending_component = [&](int c) {
    for (int j = s.ic0csv(c); j < s.ic0csv(c) + s.iclcsv(c); ++j) {
      const int m = std::abs(s.mtcmsv(j));
      if (qvzmat.icomp(m) >= 0) continue;
      for (int c2 = 1; c2 <= s.ncmpsv; ++c2) {
        if (s.mtcmpn(c2) == m) return c2;
      }
    }
    return 0;
  };
  int c = 0;
  for (int i = 1; i <= s.ncmpsv && c == 0; ++i) {
    if (s.mtcmpn(i) > 0) c = i;
  }
  // Every waiting compound waits for another one, so ncmpsv steps end inside a loop.
  for (int n = 0; n < s.ncmpsv; ++n) c = pending_component(c);
  // The loop is reported from its compound that comes first in the deck.
  int first = c;
  for (int i = pending_component(c); i != c; i = pending_component(i)) first = std::min(first, i);
  c = first;
  std::string chain(chqvzm.matnam(s.mtcmpn(first)).trimmed());
  do {
    c = pending_component(c);
    chain += " -> ";
    chain += chqvzm.matnam(s.mtcmpn(c)).trimmed();
  } while (c != first);
  both_units("(/,/,' *** Compound ',A8,' contains itself, directly or through other',"
             "' compounds:',/,' *** ',A,/,' *** Execution terminated ***')",
             chqvzm.matnam(s.mtcmpn(first)), chain);
  const std::string why[] = {
      " *** COMPOUND cards of " + std::string(chqvzm.matnam(s.mtcmpn(first)).trimmed()) +
      ": a compound cannot be its own component: correct the component"
      " names (WHAT(2), WHAT(4), WHAT(6)) of the compounds of the chain ***"};
  flabrt("STPCMP", "COMPOUND CONTAINS ITSELF", why);
}

// A material of atomic number 0 is a compound, whose atoms only its COMPOUND cards give. One
// that fills a region without them has no atoms: its atom and electron densities, radiation
// length and scattering constants would divide by zero. The run stops at START naming the
// MATERIAL card, the region and the cure; a material that fills no region is left alone.
void check_compositions() {
  for (int m = 3; m <= qvzmat.nmat; ++m) {
    if (rt::nint(qvzmat.ztar(m)) != 0 || qvzmat.icomp(m) != 0) continue;
    int region = 0;
    for (int r = 1; r <= qvzmat.nregs && region == 0; ++r)
      if (qvzmat.medqvz(r, 1) == m || qvzmat.medqvz(r, 2) == m) region = r;
    if (region == 0) continue;
    rt::FixedString<8> regnam;
    int ierr = 0;
    geor2n(region, regnam, ierr);
    both_units("(/,' *** MATERIAL card ',A,' (material ',I0,'): WHAT(1), the atomic number, is 0,',"
               "' which makes it a compound, but no COMPOUND card gives its composition, and',"
               "' region ',I0,' (',A,') is made of it: give COMPOUND cards for ',A,"
               "', or its atomic number (1 .. 100) in WHAT(1) ***')",
               chqvzm.matnam(m).trimmed(), m, region, regnam.trimmed(), chqvzm.matnam(m).trimmed());
    flabrt("STPCMP", "COMPOUND MATERIAL WITHOUT COMPOUND CARDS");
  }
}

} // namespace

void stpcmp() {
  auto& s = cmpsav;

  // Metal flags of the elements, from their nuclear data.
  for (int m = 3; m <= qvzmat.nmat; ++m) {
    const int iz = rt::nint(qvzmat.ztar(m));
    if (iz >= 1) qvzmat.imetal(m) = is_metal_z(iz) ? 1 : -1;
  }

  if (!s.lfirst && s.ncmpsv > 0) {
    // Every saved compound belongs to the first material of its name.
    for (int c = 1; c <= s.ncmpsv; ++c) {
      int mcmp = 0;
      for (int m = 1; m <= qvzmat.nmat; ++m) {
        if (chqvzm.matnam(m) == s.cmnmsv(c)) {
          mcmp = m;
          break;
        }
      }
      if (mcmp == 0) {
        both_units("(/,/,' *** No corresponding material found for compound ',A8,' ***',/,"
                   "' *** Execution terminated ***')",
                   s.cmnmsv(c));
        const std::string why[] = {
            " *** COMPOUND card " + std::string(s.cmnmsv(c).trimmed()) +
            ": SDUM names the material whose composition the card gives, but no MATERIAL card"
            " defines a material of that name: add a MATERIAL card with WHAT(1) = 0, the"
            " density in WHAT(3) and the name in SDUM, or correct the COMPOUND SDUM ***"};
        flabrt("STPCMP", "NO CORR. MATERIAL FOUND", why);
      }
      qvzmat.icomp(mcmp) = kPending;
      s.mtcmpn(c) = mcmp;
    }

    // Passes: a compound waits until every component is an element or a finished compound.
    st.icotop = 0;
    st.ipass = 0;
    do {
      ++st.ipass;
      st.ncmres = 0;
      bool progress = false;
      for (int c = 1; c <= s.ncmpsv; ++c) {
        const int mcmp = s.mtcmpn(c);
        if (mcmp <= 0) continue;
        bool ready = true;
        for (int j = s.ic0csv(c); j < s.ic0csv(c) + s.iclcsv(c) && ready; ++j) {
          const int m = std::abs(s.mtcmsv(j));
          check_component(m, mcmp);
          if (qvzmat.icomp(m) < 0) {
            ready = false;
          } else if (rt::nint(qvzmat.ztar(m)) == -m) {
            build_known(m);
            st.icotop = qvzmat.icomp(m) + qvzcmp.icompl(m) - 1;
            progress = true;
            ready = false;
          }
        }
        if (ready) {
          process(c);
          s.mtcmpn(c) = kPending;
          progress = true;
        } else {
          ++st.ncmres;
        }
      }
      if (st.ncmres > 0 && !progress) report_cycle();
    } while (st.ncmres > 0);
    s.ncmpsv = 0;
  }

  // Placeholders that no compound uses.
  const int nmat0 = qvzmat.nmat;
  for (int m = 3; m <= nmat0; ++m) {
    if (rt::nint(qvzmat.ztar(m)) == -m) build_known(m);
  }
  check_compositions();
}

void compnd() {
  ncdtrd();
  stpcmp();
}

} // namespace voran
