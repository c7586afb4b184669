#include "geometry/zone_optimise.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "geometry/body_input.hpp"
#include "geometry/bounding_boxes.hpp"
#include "geometry/names.hpp"
#include "records/comeps.hpp"

namespace voran {

namespace {

constexpr double kUnbounded = 1.0e30;

// Body number of the name held in a term entry; 0 when no body bears it.  The entry itself is
// not touched (a failed look-up would overwrite the name with a marker).
int body_number(const Token& entry) {
  if (entry.sub(9, 10) != "  ") return 0;
  rt::FixedString<8> name(entry.sub(1, 8));
  int ibody = 0, ierr = 0;
  nm2bdy(name, ibody, ierr);
  return ierr == 0 ? ibody : 0;
}

// Type and plane position of the body of a term when it is an axis-parallel half-space;
// false for every other body.
bool half_space(const Token& entry, int& jtype, double& pos) {
  const int ibody = body_number(entry);
  if (ibody == 0) return false;
  rt::FixedString<3> chtype;
  std::array<double, 30> bdyfea{};
  int nbdyfe = 0;
  getbdy(ibody, jtype, chtype, bdyfea, nbdyfe);
  if (jtype < body::xyp || jtype > body::yzp) return false; // XYP, XZP, YZP
  pos = bdyfea[0];
  return true;
}

void empty_zone(int& nplus, int& nminus) {
  nplus = 0;
  nminus = 0;
}

bool blank(const Token& t) { return t == ""; }

} // namespace

void optzon(int& nplus, std::span<Token> plus, int& nminus, std::span<Token> minus) {
  for (int i = 1; i <= nplus; ++i) {
    Token& pi = tokat(plus, i);
    if (pi == "@") pi.blank();
    if (blank(pi)) continue;
    for (int j = i + 1; j <= nplus; ++j)
      if (tokat(plus, j) == pi) tokat(plus, j).blank();
    for (int j = 1; j <= nminus; ++j) {
      if (tokat(minus, j) == pi) { // inside and outside the same body
        empty_zone(nplus, nminus);
        return;
      }
    }
  }
  for (int i = 1; i <= nminus; ++i) {
    const Token& mi = tokat(minus, i);
    if (mi == "@") { // outside the whole space
      empty_zone(nplus, nminus);
      return;
    }
    if (blank(mi)) continue;
    for (int j = i + 1; j <= nminus; ++j)
      if (tokat(minus, j) == mi) tokat(minus, j).blank();
  }
  optgeo(nplus, plus, nminus, minus);
  bblsrt(nplus, plus);
  bblsrt(nminus, minus);
}

void optgeo(int& nplus, std::span<Token> plus, int& nminus, std::span<Token> minus) {
  const int level = comeps.ipropt % 1000;
  if (level <= 1) return;
  optpla(nplus, plus, nminus, minus);
  if (level >= 3) optbbx(nplus, plus, nminus, minus);
}

void optpla(int& nplus, std::span<Token> plus, int& nminus, std::span<Token> minus) {
  // Applies one decision between entry i of list a and entry j of list b; false when the zone
  // turned out empty.
  auto decide = [&](int k, Token& a, Token& b) {
    switch (k) {
    case -1: empty_zone(nplus, nminus); return false;
    case 1: a.blank(); break;
    case 2: b.blank(); break;
    default: break;
    }
    return true;
  };

  for (int i = 1; i <= nplus; ++i) {
    Token& pi = tokat(plus, i);
    if (blank(pi)) continue;
    int ti = 0;
    double posa = 0;
    if (!half_space(pi, ti, posa)) continue;
    for (int j = i + 1; j <= nplus; ++j) {
      Token& pj = tokat(plus, j);
      int tj = 0;
      double posb = 0;
      if (blank(pj) || !half_space(pj, tj, posb) || tj != ti) continue;
      if (!decide(kilpla("+", posa, "+", posb), pi, pj)) return;
    }
    for (int j = 1; j <= nminus; ++j) {
      Token& mj = tokat(minus, j);
      int tj = 0;
      double posb = 0;
      if (blank(mj) || !half_space(mj, tj, posb) || tj != ti) continue;
      if (!decide(kilpla("+", posa, "-", posb), pi, mj)) return;
    }
  }
  for (int i = 1; i <= nminus; ++i) {
    Token& mi = tokat(minus, i);
    if (blank(mi)) continue;
    int ti = 0;
    double posa = 0;
    if (!half_space(mi, ti, posa)) continue;
    for (int j = i + 1; j <= nminus; ++j) {
      Token& mj = tokat(minus, j);
      int tj = 0;
      double posb = 0;
      if (blank(mj) || !half_space(mj, tj, posb) || tj != ti) continue;
      if (!decide(kilpla("-", posa, "-", posb), mi, mj)) return;
    }
  }
}

int kilpla(std::string_view signa, double posa, std::string_view signb, double posb) {
  const bool aplus = rt::trim_right(signa) == "+";
  const bool bplus = rt::trim_right(signb) == "+";
  if (posa == posb) return aplus == bplus ? 2 : -1;
  if (aplus && bplus) return posa > posb ? 1 : 2;   // the looser upper bound goes
  if (!aplus && !bplus) return posa < posb ? 1 : 2; // the looser lower bound goes
  // One upper bound (coordinate < V+) and one lower bound (coordinate > V-).
  const double vplus = aplus ? posa : posb;
  const double vminus = aplus ? posb : posa;
  return vplus < vminus ? -1 : 0;
}

void optbbx(int& nplus, std::span<Token> plus, int& nminus, std::span<Token> minus) {
  std::array<double, 6> zone{-kUnbounded, kUnbounded,  -kUnbounded,
                             kUnbounded,  -kUnbounded, kUnbounded};
  std::array<double, 6> box{};
  for (int i = 1; i <= nplus; ++i) {
    const Token& pi = tokat(plus, i);
    if (blank(pi)) continue;
    const int ibody = body_number(pi);
    if (ibody == 0) continue;
    bdybbx(ibody, box);
    for (int k = 0; k < 6; k += 2) {
      zone[k] = std::max(zone[k], box[k]);
      zone[k + 1] = std::min(zone[k + 1], box[k + 1]);
      if (zone[k] >= zone[k + 1]) { // the positive bodies do not overlap
        empty_zone(nplus, nminus);
        return;
      }
    }
  }
  for (int i = 1; i <= nminus; ++i) {
    Token& mi = tokat(minus, i);
    if (blank(mi)) continue;
    const int ibody = body_number(mi);
    if (ibody == 0) continue;
    bdybbx(ibody, box);
    for (int k = 0; k < 6; k += 2) {
      if (std::max(zone[k], box[k]) >= std::min(zone[k + 1], box[k + 1])) {
        mi.blank(); // the body does not reach into the zone
        break;
      }
    }
  }
}

void bblsrt(int n, std::span<Token> tx) {
  for (int i = n - 1; i >= 1; --i) {
    bool swapped = false;
    for (int j = 1; j <= i; ++j) {
      if (tokat(tx, j).view() > tokat(tx, j + 1).view()) {
        std::swap(tokat(tx, j), tokat(tx, j + 1));
        swapped = true;
      }
    }
    if (!swapped) return;
  }
}

namespace {

// Position of the first "|" at or after `from`; 0 when there is none up to ntx.
int next_bar(int ntx, std::span<Token> tx, int from) {
  for (int k = from; k <= ntx; ++k)
    if (tokat(tx, k) == "|") return k;
  return 0;
}

// True when every term (sign token, name token) of the zone s0..s0+ls-1 occurs, with the same
// sign and name, among the terms of the zone l0..l0+ll-1.
bool terms_within(std::span<Token> tx, int s0, int ls, int l0, int ll) {
  for (int s = s0; s + 1 <= s0 + ls - 1; s += 2) {
    bool found = false;
    for (int l = l0; l + 1 <= l0 + ll - 1 && !found; l += 2)
      found = tokat(tx, l) == tokat(tx, s) && tokat(tx, l + 1) == tokat(tx, s + 1);
    if (!found) return false;
  }
  return true;
}

} // namespace

void rmdbls(int& ntx, std::span<Token> tx) {
  int i = 2;
  while (i <= ntx) {
    const int iend = next_bar(ntx, tx, i);
    if (iend == 0) break; // zone i is the last zone
    bool restart = false;
    int j = iend + 1;
    while (j < ntx) {
      int jend = next_bar(ntx, tx, j);
      if (jend == 0) jend = ntx + 1;
      const int li = iend - i;
      const int lj = jend - j;
      // The shorter zone may absorb the longer one; of two equal zones the earlier is kept.
      const bool i_shorter = li <= lj;
      const int s0 = i_shorter ? i : j, ls = i_shorter ? li : lj;
      const int l0 = i_shorter ? j : i, ll = i_shorter ? lj : li;
      if (terms_within(tx, s0, ls, l0, ll)) {
        deltx(ntx, tx, l0 - 1, ll + 1); // the absorbed zone and the "|" before it
        if (!i_shorter) {
          restart = true; // the following zone now stands at i
          break;
        }
      } else {
        j = jend + 1;
      }
    }
    if (restart) continue;
    while (i < ntx && tokat(tx, i) != "|") ++i;
    if (i >= ntx) break;
    ++i;
  }
  if (ntx > 0 && tokat(tx, 1) == "|") {
    int nbars = 0;
    for (int k = 1; k <= ntx; ++k)
      if (tokat(tx, k) == "|") ++nbars;
    if (nbars == 1) deltx(ntx, tx, 1, 1);
  }
}

} // namespace voran
