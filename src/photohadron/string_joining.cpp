// Joining of light pomeron strings: a string too light to fragment into two hadrons is joined
// with another string of the same cut pomeron where their end partons form a flavour and its
// antiflavour; that pair becomes one gluon inside the joined string.
#include <algorithm>
#include <cstdlib>

#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/postrg.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

struct PomcorState {
  int ictot = 0; // strings seen
  int iccor = 0; // joined pairs
};
PomcorState pomcor_state;

int append(int idpdg, int jm1, int jm2, const double* p, int h1, int h2, int c1, int c2) {
  int isth = -1, idbam = 0, ipos = 0;
  double p1 = p[0], p2 = p[1], p3 = p[2], p4 = p[3];
  wkt_regpar(isth, idpdg, idbam, jm1, jm2, p1, p2, p3, p4, h1, h2, c1, c2, ipos, 1);
  return ipos;
}

} // namespace

void wkt_pomcor(int& irej) {
  auto& st = pomcor_state;
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  if (irej == -1) {
    st.ictot = st.iccor = 0;
    return;
  }
  if (irej == -2) {
    if (talk) rt::write(lo, "(/1X,A,2I8)", "WKT_POMCOR: total/joined strings", st.ictot, st.iccor);
    return;
  }
  const auto& e = poevt1;
  const auto& x = poevt2;
  auto& s = postrg;
  const int level = podebg.ideb(83);
  irej = 0;
  st.ictot += s.istr;
  if (pomdls.iswmdl(25) <= 0) return;
  if (level > 24) wkt_prstrg();
  const int istro = s.istr;
  for (int i = 1; i <= istro; ++i) {
    if (s.ncode(i) < 0) continue;
    const int j1 = s.npos(1, i);
    const int nrpom = x.iphist(2, j1);
    if (nrpom > 99) continue;
    const double cmass0 = e.phep(5, j1);
    double am1 = 0, am2 = 0, am3 = 0, am4 = 0;
    int ip1 = 0, ip2 = 0;
    switch (s.ncode(i)) {
    case 3: wkt_memass(s.ipar1(i), s.ipar2(i), am1, am2, am3, am4, ip1, ip2); break;
    case 4:
    case 6: wkt_bamass(s.ipar1(i), s.ipar2(i), s.ipar3(i), am1, am2, am3, am4, ip1, ip2); break;
    case 5: wkt_dqmass(s.ipar1(i), s.ipar2(i), s.ipar3(i), s.ipar4(i), am1, am2); break;
    case 7: continue;
    default:
      if (talk) rt::write(lo, "(/,1X,A,2I5)", "ERROR:WKT_POMCOR:STRING NO,NCODE", j1, s.ncode(i));
      wkt_abort();
    }
    if (talk && level > 4)
      rt::write(lo, "(1X,A,/3X,2I4,5E11.3,2I5)",
                "WKT_POMCOR: STRING,POM,CHMASS,AM1,AM2,AM3,AM4,IP1,IP2", i, nrpom, cmass0, am1, am2,
                am3, am4, ip1, ip2);
    // Light: below the larger of the two scaled two-hadron thresholds.
    if (cmass0 >= std::max(am2, am4)) continue;
    int k = 0;
    for (int kk = 1; kk <= istro; ++kk)
      if (kk != i && s.ncode(kk) >= 0 && x.iphist(2, s.npos(1, kk)) == nrpom) {
        k = kk;
        break;
      }
    if (k == 0) continue;
    const int j2 = s.npos(1, k);

    // Weights of the two sides where the end partons form a flavour-antiflavour pair: light
    // flavours and small pair masses are preferred.
    int ifl[2] = {0, 0};
    double prob[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      const int kk1 = std::abs(s.npos(side + 2, i));
      const int kk2 = std::abs(s.npos(side + 2, k));
      if (e.idhep(kk1) + e.idhep(kk2) != 0) continue;
      double p[4];
      for (int m = 0; m < 4; ++m) p[m] = e.phep(m + 1, kk1) + e.phep(m + 1, kk2);
      const double cmass = p[3] * p[3] - p[0] * p[0] - p[1] * p[1] - p[2] * p[2];
      ifl[side] = std::abs(e.idhep(kk1));
      prob[side] = (ifl[side] == 1 || ifl[side] == 2 ? 0.9 : 0.1) / std::max(cmass, 1e-10);
    }
    if (ifl[0] + ifl[1] == 0) continue;
    ++st.iccor;
    const double u = dt_rndm(0.0);
    const int jj = prob[0] > u * (prob[0] + prob[1]) ? 2 : 3;
    const int je = 5 - jj;

    const int kk1 = std::abs(s.npos(jj, i)), kk2 = std::abs(s.npos(jj, k));
    const int i1 = std::abs(s.npos(je, i)), k2 = std::abs(s.npos(je, k));
    const int is = kk1 >= i1 ? 1 : -1;
    const int i2 = kk1 - is;
    const int ks = k2 >= kk2 ? 1 : -1;
    const int k1 = kk2 + ks;
    const int ipos1 = e.nhep + 1;
    const auto copy = [&](int m) {
      double p[4];
      for (int c = 0; c < 4; ++c) p[c] = e.phep(c + 1, m);
      append(e.idhep(m), j1, j2, p, i, x.iphist(2, m), x.icolor(1, m), x.icolor(2, m));
    };
    for (int m = i1; is > 0 ? m <= i2 : m >= i2; m += is) copy(m);
    double pg[4];
    for (int c = 0; c < 4; ++c) pg[c] = e.phep(c + 1, kk1) + e.phep(c + 1, kk2);
    append(21, j1, j2, pg, i, x.iphist(2, kk2), x.icolor(1, kk1), x.icolor(1, kk2));
    for (int m = k1; ks > 0 ? m <= k2 : m >= k2; m += ks) copy(m);
    const int ipos2 = e.nhep;
    double ps[4];
    for (int c = 0; c < 4; ++c) ps[c] = e.phep(c + 1, j1) + e.phep(c + 1, j2);
    const int inew = append(90, ipos1, -ipos2, ps, i, x.iphist(2, j1),
                            x.icolor(1, j1) + x.icolor(1, j2), x.icolor(2, j1) + x.icolor(2, j2));
    s.ncode(k) = -999;
    s.npos(1, i) = inew;
    s.npos(2, i) = ipos1;
    s.npos(3, i) = -ipos2;
    wkt_id2str(e.idhep(ipos1), e.idhep(ipos2), s.ncode(i), s.ipar1(i), s.ipar2(i), s.ipar3(i),
               s.ipar4(i));
  }
  if (talk && level > 19) rt::write(lo, "(1X,A)", "WKT_POMCOR: after string recombination");
  if (level > 21) {
    wkt_prstrg();
    wkt_prevnt(0);
  }
}

} // namespace voran
