// Listings of the string-fragmentation package (event record, particle codes, particle and
// decay tables, parameters) and its banner.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pyjets.hpp"
#include "records/pypars.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

std::string name16(int kf) {
  rt::FixedString<16> c;
  pyname(kf, c);
  return std::string(c.view());
}

int last_nonblank(const std::string& s) {
  const auto p = s.find_last_not_of(' ');
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

// Display name of row i: the name, bracketed by the status class, cut to lmx characters.
std::string display_name(int i, int lmx, int& istr) {
  const auto& k = pyjets.k;
  static const char* const chdl[7] = {"(())", "    ", "()  ", "!!  ", "<>  ", "==  ", "(==)"};
  const std::string chap = name16(k(i, 2));
  const int len = last_nonblank(chap);
  const int mdl = (k(i, 1) + 19) / 10;
  int ldl = 0;
  std::string chac(16, ' ');
  if (mdl == 2 || mdl >= 8 || mdl < 1) {
    chac = chap;
    if (len > lmx) chac[lmx - 1] = '?';
  } else {
    ldl = (mdl == 1 || mdl == 7) ? 2 : 1;
    const std::string br = chdl[mdl - 1];
    std::string t = br.substr(0, ldl);
    if (len > 0) t += chap.substr(0, std::min(len, lmx - 2 * ldl));
    t += br.substr(ldl, ldl);
    chac = (t + std::string(16, ' ')).substr(0, 16);
    if (len + 2 * ldl > lmx) chac[lmx - 1] = '?';
  }
  const int st = k(i, 1);
  if (st == 1 || st == 2 || st == 11 || st == 12) {
    const int kc = pycomp(k(i, 2));
    const int kcc = kc == 0 ? 0 : pydat2.kchg(kc, 2);
    char mark = ' ';
    if (std::abs(k(i, 2)) == 39) {
      mark = 'X';
    } else if (kcc != 0) {
      if (istr == 0) {
        istr = 1;
        mark = 'A';
      } else if (st == 2 || st == 12) {
        mark = 'I';
      } else {
        istr = 0;
        mark = 'V';
      }
    }
    if (mark != ' ' && len + 2 * ldl + 3 <= lmx) chac[lmx - 2] = mark;
  }
  return chac;
}

void event_listing(int mlist) {
  const auto& mstu = pydat1.mstu;
  const auto& k = pyjets.k;
  const auto& p = pyjets.p;
  const auto& v = pyjets.v;
  const int lu = mstu(11);
  static const char* const title[3] = {"Event listing (summary)", "Event listing (standard)",
                                       "Event listing (with vertices)"};
  rt::write(lu, "(///28X,A/)", title[mlist - 1]);
  if (mlist == 1) {
    rt::write(lu,
              "(4X,'I particle/jet KS',5X,'KF  orig    p_x      p_y      p_z       E        m'/)");
  } else if (mlist == 2) {
    rt::write(
        lu, "(4X,'I  particle/jet','  K(I,1)   K(I,2) K(I,3)     K(I,4)      K(I,5)       P(I,1)',"
            "'       P(I,2)       P(I,3)       P(I,4)       P(I,5)'/)");
  } else {
    rt::write(
        lu, "(4X,'I  particle/j','et  K(I,1)   K(I,2) K(I,3)     K(I,4)      K(I,5)       P(I,1)',"
            "'       P(I,2)       P(I,3)       P(I,4)       P(I,5)'/73X,"
            "'V(I,1)       V(I,2)       V(I,3)       V(I,4)       V(I,5)'/)");
  }
  const int lmx = mlist == 1 ? 12 : 16;
  int istr = 0;
  const int n = pyjets.n;
  const int imax = mstu(2) > 0 ? mstu(2) : n;
  // Rows beyond the record are never read.
  const int ilast = std::min({std::max(imax, n + std::max(0, mstu(3))), mstu(4), pyjets.mxrows});
  const int nsep = std::min(10, mstu(70));
  for (int i = std::max(1, mstu(1)); i <= ilast; ++i) {
    if ((i > imax && i <= n) || k(i, 1) < 0) continue;
    const std::string chac = display_name(i, lmx, istr);
    if (mlist == 1) {
      const double e = std::abs(p(i, 4));
      const char* f = e < 9999    ? "(1X,I4,1X,A12,1X,I2,I8,1X,I4,5F9.3)"
                      : e < 99999 ? "(1X,I4,1X,A12,1X,I2,I8,1X,I4,5F9.2)"
                                  : "(1X,I4,1X,A12,1X,I2,I8,1X,I4,5F9.1)";
      rt::write(lu, f, i, chac.substr(0, 12), k(i, 1), k(i, 2), k(i, 3), p(i, 1), p(i, 2), p(i, 3),
                p(i, 4), p(i, 5));
    } else if (mstu(5) == 10000 && (k(i, 1) == 3 || k(i, 1) == 13 || k(i, 1) == 14)) {
      const int w4 = k(i, 4), w5 = k(i, 5);
      rt::write(lu, "(1X,I4,2X,A16,1X,I3,1X,I9,1X,I4,2(3X,I1,2I4),5F13.5)", i, chac, k(i, 1),
                k(i, 2), k(i, 3), w4 / 100000000, (w4 / 10000) % 10000, w4 % 10000, w5 / 100000000,
                (w5 / 10000) % 10000, w5 % 10000, p(i, 1), p(i, 2), p(i, 3), p(i, 4), p(i, 5));
    } else {
      rt::write(lu, "(1X,I4,2X,A16,1X,I3,1X,I9,1X,I4,2(3X,I9),5F13.5)", i, chac, k(i, 1), k(i, 2),
                k(i, 3), k(i, 4), k(i, 5), p(i, 1), p(i, 2), p(i, 3), p(i, 4), p(i, 5));
    }
    if (mlist == 3) rt::write(lu, "(66X,5(1X,F12.3))", v(i, 1), v(i, 2), v(i, 3), v(i, 4), v(i, 5));
    for (int s = 1; s <= nsep; ++s)
      if (i == mstu(70 + s)) {
        rt::write(lu, "(1X,A)", std::string(mlist == 1 ? 78 : 130, '='));
        break;
      }
  }
  double ps[6];
  for (int j = 0; j < 6; ++j) ps[j] = pyp(0, j + 1);
  if (mlist == 1) {
    const double e = std::abs(ps[3]);
    const char* f = e < 9999    ? "(19X,'sum:',F6.2,5X,5F9.3)"
                    : e < 99999 ? "(19X,'sum:',F6.2,5X,5F9.2)"
                                : "(19X,'sum:',F6.2,5X,5F9.1)";
    rt::write(lu, f, ps[5], ps[0], ps[1], ps[2], ps[3], ps[4]);
  } else {
    rt::write(lu, "(19X,'sum charge:',F6.2,3X,'sum momentum and inv. mass:',5F13.5)", ps[5], ps[0],
              ps[1], ps[2], ps[3], ps[4]);
  }
}

void code_line(int kf, bool both) {
  const int lu = pydat1.mstu(11);
  const std::string chap = name16(kf);
  if (both)
    rt::write(lu, "(4X,I9,4X,A16,6X,I9,4X,A16)", kf, chap, -kf, name16(-kf));
  else
    rt::write(lu, "(4X,I9,4X,A16)", kf, chap);
}

void code_listing() {
  const int lu = pydat1.mstu(11);
  rt::write(lu, "(///20X,'List of KF codes in program'/)");
  auto by_rule = [](int kf) {
    const std::string chap = name16(kf), chan = name16(-kf);
    if (last_nonblank(chan) > 0)
      code_line(kf, true);
    else if (last_nonblank(chap) > 0)
      code_line(kf, false);
  };
  for (int kf = 1; kf <= 80; ++kf) by_rule(kf);
  for (int s : {1, 3})
    for (int a = 1; a <= 5; ++a)
      for (int b = 1; b <= (s == 1 ? a - 1 : a); ++b) code_line(1000 * a + 100 * b + s, true);
  code_line(130, false);
  code_line(310, false);
  const int spin[6] = {1, 3, 3, 1, 3, 5};
  const int exc[6] = {0, 0, 1, 1, 2, 0};
  for (int m = 0; m < 6; ++m)
    for (int b = 1; b <= 5; ++b) {
      for (int c = 1; c <= b - 1; ++c) code_line(10000 * exc[m] + 100 * b + 10 * c + spin[m], true);
      code_line(10000 * exc[m] + 110 * b + spin[m], false);
    }
  code_line(100443, false);
  code_line(100553, false);
  for (int g = 1; g <= 3; ++g)
    for (int a = 1; a <= 5; ++a)
      for (int b = 1; b <= a; ++b)
        for (int c = 1; c <= b; ++c) {
          if (g == 1 && (a == b || b == c)) continue;
          if (g == 2 && a == c) continue;
          const int kf = g == 1   ? 1000 * a + 100 * c + 10 * b + 2
                         : g == 2 ? 1000 * a + 100 * b + 10 * c + 2
                                  : 1000 * a + 100 * b + 10 * c + 4;
          code_line(kf, true);
        }
  for (int base : {1000000, 2000000, 4000000})
    for (int kf = base + 1; kf <= base + 40; ++kf) by_rule(kf);
}

void table_listing() {
  const auto& mstu = pydat1.mstu;
  const auto& kchg = pydat2.kchg;
  const auto& pmas = pydat2.pmas;
  const auto& d3 = pydat3;
  const int lu = mstu(11);
  rt::write(lu, "(///30X,'Particle/parton data table'//8X,'KF',5X,'KC',4X,'particle',8X,"
                "'antiparticle',6X,'chg  col  anti',8X,'mass',7X,'width',7X,'w-cut',5X,"
                "'lifetime',1X,'decay'/11X,'IDC',1X,'on/off',1X,'ME',3X,'Br.rat.',4X,"
                "'decay products')");
  const int kcmax = std::min(mstu(6), 500);
  for (int kc = 1; kc <= kcmax; ++kc) {
    const int kf = kchg(kc, 4);
    if (kf == 0 || kf < mstu(1) || (mstu(2) > 0 && kf > mstu(2))) continue;
    const std::string chap = name16(kf);
    if (kf <= 100 && last_nonblank(chap) == 0 && d3.mdcy(kc, 2) == 0) continue;
    rt::write(lu, "(/1X,I9,3X,I4,4X,A16,A16,3I5,1X,F12.5,2(1X,F11.5),1X,1P,E13.5,3X,I2)", kf, kc,
              chap, name16(-kf), kchg(kc, 1), kchg(kc, 2), kchg(kc, 3), pmas(kc, 1), pmas(kc, 2),
              pmas(kc, 3), pmas(kc, 4), d3.mdcy(kc, 1));
    const int first = d3.mdcy(kc, 2);
    if (first <= 0) continue;
    const int last = std::min(first + d3.mdcy(kc, 3) - 1, 4000);
    for (int idc = first; idc <= last; ++idc) {
      std::string chad[5];
      for (int j = 0; j < 5; ++j)
        chad[j] = d3.kfdp(idc, j + 1) == 0 ? std::string(16, ' ') : name16(d3.kfdp(idc, j + 1));
      rt::write(lu, "(10X,I4,2X,I3,2X,I3,2X,F10.6,4X,5A16)", idc, d3.mdme(idc, 1), d3.mdme(idc, 2),
                d3.brat(idc), chad[0], chad[1], chad[2], chad[3], chad[4]);
    }
  }
}

void parameter_listing() {
  const auto& d = pydat1;
  const int lu = d.mstu(11);
  rt::write(lu, "(///20X,'Parameter value table'//4X,'I',3X,'MSTU(I)',8X,'PARU(I)',3X,'MSTJ(I)',"
                "8X,'PARJ(I)',8X,'PARF(I)')");
  for (int i = 1; i <= 200; ++i)
    rt::write(lu, "(1X,I4,1X,I9,1X,F14.5,1X,I9,1X,F14.5,1X,F14.5)", i, d.mstu(i), d.paru(i),
              d.mstj(i), d.parj(i), pydat2.parf(i));
}

// Left panel drawing and right panel texts of the banner, 32 characters each.
const char* const kLogo[38] = {
    "         .-----------.          ",  "        /  . ' . ' .  \\         ",
    "       /  '  quark  '  \\        ", "      |  .   .---.   .  |       ",
    "      |  '  /     \\  '  |       ", "      |  .  |strng|  .  |       ",
    "      |  '  \\     /  '  |       ", "      |  .   '---'   .  |       ",
    "       \\  '  .   .  '  /        ", "        \\  . ' . ' .  /         ",
    "         '-----+-----'          ",  "               |                ",
    "        hadron | hadron         ",  "       .-------+-------.        ",
    "      (  pi   K   p   n )       ",  "       '---------------'        ",
    "                                ",  "     colour strings break       ",
    "       into hadrons here        ",  "Welcome to the KelmaR montE car!",
    "                                ",  "  V   V U   U RRRR  U   U V   V ",
    "  V   V U   U R   R U   U V   V ",  "  V   V U   U RRRR  U   U V   V ",
    "   V V  U   U R  R  U   U  V V  ",  "    V    UUU  R   R  UUU    V   ",
    "                                ",  "This is VURUVO version x.xxx    ",
    "Last date of change: xx xxx 199x",  "                                ",
    "Now is xx xxx 199x at xx:xx:xx  ",  "                                ",
    "Disclaimer: this program comes  ",  "without any guarantees. Beware  ",
    "of errors and use common sense  ",  "when interpreting results.      ",
    "                                ",  "Part of the transport program.  "};

const char* const kRefer[34] = {
    "Versions and documentation are kept", "with the sources of the transport  ",
    "program; read its manual for the   ", "string-fragmentation package first.",
    "                                   ", "                                   ",
    "When you cite results obtained with", "this package, cite the manual of   ",
    "the transport program and the      ", "publications on string            ",
    "fragmentation listed there.        ", "                                   ",
    "The program represents ongoing     ", "physics research. Further          ",
    "publications may deserve mention,  ", "for the models that your results   ",
    "depend on.                         ", "                                   ",
    "                                   ", "                                   ",
    "Questions and reports of faults go ", "to the maintainers of the transport",
    "program, through the channels named", "in its manual.                     ",
    "                                   ", "                                   ",
    "                                   ", "                                   ",
    "                                   ", "                                   ",
    "                                   ", "                                   ",
    "                                   ", "                                   "};

std::string fit(std::string_view text, std::size_t width) {
  std::string t(text.substr(0, std::min(text.size(), width)));
  t.resize(width, ' ');
  return t;
}

void put_text(std::string& line, int col, std::string_view text) {
  for (std::size_t j = 0; j < text.size() && col - 1 + j < line.size(); ++j)
    line[col - 1 + j] = text[j];
}

} // namespace

void pylist(int mlist) {
  auto& mstu = pydat1.mstu;
  if (mlist == 0 || mstu(12) == 1) {
    pylogo();
    mstu(12) = 0;
    if (mlist == 0) return;
  }
  if (mlist >= 1 && mlist <= 3) {
    event_listing(mlist);
  } else if (mlist == 11) {
    code_listing();
  } else if (mlist == 12) {
    table_listing();
  } else if (mlist == 13) {
    parameter_listing();
  }
}

void pylogo() {
  const auto& mstp = pypars.mstp;
  const int lu = pydat1.mstu(11);
  if (mstp(183) < 1990 || mstp(183) > 1999) {
    rt::write(lu, "(1X,'Error: PYDATA has not been linked.'/1X,'Execution stopped!')");
    rt::stop({}, rt::kExitError);
  }
  static const char kMonth[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  std::string logo[38];
  for (int j = 0; j < 38; ++j) logo[j] = fit(kLogo[j], 32);
  put_text(logo[27], 24, rt::format("(I1)", mstp(181)));
  std::string sub = rt::format("(I3)", mstp(182));
  if (mstp(182) < 100) sub[0] = '0';
  put_text(logo[27], 26, sub);
  put_text(logo[28], 22, rt::format("(I2)", mstp(185)));
  const int mon = std::clamp(mstp(184), 1, 12);
  put_text(logo[28], 25, std::string_view(kMonth + 3 * (mon - 1), 3));
  put_text(logo[28], 29, rt::format("(I4)", mstp(183)));
  int idati[6];
  pytime(idati);
  if (idati[0] <= 0) {
    logo[30] = std::string(32, ' ');
  } else {
    put_text(logo[30], 8, rt::format("(I2)", idati[2]));
    const int m = std::clamp(idati[1], 1, 12);
    put_text(logo[30], 11, std::string_view(kMonth + 3 * (m - 1), 3));
    put_text(logo[30], 15, rt::format("(I4)", idati[0]));
    put_text(logo[30], 23, rt::format("(I2)", idati[3]));
    std::string mi = rt::format("(I2)", idati[4]), se = rt::format("(I2)", idati[5]);
    if (idati[4] < 10) mi[0] = '0';
    if (idati[5] < 10) se[0] = '0';
    put_text(logo[30], 26, mi);
    put_text(logo[30], 29, se);
  }
  for (int line = 1; line <= 46; ++line) {
    std::string s(79, ' ');
    if (line == 1) {
      s[0] = '1';
    } else {
      put_text(s, 2, "**");
      put_text(s, 78, "**");
      if (line == 2 || line == 3 || line == 45 || line == 46) put_text(s, 4, std::string(74, '*'));
      if (line >= 6 && line <= 24) {
        put_text(s, 6, logo[line - 6]);
        put_text(s, 44, logo[line + 13]);
      }
      if (line >= 26 && line <= 42) {
        put_text(s, 5, fit(kRefer[2 * line - 52], 36));
        put_text(s, 41, fit(kRefer[2 * line - 51], 36));
      }
    }
    rt::write(lu, "(A)", s);
  }
}

} // namespace voran
