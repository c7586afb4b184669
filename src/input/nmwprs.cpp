#include "input/nmwprs.hpp"

#include <algorithm>
#include <span>

#include "geometry/lattice_names.hpp"
#include "geometry/names.hpp"
#include "numerics/strings.hpp"
#include "records/dimpar.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/rtdfcm.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrsnc.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "runtime/fstring.hpp"

namespace voran {

namespace {

// ---- Tables owned by the material, geometry and estimator readers -------------------------

// The first n entries of a name table, n bounded by the table's size.
template <typename Table>
auto first_entries(const Table& t, int n) {
  const std::size_t k = static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(t.size())));
  return std::span(t.data(), k);
}

std::span<const rt::FixedString<8>> material_names() {
  return first_entries(chqvzm.matnam, qvzmat.nmat);
}
int region_count() { return qvzmat.nregs; }
// Region names (stored, external-geometry or dummy names) of the geometry input.
bool geon2r_name(const rt::FixedString<8>& name8, int& n) {
  int ierr = 0;
  geon2r(name8, n, ierr);
  return ierr == 0;
}
// Lattice-cell names of the geometry input (the cell's transformation is not needed here).
bool geon2l_name(const rt::FixedString<8>& name8, int& n) {
  int irtlat = 0, ierr = 0;
  geon2l(name8, n, irtlat, ierr);
  return ierr == 0;
}
// The estimator names of a family: 5 mesh, 16 boundary crossing, 26 track length and
// collision, 36 yield, 46 residual nuclei.
std::span<const rt::FixedString<10>> estimator_names(int family) {
  switch (family) {
  case 5: return first_entries(usrch.titusb, usrbn.nusrbn);
  case 16: return first_entries(usxch.titusx, usrbx.nusrbx);
  case 26: return first_entries(ustch.titutc, usrtc.nusrtc);
  case 36: return first_entries(usych.tituyl, usryl.nusryl);
  case 46: return first_entries(usrsch.tiursn, usrsnc.nursnc);
  default: return {};
  }
}
// Every slot of the transformation table, defined or not (a blank slot matches no name).
std::span<const rt::FixedString<10>> transformation_names() {
  return std::span(chrtdf.rtname.data(), chrtdf.rtname.size());
}

// ---- Comparisons ----------------------------------------------------------------------------

// Estimator and transformation names: the stored name from its first to its last non-blank
// character (a blank stored name gives its last character) against the name without trailing
// blanks.
bool matches_trimmed(std::string_view stored, std::string_view name10) {
  const int lf = lfnbln(stored);
  const int ll = lnnbln(stored);
  const std::string_view part = ll == 0 ? stored.substr(stored.empty() ? 0 : stored.size() - 1)
                                        : stored.substr(lf - 1, ll - lf + 1);
  return rt::trim_right(part) == rt::trim_right(name10);
}

// First index (from 1) of a 10-character name in `names`.
bool find_trimmed(std::span<const rt::FixedString<10>> names, std::string_view name10, int& index) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (matches_trimmed(names[i].view(), name10)) {
      index = static_cast<int>(i) + 1;
      return true;
    }
  return false;
}

bool find_material(const rt::FixedString<8>& name8, int& index) {
  const auto names = material_names();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name8) {
      index = static_cast<int>(i) + 1;
      return true;
    }
  return false;
}

bool find_particle(const rt::FixedString<8>& name8, int& code) {
  for (int k = -6; k <= 64; ++k)
    if (rt::compare_padded(std::string_view(chpprp.prname(k)), name8.view()) == 0) {
      code = k;
      return true;
    }
  return false;
}

bool find_generalised(const rt::FixedString<8>& name8, int& code) {
  for (int k = 1; k <= 60; ++k)
    if (rt::compare_padded(std::string_view(chpprp.gnname(k)), name8.view()) == 0) {
      code = 200 + k;
      return true;
    }
  return false;
}

bool starts_with(std::string_view name, std::string_view word) {
  return name.size() >= word.size() && name.substr(0, word.size()) == word;
}

} // namespace

void nmwprs(int kpcode, std::string_view chwhat, int lnwhat, double& what, bool& lnmwok) {
  lnmwok = false;
  if (lnwhat <= 0) return;
  const std::string_view name =
      chwhat.substr(0, std::min<std::size_t>(chwhat.size(), static_cast<std::size_t>(lnwhat)));
  const rt::FixedString<8> name8(name.substr(0, std::min<std::size_t>(name.size(), 8)));
  const std::string_view name10 = name.substr(0, std::min<std::size_t>(name.size(), 10));

  int n = 0;
  auto found = [&](int value) {
    what = value;
    lnmwok = true;
  };
  switch (kpcode) {
  case 1:
    if (find_particle(name8, n))
      found(n);
    else if (name8 == "@LASTPAR")
      found(64);
    break;
  case 2:
    if (find_material(name8, n))
      found(n);
    else if (name8 == "@LASTMAT")
      found(dimpar::mxxmdf);
    break;
  case 3:
    if (geon2r_name(name8, n))
      found(n);
    else if (name8 == "@LASTREG")
      found(region_count());
    else if (name8 == "@ALLREGS")
      found(-1);
    else if (geon2l_name(name8, n))
      found(n);
    break;
  case 4:
    if (find_particle(name8, n) || find_generalised(name8, n)) found(n);
    break;
  case 5:
  case 16:
  case 26:
  case 36:
  case 46:
    if (find_trimmed(estimator_names(kpcode), name10, n)) found(n);
    break;
  case 6:
    for (int family : {16, 26, 36, 46})
      if (find_trimmed(estimator_names(family), name10, n)) {
        found(n);
        break;
      }
    break;
  case 7:
    if (find_trimmed(transformation_names(), name10, n)) found(n);
    break;
  case 8:
    if (starts_with(name, "USRBDX"))
      found(1);
    else if (starts_with(name, "USRBIN") || name8 == "EVENTBIN")
      found(2);
    else if (name8 == "USRTRACK")
      found(3);
    else if (starts_with(name, "USRCOLL"))
      found(4);
    else if (name8 == "USRYIELD")
      found(5);
    break;
  default: break;
  }
}

} // namespace voran
