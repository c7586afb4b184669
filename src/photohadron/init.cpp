// The generator's initialisation entry: units, print level, banner, defaults, particle table,
// default parton-density assignments, and its input cards (parameters, switches, particles and
// remnants, cuts, the string-fragmentation package's settings, beam configurations).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include "numerics/input_line.hpp"
#include "numerics/strings.hpp"
#include "photohadron/densities.hpp"
#include "photohadron/drivers.hpp"
#include "photohadron/photohadron.hpp"
#include "records/iounit.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/pofcut.hpp"
#include "records/pogaup.hpp"
#include "records/pogcms.hpp"
#include "records/pohdfl.hpp"
#include "records/pohrcs.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/poprcs.hpp"
#include "records/powght.hpp"
#include "records/pydat1.hpp"
#include "records/pydat3.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Values of the cards that no record keeps: they persist between cards and calls, so that a
// card ended early by a slash keeps the earlier values of its remaining items.
struct CardValues {
  int idpdg = 0, ifl1 = 0, ifl2 = 0, ival = 0, ipar = 0, iset = 0, iext = 0;
  int i1 = 0, i2 = 0, i3 = 0;
  int isw[12] = {};
  double pvir = 0.0, xsub = 0.0, value = 0.0, scale2 = 0.0, p2 = 0.0;
};
CardValues cv;

std::string card_text(std::string_view cname, std::string_view number) {
  return std::string(cname) + std::string(rt::trim_right(number));
}

[[noreturn]] void card_error(std::string_view why, std::string_view cname,
                             std::string_view number) {
  const std::string msg = " WKT_INIT:ERROR: " + std::string(why) + ": " + card_text(cname, number);
  rt::write(poinou.lo, "(A)", msg);
  wkt_fatal(msg.substr(1));
}

// Reads the values of a card; a value text that cannot give them stops the run.
template <typename... A>
void values(std::string_view cname, std::string_view number, A&... a) {
  const int ios = rt::read_internal_list(number, a...);
  if (ios != 0)
    card_error(ios < 0 ? "too few values on card" : "unreadable value on card", cname, number);
  // A NaN or an infinity is refused before any range test compares it (which would trap).
  const auto finite = [](const auto& v) {
    if constexpr (std::is_floating_point_v<std::decay_t<decltype(v)>>)
      return std::isfinite(v);
    else
      return true;
  };
  if (!(finite(a) && ...)) card_error("value on card is not a finite number", cname, number);
}

void in_range(int i, int lo, int hi, std::string_view what, std::string_view cname,
              std::string_view number) {
  if (i < lo || i > hi)
    card_error(std::string(what) + " outside " + std::to_string(lo) + ".." + std::to_string(hi),
               cname, number);
}

void default_densities() {
  struct Assign {
    int id, ipar, iset;
  };
  static constexpr Assign defaults[13] = {{2212, 5, 6}, {-2212, 5, 6}, {2112, 5, 6}, {-2112, 5, 6},
                                          {22, 5, 3},   {990, 4, 0},   {211, 5, 2},  {-211, 5, 2},
                                          {111, 5, 2},  {321, 5, 2},   {-321, 5, 2}, {130, 5, 2},
                                          {310, 5, 2}};
  for (const Assign& a : defaults) {
    int scratch = 0, ipar = a.ipar, iset = a.iset, iext = 0, ipaval = 0;
    // Without the CKMT grid the pomeron gets the gluon-only form of group 3.
    if (a.id == 990 && !wkt_ckmt_grid_available()) {
      ipar = 3;
      if (poinou.lpri > 4)
        rt::write(poinou.lo, "(1X,A)",
                  "WKT_INIT: ckmt_pomeron.grid not found, pomeron PDF (0.18/x+5.46)(1-x) used");
    }
    wkt_setpdf(a.id, scratch, ipar, iset, iext, ipaval, -1);
  }
}

// A nucleus of the heavy-ion cards: mass number and charge number of a real nucleus.
bool nucleus_ok(int na, int nz) { return na >= 1 && nz >= 1 && nz <= na; }

bool is(std::string_view cname, std::string_view key) {
  return rt::compare_padded(cname, key) == 0;
}

// The keywords of the cards, for the nearest one to a keyword not understood.
constexpr std::string_view kKeywords[] = {
    "ENDINPUT",  "STOP",       "COMMENT",   "PTCUT",    "PROCESS",   "DIFF-PROC", "SUBPROCESS",
    "PARTICLE1", "PARTICLE2",  "REMNANT1",  "REMNANT2", "PDF",       "SETMODEL",  "SETPARAM",
    "DEBUG",     "TRACE",      "SETICUT",   "SETFCUT",  "LUND-MSTU", "LUND-MSTJ", "LUND-PARJ",
    "LUND-PARU", "LUND-DECAY", "PSOFTMIN",  "INTPREC",  "PDFTEST",   "ECMS-CUT",  "TAG-METHOD",
    "E-TAG1",    "E-TAG2",     "GP-HERA",   "WW-HERA",  "GG-EPEM",   "WW-EPEM",   "GG-HION-F",
    "GG-HION-G", "GH-HION-F",  "HG-HIAS-F", "BLASER",   "BEAMST",    "EVENT-LAB", "EVENT-CMS",
    "EVENT-COLL"};

// A card not understood would be passed over, and the run would go on with the settings it
// meant to change: it stops the run, naming its line, its keyword and the nearest keyword.
[[noreturn]] void unknown_card(std::string_view cname, int unit) {
  const std::string_view typed = rt::trim_right(cname);
  // The keywords are upper case: a keyword typed in lower case is near its upper-case twin.
  std::string upper(typed);
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const std::string_view nearest = nearest_keyword(upper, kKeywords);
  const std::string where =
      "line " + std::to_string(rt::records_read(unit)) + " of " + line_source(unit);
  const std::string hint =
      !typed.empty() && typed.front() == ' '
          ? "the keyword begins after column 1: write it from column 1"
      : !nearest.empty()
          ? "the nearest keyword is " + std::string(nearest) +
                ": correct the keyword in columns 1-10"
          : "no keyword is close to it: the keyword fills columns 1-10 from column 1, in upper "
            "case";
  const std::string msg = "WKT_INIT: unknown card of the photon/hadron generator \"" +
                          std::string(typed) + "\" at " + where + " (read up to ENDINPUT); " + hint;
  rt::write(poinou.lo, "(1X,A)", msg);
  if (poinou.lo != iounit::lunout) rt::write(iounit::lunout, "(1X,A)", msg);
  wkt_fatal(msg);
}

} // namespace

void wkt_init(int linp, int lout, int& irej) {
  auto& io = poinou;
  io.lpri = irej;
  irej = 0;
  io.lo = lout;
  io.li = linp < 0 ? 5 : linp;
  const int lo = io.lo;
  const bool talk = io.lpri > 4;
  if (talk) {
    // The banner lines are whole lines, their leading blanks included.
    const std::string eq = " " + std::string(51, '=');
    const std::string blank(52, ' ');
    for (const std::string& line :
         {std::string(), eq, blank,
          std::string("      ----      WINTOR version 1.12      ----      "), blank, eq,
          std::string("   (code version with interface to VURUVO 6.x)"),
          std::string("   (code version for usage in KANLIX 3.x)"), eq, std::string()})
      rt::write(lo, "(A)", line);
  }
  wkt_datini();
  wkt_pardat();
  (void)wkt_pmass(0, -1);
  wkt_setpdf_clear();
  default_densities();
  if (linp < 0) return;

  std::string rec;
  // Every card is one record: a bound on the cards read guards against an endless unit.
  for (long ncard = 0; ncard < 10000000; ++ncard) {
    const int ios = rt::read_record(io.li, rec);
    if (ios < 0) break;
    if (ios > 0) card_error("input card cannot be read", rec.substr(0, 10), "");
    // A blank line is passed over, as among the deck's cards.  A card is read in its first 79
    // columns: one that holds more stops the run at that line, and so does one with a TAB,
    // whose columns cannot be told (as among the deck's cards).
    if (data_length(rec) == 0) continue;
    if (!(rec.starts_with("COMMENT") || rec.starts_with("*"))) {
      check_line_tabs("WKT_INIT", io.li, rec, "a card of the photon/hadron generator");
      check_line_width("WKT_INIT", io.li, rec, data_length(rec), 79,
                       "a card of the photon/hadron generator",
                       "Write the card in 79 columns: the keyword in columns 1-10 and its numbers "
                       "in 11-79.");
    }
    rec.resize(std::max<std::size_t>(rec.size(), 80), ' ');
    const std::string cname = rec.substr(0, 10);
    std::string number = rec.substr(10, 69) + " ";

    if (is(cname, "ENDINPUT")) break;
    if (is(cname, "STOP")) {
      if (talk) rt::write(lo, "(A)", "STOP");
      rt::stop();
    }
    if (is(cname, "COMMENT") || cname[0] == '*') {
      if (talk) rt::write(lo, "(1X,A10,A69)", cname, number.substr(0, 69));
      continue;
    }
    auto& m = pomdls;
    if (is(cname, "PTCUT")) {
      values(cname, number, m.parmdl(36), m.parmdl(37), m.parmdl(38), m.parmdl(39));
      if (talk) rt::write_l(lo, cname, m.parmdl(36), m.parmdl(37), m.parmdl(38), m.parmdl(39));
    } else if (is(cname, "PROCESS")) {
      int* s = cv.isw;
      values(cname, number, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
      if (talk) rt::write_l(lo, cname, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
      for (int i = 1; i <= 8; ++i) poprcs.ipron(i, 1) = s[i - 1];
    } else if (is(cname, "DIFF-PROC")) {
      int* s = cv.isw;
      values(cname, number, cv.i1, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9],
             s[10]);
      if (talk) rt::write_l(lo, cname, cv.i1, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
      in_range(cv.i1, 1, 4, "particle combination", cname, number);
      for (int i = 1; i <= 8; ++i) poprcs.ipron(i, cv.i1) = s[i - 1];
    } else if (is(cname, "SUBPROCESS")) {
      values(cname, number, cv.i1, cv.i2, cv.i3);
      if (talk) rt::write_l(lo, cname, cv.i1, cv.i2, cv.i3);
      in_range(cv.i1, -1, 16, "hard process", cname, number);
      in_range(cv.i2, 0, 4, "particle combination", cname, number);
      pohrcs.mh_pro_on(cv.i1, cv.i2) = cv.i3;
    } else if (is(cname, "PARTICLE1") || is(cname, "PARTICLE2")) {
      const int k = cname[8] == '1' ? 1 : 2;
      values(cname, number, cv.idpdg, cv.pvir);
      if (k == 1)
        pohdfl.xpsub = 1.0;
      else
        pohdfl.xtsub = 1.0;
      pohdfl.ihfls(k) = 1;
      wkt_setpar(k, cv.idpdg, 0, cv.pvir);
      if (talk) rt::write_l(lo, cname, cv.idpdg, cv.pvir);
    } else if (is(cname, "REMNANT1") || is(cname, "REMNANT2")) {
      const int k = cname[7] == '1' ? 1 : 2;
      values(cname, number, cv.idpdg, cv.ifl1, cv.ifl2, cv.ival, cv.xsub);
      pohdfl.ihfls(k) = cv.ival;
      pohdfl.ihfld(k, 1) = cv.ifl1;
      pohdfl.ihfld(k, 2) = cv.ifl2;
      if (k == 1)
        pohdfl.xpsub = cv.xsub;
      else
        pohdfl.xtsub = cv.xsub;
      cv.pvir = 0.0;
      wkt_setpar(k, cv.idpdg, -1, 0.0);
      if (talk) rt::write_l(lo, cname, cv.idpdg, cv.ifl1, cv.ifl2, cv.ival, cv.xsub);
    } else if (is(cname, "PDF")) {
      values(cname, number, cv.idpdg, cv.ipar, cv.iset, cv.iext);
      if (talk) rt::write_l(lo, cname, cv.idpdg, cv.ipar, cv.iset, cv.iext);
      int scratch = 0, ipaval = 0;
      wkt_setpdf(cv.idpdg, scratch, cv.ipar, cv.iset, cv.iext, ipaval, -1);
    } else if (is(cname, "SETMODEL")) {
      values(cname, number, cv.i1, cv.i2);
      if (talk) rt::write_l(lo, cname, cv.i1, cv.i2);
      if (cv.i1 > 0) in_range(cv.i1, 1, 50, "model switch", cname, number);
      if (cv.i1 < 0) in_range(-cv.i1, 1, 400, "integer model parameter", cname, number);
      wkt_setmdl(cv.i1, cv.i2, 1);
    } else if (is(cname, "SETPARAM")) {
      values(cname, number, cv.i1, cv.value);
      if (talk) rt::write_l(lo, cname, cv.i1, cv.value);
      in_range(cv.i1, 1, 400, "model parameter", cname, number);
      m.parmdl(cv.i1) = cv.value;
    } else if (is(cname, "DEBUG")) {
      values(cname, number, cv.i1, cv.i2, cv.i3);
      if (talk) rt::write_l(lo, cname, cv.i1, cv.i2, cv.i3);
      wkt_trace(cv.i1, cv.i2, cv.i3);
    } else if (is(cname, "TRACE")) {
      values(cname, number, cv.i1, cv.i2);
      if (talk) rt::write_l(lo, cname, cv.i1, cv.i2);
      in_range(cv.i1, 1, 100, "debug index", cname, number);
      podebg.ideb(cv.i1) = cv.i2;
    } else if (is(cname, "SETICUT")) {
      values(cname, number, cv.i1, cv.i2);
      if (talk) rt::write_l(lo, cname, cv.i1, cv.i2);
      in_range(cv.i1, 1, 20, "cut index", cname, number);
      powght.iswcut(cv.i1) = cv.i2;
    } else if (is(cname, "SETFCUT")) {
      values(cname, number, cv.i1, cv.value);
      if (talk) rt::write_l(lo, cname, cv.i1, cv.value);
      in_range(cv.i1, 1, 20, "cut index", cname, number);
      powght.hswcut(cv.i1) = cv.value;
    } else if (is(cname, "LUND-MSTU") || is(cname, "LUND-MSTJ")) {
      values(cname, number, cv.i1, cv.i2);
      if (talk) rt::write_l(lo, cname, cv.i1, cv.i2);
      in_range(cv.i1, 1, 200, "index", cname, number);
      (cname[8] == 'U' ? pydat1.mstu(cv.i1) : pydat1.mstj(cv.i1)) = cv.i2;
    } else if (is(cname, "LUND-PARJ") || is(cname, "LUND-PARU")) {
      values(cname, number, cv.i1, cv.value);
      if (talk) rt::write_l(lo, cname, cv.i1, cv.value);
      in_range(cv.i1, 1, 200, "index", cname, number);
      const double v = static_cast<double>(static_cast<float>(cv.value));
      (cname[8] == 'U' ? pydat1.paru(cv.i1) : pydat1.parj(cv.i1)) = v;
    } else if (is(cname, "LUND-DECAY")) {
      values(cname, number, cv.i1, cv.i2);
      if (talk) rt::write_l(lo, cname, cv.i1, cv.i2);
      const int kc = pycomp(cv.i1);
      if (kc == 0) card_error("particle unknown to the fragmentation package", cname, number);
      pydat3.mdcy(kc, 1) = cv.i2;
    } else if (is(cname, "PSOFTMIN")) {
      values(cname, number, pocut1.psomin);
      if (talk) rt::write_l(lo, cname, pocut1.psomin);
    } else if (is(cname, "INTPREC")) {
      auto& g = pogaup;
      int n[5] = {g.ngaup1, g.ngaup2, g.ngauet, g.ngauin, g.ngauso};
      values(cname, number, n[0], n[1], n[2], n[3], n[4]);
      if (talk) rt::write_l(lo, cname, n[0], n[1], n[2], n[3], n[4]);
      for (int k = 0; k < 3; ++k)
        if (n[k] > 32) card_error("more than 32 Gauss points", cname, number);
      for (int k = 3; k < 5; ++k)
        if (n[k] > 96) card_error("more than 96 Gauss points", cname, number);
      g.ngaup1 = n[0];
      g.ngaup2 = n[1];
      g.ngauet = n[2];
      g.ngauin = n[3];
      g.ngauso = n[4];
    } else if (is(cname, "PDFTEST")) {
      values(cname, number, cv.idpdg, cv.scale2, cv.p2);
      cv.p2 = std::abs(cv.p2);
      if (talk) rt::write_l(lo, cname, cv.idpdg, cv.scale2, cv.p2);
      wkt_pdftst(cv.idpdg, cv.scale2, cv.p2);
    } else if (is(cname, "ECMS-CUT")) {
      values(cname, number, pofcut.ecmin, pofcut.ecmax);
      if (talk) rt::write_l(lo, cname, pofcut.ecmin, pofcut.ecmax);
    } else if (is(cname, "TAG-METHOD")) {
      values(cname, number, pofcut.itag1, pofcut.itag2);
      if (talk) rt::write_l(lo, cname, pofcut.itag1, pofcut.itag2);
    } else if (is(cname, "E-TAG1")) {
      auto& f = pofcut;
      values(cname, number, f.eemin1, f.ymin1, f.ymax1, f.q2min1, f.q2max1, f.thmin1, f.thmax1);
      if (talk)
        rt::write_l(lo, cname, f.eemin1, f.ymin1, f.ymax1, f.q2min1, f.q2max1, f.thmin1, f.thmax1);
    } else if (is(cname, "E-TAG2")) {
      auto& f = pofcut;
      values(cname, number, f.eemin2, f.ymin2, f.ymax2, f.q2min2, f.q2max2, f.thmin2, f.thmax2);
      if (talk)
        rt::write_l(lo, cname, f.eemin2, f.ymin2, f.ymax2, f.q2min2, f.q2max2, f.thmin2, f.thmax2);
    } else if (is(cname, "GP-HERA") || is(cname, "WW-HERA")) {
      double ee1 = 0, ee2 = 0;
      int nev = 0;
      values(cname, number, ee1, ee2, nev);
      if (talk) rt::write_l(lo, "GP-HERA   ", ee1, ee2, nev);
      if (pofcut.ymax2 < 0) {
        if (talk) rt::write(lo, "(A)", " WKT_INIT:ERROR:ELECTRON TAGGER NOT SET");
      } else {
        wkt_gphera(nev, ee1, ee2);
        podebg.kevent = 0;
      }
    } else if (is(cname, "GG-EPEM") || is(cname, "WW-EPEM")) {
      double ee1 = 0, ee2 = 0;
      int nev = 0;
      values(cname, number, ee1, ee2, nev);
      if (talk) rt::write_l(lo, "GG-EPEM   ", ee1, ee2, nev);
      if (pofcut.ymax1 < 0 || pofcut.ymax2 < 0) {
        if (talk) rt::write(lo, "(A)", " WKT_INIT:ERROR:ELECTRON TAGGERS NOT SET");
      } else {
        wkt_ggepem(-1, ee1, ee2);
        wkt_ggepem(nev, ee1, ee2);
        double sig_tot = 0, sig_gg = 0;
        wkt_ggepem(-2, sig_tot, sig_gg);
        podebg.kevent = 0;
      }
    } else if (is(cname, "GG-HION-F") || is(cname, "GG-HION-G") || is(cname, "GH-HION-F")) {
      double ee = 0;
      int na = 0, nz = 0, nev = 0;
      values(cname, number, ee, na, nz, nev);
      if (talk) rt::write_l(lo, cname, ee, na, nz, nev);
      if (pofcut.ymax1 < 0 || pofcut.ymax2 < 0) {
        if (talk) rt::write(lo, "(A)", " WKT_INIT:ERROR:Y RANGE FOR PHOTONS NOT SET");
      } else if (!nucleus_ok(na, nz)) {
        if (talk) rt::write(lo, "(A,2I6)", " WKT_INIT:ERROR:INVALID NUCLEUS (A,Z)", na, nz);
      } else {
        if (is(cname, "GG-HION-F"))
          wkt_gghiof(nev, ee, na, nz);
        else if (is(cname, "GG-HION-G"))
          wkt_gghiog(nev, ee, na, nz);
        else
          wkt_ghhiof(nev, ee, na, nz);
        podebg.kevent = 0;
      }
    } else if (is(cname, "HG-HIAS-F")) {
      double ep = 0, ee = 0;
      int na = 0, nz = 0, nev = 0;
      values(cname, number, ep, ee, na, nz, nev);
      if (talk) rt::write_l(lo, cname, ep, ee, na, nz, nev);
      if (pofcut.ymax2 < 0) {
        if (talk) rt::write(lo, "(A)", " WKT_INIT:ERROR:Y RANGE FOR PHOTONS NOT SET");
      } else if (!nucleus_ok(na, nz)) {
        if (talk) rt::write(lo, "(A,2I6)", " WKT_INIT:ERROR:INVALID NUCLEUS (A,Z)", na, nz);
      } else {
        wkt_ghhias(nev, ep, ee, na, nz);
        podebg.kevent = 0;
      }
    } else if (is(cname, "BLASER")) {
      double ee1 = 0, ee2 = 0, pl1 = 0, pl2 = 0, x1 = 0, x2 = 0, rho = 0, a = 0;
      int nev = 0;
      values(cname, number, ee1, ee2, pl1, pl2, x1, x2, rho, a, nev);
      if (talk) rt::write_l(lo, cname, ee1, ee2, pl1, pl2, x1, x2, rho, a, nev);
      wkt_ggblsr(nev, ee1, ee2, pl1, pl2, x1, x2, rho, a);
      podebg.kevent = 0;
    } else if (is(cname, "BEAMST")) {
      double ee1 = 0, ypsi = 0, sigx = 0, sigy = 0, sigz = 0, aeb = 0;
      int nev = 0;
      values(cname, number, ee1, ypsi, sigx, sigy, sigz, aeb, nev);
      if (talk) rt::write_l(lo, cname, ee1, ypsi, sigx, sigy, sigz, aeb, nev);
      if (pofcut.ymax1 < 0) {
        if (talk) rt::write(lo, "(A)", " WKT_INIT:ERROR:ELECTRON TAGGER 1 NOT SET");
      } else {
        wkt_ggbeam(nev, ee1, ypsi, sigx, sigy, sigz, aeb);
        podebg.kevent = 0;
      }
    } else if (is(cname, "EVENT-LAB")) {
      double plab = 0;
      int nev = 0;
      values(cname, number, plab, nev);
      if (talk) rt::write_l(lo, cname, plab, nev);
      wkt_fixlab(plab, nev);
      podebg.kevent = 0;
    } else if (is(cname, "EVENT-CMS")) {
      double ecm = 0;
      int nev = 0;
      values(cname, number, ecm, nev);
      if (talk) rt::write_l(lo, cname, ecm, nev);
      auto& g = pogcms;
      g.ecm = ecm;
      const double m1 = wkt_pmass(g.ifpab(1), 0) - std::sqrt(g.pvirt(1));
      const double m2 = wkt_pmass(g.ifpab(2), 0) - std::sqrt(g.pvirt(2));
      double e = 0;
      wkt_pecms(1, m1, m2, ecm, g.pcm, e);
      if (e >= 0) {
        wkt_fixcol(e, ecm - e, 0.0, 0.0, nev);
        podebg.kevent = 0;
      }
    } else if (is(cname, "EVENT-COLL")) {
      double e1 = 0, e2 = 0, theta = 0, phi = 0;
      int nev = 0;
      values(cname, number, e1, e2, theta, phi, nev);
      if (talk) rt::write_l(lo, cname, e1, e2, theta, phi, nev);
      wkt_fixcol(e1, e2, theta, phi, nev);
      podebg.kevent = 0;
    } else {
      if (talk) rt::write_l(lo, "WKT_INIT: unknown data card: " + cname + number);
      unknown_card(cname, io.li);
    }
  }
  if (talk) rt::write(lo, "(A)", " RETURN");
}

} // namespace voran
