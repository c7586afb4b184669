// Defaults of every record of the photon/hadron generator, its model switches and parameters,
// the preparation of the string-fragmentation package and the electromagnetic coupling.
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <numbers>

#include "photohadron/photohadron.hpp"
#include "records/pocons.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/podgl1.hpp"
#include "records/pofcut.hpp"
#include "records/pofsrc.hpp"
#include "records/pogaup.hpp"
#include "records/pogcms.hpp"
#include "records/pohapa.hpp"
#include "records/pohdfl.hpp"
#include "records/pohdrn.hpp"
#include "records/pohpro.hpp"
#include "records/pohrcs.hpp"
#include "records/pohtab.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/popisr.hpp"
#include "records/poprcs.hpp"
#include "records/poprob.hpp"
#include "records/posvdm.hpp"
#include "records/powght.hpp"
#include "records/pydat1.hpp"
#include "records/pydat3.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

template <typename A>
void put(A& a, int first, std::initializer_list<double> v) {
  int i = first;
  for (double x : v) a(i++) = x;
}
template <typename A, typename T>
void fill_range(A& a, int i1, int i2, T v) {
  for (int i = i1; i <= i2; ++i) a(i) = v;
}

// Model switches, real and integer model parameters.
void model_defaults() {
  auto& m = pomdls;
  static const char* const names[30] = {"AMPL MOD", "MIN-BIAS", "PTS DISH", "PTS DISP", "PTS ASSI",
                                        "HADRONIZ", "MASS COR", "PAR SHOW", "GLU SPLI", "VIRT PHO",
                                        "LARGE NC", "LIPA POM", "QELAS VM", "ENHA GRA", "MULT SCA",
                                        "MULT DIF", "MULT CDF", "BALAN PT", "POMV FLA", "SEA  FLA",
                                        "SPIN DEC", "DIF.MASS", "DIFF RES", "PTS HPOM", "POM CORR",
                                        "OVERLAP ", "MUL R/AN", "SUR PROB", "PRIMO KT", "DIFF. CS"};
  static constexpr int values[30] = {3, 1, 1, 1, 2, 3, 2, 3, 0, 2, 0, 0, 1, 2, 4,
                                     4, 4, 0, 1, 0, 2, 1, 1, 0, 0, 1, 0, 1, 1, 0};
  for (int i = 1; i <= 30; ++i) {
    m.mdlna(i) = names[i - 1];
    m.iswmdl(i) = values[i - 1];
  }
  m.iswmdl(31) = -9999;

  auto& p = m.parmdl;
  p.fill(0.0);
  put(p, 1, {0.425, 0.425, 0.15});
  put(p, 8, {9.0, 7.0, 0.866, 0.288, 0.288, 0.288, 0.866, 0.288, 0.288, 0.288});
  put(p, 19, {5.0,      5.0,      4.5,      3.0,  2.5,  0.4, 0.2, 0.3, 0.65, 0.08, 0.05, 0.22,
              0.589824, 0.609961, 1.038361, 1.96, 0.59, 2.5, 2.5, 2.5, 2.5,  1.0,  1.0,  1.0});
  p(44) = 0.9;
  p(45) = std::sqrt(0.4);
  p(46) = 0.3;
  p(47) = 4.0;
  p(48) = 1.08;
  p(49) = std::sqrt(0.05);
  p(50) = 1.5;
  put(p, 51,
      {-0.5, -0.99, -0.99, -0.5, -0.5, -0.99, -0.99, -0.2, -0.2, -0.99, -0.99, -0.5, -0.5, -0.99,
       -0.99, 10.0, 10.0});
  p(69) = 10.0;
  p(70) = 2.0;
  p(71) = 2.0;
  p(75) = 0.01;
  p(76) = 0.01;
  p(77) = 3.0;
  p(78) = 3.0;
  p(79) = 1.0;
  fill_range(p, 81, 93, 1.0);
  p(94) = 2.0;
  p(95) = 4.0;
  put(p, 100, {2.0, 2.0, 2.0, 4.0, 2.0, 6.0, 4.0});
  fill_range(p, 126, 129, 2.5 * 2.5);
  fill_range(p, 130, 133, 1.0e30);
  p(134) = -1.0;
  p(135) = 0.5;
  p(140) = 1.0 / 64.0;
  p(141) = 1.0 / 24.0;
  p(142) = 1.0 / 9.0;
  p(144) = 0.586756;
  fill_range(p, 145, 147, 0.2 * 0.2);
  p(148) = 1.5 * 1.5;
  p(149) = 4.5 * 4.5;
  p(150) = 175.0 * 175.0;
  put(p, 151, {0.3, 0.3, 0.5, 1.6, 5.0, 174.0, 0.3, 0.8});
  p(160) = 0.2;
  fill_range(p, 161, 164, 1.0);
  p(165) = 0.3;
  p(166) = 0.135;
  p(170) = 4.2;
  p(175) = 2.0;
  p(200) = 0.6;
  fill_range(p, 301, 330, -100000.0);

  auto& ip = m.ipamdl;
  ip.fill(0);
  ip(2) = 1;
  ip(4) = 1;
  ip(5) = 1;
  ip(6) = 2;
  fill_range(ip, 7, 9, 1);
  ip(14) = 3;
  fill_range(ip, 15, 18, 1);
  ip(24) = 1;
  ip(25) = 1;
  fill_range(ip, 30, 33, 20);
  fill_range(ip, 65, 80, -99999);
  fill_range(ip, 81, 92, 1);
  ip(99) = 1;
  ip(101) = 1;
  ip(102) = 1;
  fill_range(ip, 109, 111, 1);
  ip(114) = 1;
  ip(117) = 1;
  ip(118) = 1;
  ip(120) = 1;
  ip(174) = 1;
  ip(178) = 1;
  ip(179) = 20;
  ip(180) = 50;
  ip(181) = 200;
  ip(182) = 100;
  ip(183) = 50;
}

} // namespace

void wkt_datini() {
  // The model parameters first: some defaults below are copies of them.
  model_defaults();

  podebg.ideb.fill(0);

  auto& c = pocons;
  c.pi = std::numbers::pi;
  c.pi2 = 2.0 * c.pi;
  c.pi4 = 4.0 * c.pi;
  c.gev2mb = 0.389365;
  for (int i = 1; i <= 6; ++i) {
    const double q = (i % 2 == 1) ? -1.0 / 3.0 : 2.0 / 3.0;
    c.q_ch(i) = q;
    c.q_ch(-i) = -q;
  }
  c.q_ch(0) = 0.0;
  for (int i = -6; i <= 6; ++i) {
    c.q_ch2(i) = c.q_ch(i) * c.q_ch(i);
    c.q_ch4(i) = c.q_ch2(i) * c.q_ch2(i);
  }

  pogaup.ngaup1 = 12;
  pogaup.ngaup2 = 12;
  pogaup.ngauet = 16;
  pogaup.ngauin = 12;
  pogaup.ngauso = 96;

  powght.siggen.fill(0.0);
  powght.hswcut.fill(0.0);
  powght.iswcut.fill(0);
  powght.evwght(1) = 1.0;
  powght.ivwght(1) = 0;

  pofsrc.ighel(1) = -1;
  pofsrc.ighel(2) = -1;

  auto& f = pofcut;
  f.ecmin = 5.0;
  f.ecmax = 1.0e30;
  f.eemin1 = 1.0;
  f.eemin2 = 1.0;
  f.ymax1 = -1.0;
  f.ymax2 = -1.0;
  f.thmin1 = 0.0;
  f.thmax1 = c.pi;
  f.thmin2 = 0.0;
  f.thmax2 = c.pi;
  f.itag1 = 1;
  f.itag2 = 1;

  pohdfl.ihfld.fill(0);
  pohdfl.ihfls(1) = 1;
  pohdfl.ihfls(2) = 1;

  const auto& pm = pomdls.parmdl;
  for (int i = 1; i <= 6; ++i) pohdrn.qmass(i) = pm(150 + i);
  pohdrn.bet = 8.0;
  pohdrn.pcoudi = 0.0;
  pohdrn.valprg(1) = 1.0;
  pohdrn.valprg(2) = 1.0;
  pohdrn.nfs = 4;

  static const char* const procs[17] = {
      "sum over processes", "G  +G  --> G  +G  ", "Q  +QB --> G  +G  ", "G  +Q  --> G  +Q  ",
      "G  +G  --> Q  +QB ", "Q  +QB --> Q  +QB ", "Q  +QB --> QP +QBP", "Q  +Q  --> Q  +Q  ",
      "Q  +QP --> Q  +QP ", "resolved processes", "gam+Q  --> G  +Q  ", "gam+G  --> Q  +QB ",
      "Q  +gam--> G  +Q  ", "G  +gam--> Q  +QB ", "gam+gam--> Q  +QB ", "direct processes  ",
      "gam+gam--> l+ +l- "};
  for (int i = 0; i <= 16; ++i) pohpro.proc(i) = procs[i];

  auto& v = posvdm;
  put(v.vmas, 1, {0.77, 0.787, 1.02, 0.28});
  put(v.gamm, 1, {0.155, 0.01, 0.0045, 1.0});
  put(v.rmin, 1, {0.285, 0.45, 1.0, 0.28});
  put(v.rmax, 1, {1.05, v.vmas(2) + 0.28, 1.3, 1.05});
  put(v.vmsl, 1, {11.0, 10.0, 6.0, 4.0});
  put(v.vmfa, 1, {0.0033, 0.00036, 0.0002, 0.0002});

  for (int k = 1; k <= 2; ++k) {
    podgl1.q2misr(k) = pm(36) * pm(36);
    podgl1.pmisr(k) = 1.0;
    podgl1.zmisr(k) = 0.001;
    podgl1.al2isr(k) = 0.046;
  }
  podgl1.nfsisr = 4;

  for (int i = 1; i <= 4; ++i) pocut1.ptcut(i) = pm(35 + i);
  pocut1.psomin = 0.0;
  pocut1.xsomin = 0.0;

  auto& h = pohrcs;
  for (int m = 1; m <= 16; ++m) {
    h.hwgx(m) = 0.0;
    h.hsig(m) = 0.0;
    h.hdpt(m) = 0.0;
  }
  h.hecm_last = 0.0;
  h.iha_last = 0;
  h.ihb_last = 0;
  for (int k = 0; k <= 4; ++k) {
    for (int m = -1; m <= 15; ++m) h.mh_pro_on(m, k) = 1;
    h.mh_pro_on(16, k) = 0;
  }
  h.mh_tried.fill(0);
  h.mh_acc_1.fill(0);
  h.mh_acc_2.fill(0);

  for (int k = 0; k <= 4; ++k) {
    pohtab.hecm_tab(1, k) = 0.0;
    pohtab.ih_q2a_up(k) = 0;
    pohtab.ih_q2b_up(k) = 0;
    pohtab.ih_ecm_up(k) = 0;
  }

  for (int i = 1; i <= 4; ++i) {
    const int nf = i + 2;
    pohapa.bqcd(i) = 12.0 * c.pi / (33.0 - 2.0 * nf);
  }
  pohapa.nfbeta = 4;
  pohapa.nf = 4;

  popisr.ipoisr.fill(0);

  pogcms.ecm = 50.0;
  for (int k = 1; k <= 2; ++k) {
    pogcms.pmass(k) = 0.0;
    pogcms.pvirt(k) = 0.0;
    pogcms.ifpap(k) = 22;
  }

  auto& pr = poprcs.ipron;
  pr(1, 1) = 1;
  pr(2, 1) = 0;
  for (int i = 3; i <= 11; ++i) pr(i, 1) = 1;
  for (int k = 2; k <= 4; ++k) {
    pr(1, k) = 1;
    for (int i = 2; i <= 7; ++i) pr(i, k) = 0;
    pr(8, k) = 1;
    for (int i = 9; i <= 11; ++i) pr(i, k) = 0;
  }
  for (int k = 1; k <= 4; ++k)
    for (int i = 12; i <= 15; ++i) pr(i, k) = 0;

  poprob.ieemax = 20;
  poprob.imax = 20;
  poprob.kmax = 20;
}

void wkt_setmdl(int indx, int ival, int imode) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  auto& m = pomdls;
  if (imode == 1) {
    if (indx > 0) {
      if (indx > 50) {
        rt::write(lo, "(/1X,A,I6)", "WKT_SETMDL:ERROR: switch index outside 1..50:", indx);
        wkt_fatal("WKT_SETMDL: switch index outside 1..50");
      }
      if (ival == m.iswmdl(indx)) return;
      if (talk)
        rt::write(lo, "(1X,A,I4,1X,A,2I6)", "WKT_SETMDL:ISWMDL(OLD/NEW):", indx, m.mdlna(indx),
                  m.iswmdl(indx), ival);
      m.iswmdl(indx) = ival;
    } else if (indx < 0) {
      if (-indx > 400) {
        rt::write(lo, "(/1X,A,I6)", "WKT_SETMDL:ERROR: parameter index outside 1..400:", -indx);
        wkt_fatal("WKT_SETMDL: parameter index outside 1..400");
      }
      if (ival == m.ipamdl(-indx)) return;
      if (talk)
        rt::write(lo, "(1X,A,I4,1X,2I6)", "WKT_SETMDL:IPAMDL(OLD/NEW):", -indx, m.ipamdl(-indx),
                  ival);
      m.ipamdl(-indx) = ival;
    }
  } else if (imode == -1) {
    if (indx < 1 || indx > 50) {
      if (talk) rt::write(lo, "(/1X,A,I6)", "WKT_SETMDL:ERROR: switch index outside 1..50:", indx);
      return;
    }
    if (talk) rt::write(lo, "(1X,A,1X,A,I6)", "WKT_SETMDL:", m.mdlna(indx), m.iswmdl(indx));
  } else if (imode == -2) {
    if (!talk) return;
    rt::write(lo, "(/1X,A,/1X,A,/)", "WKT_SETMDL: current settings",
              "----------------------------");
    for (int i = 1; i <= 46; i += 3) {
      if (m.iswmdl(i) == -9999) return;
      if (m.iswmdl(i + 1) == -9999) {
        rt::write(lo, "(5X,I3,A1,A,I6)", i, ":", m.mdlna(i), m.iswmdl(i));
        return;
      }
      if (m.iswmdl(i + 2) == -9999) {
        rt::write(lo, "(2(5X,I3,A1,A,I6))", i, ":", m.mdlna(i), m.iswmdl(i), i + 1, ":",
                  m.mdlna(i + 1), m.iswmdl(i + 1));
        return;
      }
      rt::write(lo, "(3(5X,I3,A1,A,I6))", i, ":", m.mdlna(i), m.iswmdl(i), i + 1, ":",
                m.mdlna(i + 1), m.iswmdl(i + 1), i + 2, ":", m.mdlna(i + 2), m.iswmdl(i + 2));
    }
  } else if (talk) {
    rt::write(lo, "(/1X,A,I6)", "WKT_SETMDL:ERROR: unsupported mode", imode);
  }
}

void wkt_fraini(int idefau) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int m = std::abs(idefau);
  auto& j = pydat1;
  if (m == 0) {
    if (talk) rt::write(lo, "(/1X,A)", "WKT_FRAINI: hadronization switched off");
    return;
  }
  const double p2 = j.parj(2), p19 = j.parj(19), p41 = j.parj(41), p42 = j.parj(42),
               p21 = j.parj(21);
  const int m12 = j.mstj(12);
  if (m != 1) j.mstj(22) = 2;
  if (m >= 3) {
    j.parj(41) = static_cast<double>(0.3f);
    j.parj(42) = 1.0;
    j.parj(21) = static_cast<double>(0.36f);
  }
  if (idefau < 0) {
    // Long-lived hadrons are left stable for the transport.
    static constexpr int kfs[35] = {310,   111,   3122,  -3122, 3222,  -3222, 3112,  -3112, 3212,
                                    -3212, 3322,  -3322, 3312,  -3312, 3334,  -3334, 411,   -411,
                                    421,   -421,  431,   -431,  441,   4122,  -4122, 4222,  4212,
                                    4112,  -4222, -4212, -4112, 4232,  4132,  -4232, -4132};
    for (int kf : kfs) {
      const int kc = pycomp(kf);
      // A code the package does not know has no decay switch to set.
      if (kc > 0) pydat3.mdcy(kc, 1) = 0;
    }
  }
  if (talk) {
    rt::write(lo, "(/,1X,A,I3)", "WKT_FRAINI: fragmentation initialization ISWMDL(6)", idefau);
    rt::write(lo, "(1X,A)", "--------------------------------------------------");
    rt::write(lo, "(5X,A)", "parameter description               default / current");
    rt::write(lo, "(5X,A,2F7.3)", "PARJ( 2) strangeness suppression : ", p2, j.parj(2));
    rt::write(lo, "(5X,A,2I7)", "MSTJ(12) popcorn                 : ", m12, j.mstj(12));
    rt::write(lo, "(5X,A,2F7.3)", "PARJ(19) popcorn                 : ", p19, j.parj(19));
    rt::write(lo, "(5X,A,2F7.3)", "PARJ(41) Lund a                  : ", p41, j.parj(41));
    rt::write(lo, "(5X,A,2F7.3)", "PARJ(42) Lund b                  : ", p42, j.parj(42));
    rt::write(lo, "(5X,A,2F7.3)", "PARJ(21) sigma in pt distribution: ", p21, j.parj(21));
    rt::write(lo, "(1X)");
  }
}

// Electromagnetic coupling at Q2: the string package's running value when IPAMDL(120) = 1,
// else the fixed 1/137.
double wkt_alphae(double q2) {
  if (pomdls.ipamdl(120) == 1) return pyalem(q2);
  return 1.0 / 137.0;
}

} // namespace voran
