#include "neutrino/dis_driver.hpp"

#include <cmath>

#include "neutrino/dis_cross_section.hpp"
#include "neutrino/dis_partons.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/quadrature.hpp"
#include "records/nikncm.hpp"

namespace voran {

namespace {

// Per row k (NC p, NC n, CC nu p, nu n, anti-nu p, anti-nu n) and channel j: the density index,
// the struck flavour and the outgoing flavour (0: same as struck).
constexpr int kIndex[6][10] = {{1, 2, 1, 2, 3, 4, 5, 6, 15, 17}, {2, 1, 2, 1, 3, 5, 4, 6, 15, 17},
                               {2, 2, 2, 2, 3, 3, 4, 4, 17, 17}, {1, 1, 1, 1, 3, 3, 5, 5, 17, 17},
                               {1, 1, 1, 1, 5, 5, 6, 6, 15, 15}, {2, 2, 2, 2, 4, 4, 6, 6, 15, 15}};
constexpr int kStruckNc[10] = {1, 2, 1, 2, 3, 7, 8, 9, 4, 10};
constexpr int kStruckNu[10] = {2, 2, 2, 2, 3, 3, 7, 7, 10, 10};
constexpr int kOutNu[10] = {1, 4, 1, 4, 4, 1, 8, 9, 9, 8};
constexpr int kStruckNub[10] = {1, 1, 1, 1, 8, 8, 9, 9, 4, 4};
constexpr int kOutNub[10] = {2, 3, 2, 3, 7, 10, 10, 7, 3, 2};

constexpr double kGf2 = 5.297376431691057; // G_F^2 (hbar c)^2 in 1e-38 cm^2 GeV^-2

// Channels of another type than the one set up (j = 1..10).
bool skipped(int j, bool nc, bool nu, bool charm) {
  if (!charm) {
    if (nc) return j == 9 || j == 10;
    if (nu) return j == 2 || j == 4 || j == 5 || j == 9 || j == 10;
    return j == 6 || j == 7 || j == 9 || j == 10;
  }
  if (nc) return j <= 8;
  if (nu) return j == 1 || j == 3 || j == 6 || j == 7 || j == 8;
  return j <= 5 || j == 8;
}

} // namespace

void nunpli(int /*nunevt*/) {
  Nuncom& n = nuncom;
  switch (n.ipdfid) {
  case 1:
  case 2:
  case 3:
    n.pxbmin = 1e-5, n.pxbmax = 0.99999, n.pq2min = 0.4, n.pq2max = 1e6;
    n.penmin = 0.05, n.penmax = 70000;
    break;
  case 4:
  case 5:
  case 6:
  case 10:
    n.pxbmin = 9.9e-10, n.pxbmax = 1, n.pq2min = 0.799, n.pq2max = 1.01e6;
    n.penmin = 0, n.penmax = 1e30;
    break;
  case 7:
  case 8:
    n.pxbmin = 1e-9, n.pxbmax = 1, n.pq2min = 0.8, n.pq2max = 1e4;
    n.penmin = 0, n.penmax = 1e30;
    break;
  case 9:
    n.pxbmin = 1e-4, n.pxbmax = 1, n.pq2min = 2, n.pq2max = 1e4;
    n.penmin = 0, n.penmax = 1e30;
    break;
  default: flabrt("NUNPLI", "Not implemented yet, IPDFID");
  }
}

void nuntcs(int nunevt, int ialfre, double& sgtnun) {
  Nikncm& k = nikncm;
  Nuncom& n = nuncom;
  if (ialfre == 1) {
    n.imatti = 0;
    n.isimid = 8;
  }
  nunpli(nunevt);
  nunpck(nunevt);
  if (k.icnikn == 0 && k.q2mnnk == 0) k.q2mnnk = 1e-12;
  if (n.pq2min > k.q2mnnk) {
    ++n.nq2mil;
    n.lq2mil = true;
    if (n.iq2exp == 0) {
      k.q2mnnk = n.pq2min;
      if (k.q2mxnk < n.pq2min) k.q2mxnk = n.pq2min;
    }
  }
  if (k.q2mxnk < k.q2mnnk) flabrt("NUNTCS", "Q2min > Q2max, impossible!");
  const bool nc = k.icnikn == 0, nu = k.isnikn == -1, charm = k.idnikn == 4;
  int row = 0;
  if (k.ktnikn == 1)
    row = nc ? 0 : (nu ? 2 : 4);
  else if (k.ktnikn == 8)
    row = nc ? 1 : (nu ? 3 : 5);
  else
    flabrt("NUNTCS", "Not allowed nucleon type");
  // The flags of the flavour check are replaced channel by channel.
  n.mfiprt.fill(0);
  sgtnun = 0;
  auto f = [](double& t) { return fd2sdq(t); };
  for (int j = 1; j <= 10; ++j) {
    if (n.irdcid != 5 && skipped(j, nc, nu, charm)) continue;
    const int idx = kIndex[row][j - 1];
    n.mfiprt(idx) = 1;
    if (idx == 1) n.mfiprt(23) = 1;
    if (idx == 2) n.mfiprt(24) = 1;
    if (nc) {
      k.npfink = k.npfonk = kStruckNc[j - 1];
    } else if (nu) {
      k.npfink = kStruckNu[j - 1];
      k.npfonk = kOutNu[j - 1];
    } else {
      k.npfink = kStruckNub[j - 1];
      k.npfonk = kOutNub[j - 1];
    }
    k.lvcknk = j <= 2;
    const double factor = nc ? 1.0 : (j % 2 == 1 ? 0.94809169 : 0.05190831);
    nunhqk(nunevt);
    sgtnun += factor * kGf2 * 1e-20 * flgaus(f, std::log(k.q2mnnk), std::log(k.q2mxnk), 1e-3, 2, 0);
    n.mfiprt(idx) = 0;
    n.mfiprt(23) = n.mfiprt(24) = 0;
  }
}

} // namespace voran
