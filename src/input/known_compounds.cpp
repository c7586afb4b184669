#include "input/known_compounds.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "input/material_data.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/strings.hpp"
#include "records/dimpar.hpp"
#include "records/dpdxcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/knwncm.hpp"
#include "records/qvzmat.hpp"
#include "records/stnhcm.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;
using kwcini::mxelkw;
using kwcini::nkwc;

constexpr double kAvogadro = 6.0221367e23; // per mol

// Material chosen for each element slot of the compound being set up (0: none yet).
std::array<int, mxelkw + 1> marks{};

template <typename... A>
void both_units(std::string_view fmt, const A&... a) {
  rt::write(lunout, fmt, a...);
  rt::write(lunerr, fmt, a...);
}

// Name and density of an element as the density-effect table lists it first (for hydrogen and
// nitrogen the gas, for carbon the solid at 2.265 g/cm3).
struct ElementForm {
  rt::FixedString<8> name;
  double rho; // g/cm3
};

ElementForm element_form(int z) {
  if (z < 1 || z > 100) flabrt("ISTKWC", "ELEMENT NOT IN THE DENSITY TABLE");
  const int row = stnhcm.indste(z - 1) + 1;
  return {stnhch.nmster(row), stnhcm.sterho(row)};
}

// The name matches entry k when it begins with the entry's name (up to its last non-blank
// character); entries without elements match nothing.
bool matches(const rt::FixedString<8>& name, int k) {
  if (knwncm.neknwc(k) <= 0) return false;
  const int l = std::max(lnnbln(knwnch.kwcnam(k).view()), 1);
  return name.sub(1, l) == knwnch.kwcnam(k).sub(1, l);
}

// The first entry that the name matches, 0 when none does.
int match(const rt::FixedString<8>& name) {
  for (int k = 1; k <= nkwc; ++k) {
    if (matches(name, k)) return k;
  }
  return 0;
}

double standard_weight(int z, std::string_view chrout) {
  const double a = (z >= 1 && z <= isotopdim::mxzisn) ? isotop.amssst(z) : 0.0;
  if (!(a > 0)) flabrt(chrout, "NO STANDARD ATOMIC WEIGHT");
  return a;
}

// Turns the mass fractions of entry k into normalised atom fractions, in place. With
// lcheck (the stopping-power set-up) the stored mean atomic weight is checked too.
void to_atom_fractions(int k, std::string_view chrout, bool lcheck) {
  const int n = knwncm.neknwc(k);
  double w[mxelkw + 1] = {};
  double s = 0;
  for (int i = 1; i <= n; ++i) {
    w[i] = -knwncm.afknwc(i, k);
    s += w[i];
  }
  for (int i = 1; i <= n; ++i) {
    if (knwncm.afknwc(i, k) > 0) flabrt(chrout, "ATOM/MASS FRACTIONS TOGETHER!");
  }
  if (std::fabs(s - 1) > 1e-5) flabrt(chrout, "SUM MASS FRACTIONS != 1");
  double t = 0;
  for (int i = 1; i <= n; ++i) {
    knwncm.afknwc(i, k) = w[i] / standard_weight(knwncm.izknwc(i, k), chrout);
    t += knwncm.afknwc(i, k);
  }
  for (int i = 1; i <= n; ++i) knwncm.afknwc(i, k) /= t;
  if (!lcheck) return;
  double wmean = 0, zovera = 0;
  for (int i = 1; i <= n; ++i) {
    const int z = knwncm.izknwc(i, k);
    const double a = standard_weight(z, chrout);
    wmean += a * knwncm.afknwc(i, k);
    zovera += (w[i] / s) * z / a;
  }
  if (std::fabs(knwncm.waknwc(k) - wmean) > 1e-4 * wmean) {
    rt::write(lunerr,
              "(' *** Ickkwc: known mat n. ',I3,' incorrect <W>: ',F11.7,' instead of ',F11.7,"
              "' ( <Z/A: ',F11.7,' ) ****')",
              k, knwncm.waknwc(k), wmean, zovera);
    knwncm.waknwc(k) = wmean;
  }
}

// The next material index, within the table of mxxmdf materials.
void check_material_room(int m, std::string_view chrout, const rt::FixedString<8>& name) {
  if (m <= dimpar::mxxmdf) return;
  both_units("(/,' *** Known compound ',A8,': more than ',I4,' materials needed,',"
             "' the material table is full ***',/,' *** Execution terminated ***')",
             name, dimpar::mxxmdf);
  flabrt(chrout, "TOO MANY MATERIALS (MXXMDF)");
}

} // namespace

int inmkwc(std::string_view matnck_in) {
  const rt::FixedString<8> matnck(matnck_in);
  const int k = match(matnck);
  if (k == 0) return 0;
  check_material_room(qvzmat.nmat + 1, "INMKWC", matnck);
  const int m = ++qvzmat.nmat;
  chqvzm.matnam(m) = matnck;
  qvzmat.ztar(m) = -m; // placeholder, completed at START
  qvzmat.rho(m) = knwncm.rhknwc(k);
  qvzmat.icomp(m) = 0;
  ++kwcsav.ikmstp;
  return m;
}

bool is_known_compound(std::string_view name) { return match(rt::FixedString<8>(name)) > 0; }

int istkwc(std::string_view matnck_in, int matsug) {
  const rt::FixedString<8> matnck(matnck_in);
  // A material below the last one is filled only when it waits to be (its atomic number is
  // minus its index): a single placeholder is normally the last material, but the water of the
  // LET scoring may be added after it.
  if (matsug > 0 && matsug < qvzmat.nmat && kwcsav.ikmstp <= 1 &&
      rt::nint(qvzmat.ztar(matsug)) != -matsug) {
    flabrt("ISTKWC", "MATSUG<NMAT");
  }
  const int k = match(matnck);
  if (k == 0) return 0;
  const int nel = knwncm.neknwc(k);

  // Element materials that exist already, and the highest compound slot in use.
  marks.fill(0);
  int top = 0;
  for (int imat = 3; imat <= qvzmat.nmat; ++imat) {
    if (imat == matsug) continue;
    if (qvzmat.icomp(imat) > 0) {
      top = std::max(top, qvzmat.icomp(imat) + qvzcmp.icompl(imat) - 1);
      continue;
    }
    const int z = rt::nint(qvzmat.ztar(imat));
    for (int ie = 1; ie <= nel; ++ie) {
      if (marks[ie] == 0 && knwncm.izknwc(ie, k) == z) {
        marks[ie] = imat;
        break;
      }
    }
  }
  if (knwncm.afknwc(1, k) < 0) to_atom_fractions(k, "ISTKWC", false);

  // Missing elements become materials of their own; formula weight per atom.
  double wmol = 0;
  for (int ie = 1; ie <= nel; ++ie) {
    if (marks[ie] == 0) {
      const int z = knwncm.izknwc(ie, k);
      const ElementForm form = element_form(z);
      int m = qvzmat.nmat + 1;
      if (m == matsug) ++m;
      check_material_room(m, "ISTKWC", matnck);
      qvzmat.nmat = m;
      qvzmat.icomp(m) = 0;
      qvzmat.mssnum(m) = 0;
      chqvzm.matnam(m) = form.name;
      qvzmat.ztar(m) = z;
      qvzmat.rho(m) = form.rho;
      dpdxcm.gaspfl(m) = form.rho < 0.01 ? 1.0 : 0.0;
      qvzmat.amss(m) = dfatwg(m);
      marks[ie] = m;
    }
    // An element material given without atomic weight takes the one of its isotopes.
    const int m = marks[ie];
    if (qvzmat.amss(m) < 5e-16) qvzmat.amss(m) = dfatwg(m);
    if (!(qvzmat.amss(m) > 0)) flabrt("ISTKWC", "ELEMENT WITHOUT ATOMIC WEIGHT");
    wmol += knwncm.afknwc(ie, k) * qvzmat.amss(m);
  }

  int c = matsug;
  if (matsug <= 0) {
    check_material_room(qvzmat.nmat + 1, "ISTKWC", matnck);
    c = ++qvzmat.nmat;
  }
  if (top + nel > dimpar::icomax) {
    both_units("(/,' *** Known compound ',A8,': more than ',I5,' compound slots needed,',"
               "' the composition table is full ***',/,' *** Execution terminated ***')",
               matnck, dimpar::icomax);
    flabrt("ISTKWC", "TOO MANY COMPOUND SLOTS (ICOMAX)");
  }
  qvzmat.icomp(c) = top + 1;
  qvzcmp.icompl(c) = nel;
  chqvzm.matnam(c) = knwnch.kwcnam(k);
  qvzmat.rho(c) = knwncm.rhknwc(k);
  qvzmat.amss(c) = wmol;
  dpdxcm.gaspfl(c) = knwncm.gsknwc(k);
  qvzmat.imetal(c) = knwncm.lmtkwc(k) ? 1 : -1;

  const int i0 = qvzmat.icomp(c);
  const int i1 = i0 + nel - 1;
  for (int i = i0; i <= i1; ++i) {
    const int ie = i - i0 + 1;
    const int m = marks[ie];
    qvzcmp.matnum(i) = m;
    qvzcmp.contnt(i) = knwncm.afknwc(ie, k) * knwncm.rhknwc(k) * qvzmat.amss(m) / wmol;
    qvzcmp.sumacn(i) = qvzcmp.contnt(i) / qvzmat.amss(m);
    if (i > i0) qvzcmp.sumacn(i) += qvzcmp.sumacn(i - 1);
    qvzcmp.aocmbc(i) = qvzcmp.contnt(i) / qvzmat.amss(m) * kAvogadro * 1e-24;
    qvzcmp.eocmbc(i) = qvzcmp.aocmbc(i) * qvzmat.ztar(m);
  }
  const double total = qvzcmp.sumacn(i1);
  for (int i = i0; i <= i1; ++i) qvzcmp.sumacn(i) /= total;
  return c;
}

int ickkwc(int mmat) {
  if (qvzmat.icomp(mmat) <= 0) return 0;
  const int i0 = qvzmat.icomp(mmat);
  const int n = qvzcmp.icompl(mmat);
  for (int k = 1; k <= nkwc; ++k) {
    if (knwncm.afknwc(1, k) < 0) to_atom_fractions(k, "ICKKWC", true);
    if (!matches(chqvzm.matnam(mmat), k)) continue;
    const double rhok = knwncm.rhknwc(k);
    const double gas = dpdxcm.gaspfl(mmat);
    const double rho = gas > 1e-30 ? qvzmat.rho(mmat) / gas : qvzmat.rho(mmat);
    if (!(std::fabs(rho - rhok) < 0.2 * rhok)) continue;
    const double wa = knwncm.waknwc(k);
    if (!(std::fabs(qvzmat.amss(mmat) - wa) < 0.01 * wa)) continue;
    if (knwncm.neknwc(k) != n) continue;

    // Every element of the entry must appear with its atom fraction, each component once.
    double t = 0;
    for (int i = i0; i < i0 + n; ++i) t += qvzcmp.aocmbc(i);
    if (!(t > 0)) continue;
    std::array<bool, mxelkw + 1> used{};
    bool all = true;
    for (int je = 1; je <= n && all; ++je) {
      const double want = knwncm.afknwc(je, k);
      const double tol = std::max(0.03 * want, 0.001);
      all = false;
      for (int i = i0; i < i0 + n; ++i) {
        const int slot = i - i0 + 1;
        if (used[slot] || rt::nint(qvzmat.ztar(qvzcmp.matnum(i))) != knwncm.izknwc(je, k)) continue;
        if (std::fabs(want - qvzcmp.aocmbc(i) / t) < tol) {
          used[slot] = true;
          all = true;
          break;
        }
      }
    }
    if (all) return -k;
  }
  return 0;
}

} // namespace voran
