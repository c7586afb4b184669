// The reader of the nuclear data file "nuclear.bin" and the set-up of the evaporation and
// level-density options that follows it.
#include "nuclear/nuclear_data.hpp"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/isotope_tables.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "records/blnkcm.hpp"
#include "records/cmdpcm.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/frbkcm.hpp"
#include "records/gdrdcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/mttbjk.hpp"
#include "records/nucgid.hpp"
#include "records/nuclev.hpp"
#include "records/xsepar.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;
using namespace isotopdim;

constexpr int lunnuc = 14;
constexpr const char* kFile = "nuclear.bin";
bool lfirst = true;

// ---- Records -------------------------------------------------------------------------------

// Stops the run for a record that cannot be read as the layout says, naming the file and the
// record.
[[noreturn]] void bad_record(std::string_view label, std::string_view what) {
  data_file_fault("NCDTRD", kFile, label, what);
}

[[noreturn]] void read_failure(std::string_view label, int ios) {
  if (ios == rt::kIoEnd) bad_record(label, "END OF FILE (TRUNCATED FILE)");
  if (ios == rt::kIoRecordShort || ios == rt::kIoRecordLength)
    bad_record(label, "RECORD SIZE DIFFERS FROM THE LAYOUT");
  if (ios == rt::kIoCorruptRecord) bad_record(label, "LENGTH MARKERS DISAGREE OR RECORD CUT OFF");
  bad_record(label, "READ ERROR");
}

// One record whose size is fixed by its items; its real values must be finite.
template <typename... A>
void rec(std::string_view label, A&... a) {
  const rt::IoList list(a...);
  const int ios = rt::read_binary_exact(lunnuc, list.items());
  if (ios != rt::kIoOk) read_failure(label, ios);
  check_data_items("NCDTRD", kFile, label, list.items());
}

// One record of n 4-byte words into the pool words first+1 .. first+n; real words must be
// finite.
void rec_pool(std::string_view label, long first, long n, rt::IoItem::Kind kind) {
  const rt::IoItem item{kind, blnkcm.words(first + 1, n), static_cast<std::int32_t>(n), 0};
  const int ios = rt::read_binary_exact(lunnuc, std::span<const rt::IoItem>(&item, 1));
  if (ios != rt::kIoOk) read_failure(label, ios);
  check_data_items("NCDTRD", kFile, label, std::span<const rt::IoItem>(&item, 1));
}

// Every value of an array of a record within [lo, hi].
template <typename A>
void check_range(std::string_view label, const A& a, double lo, double hi, const char* what) {
  check_data_array("NCDTRD", kFile, label, a, lo, hi, what);
}

// Mass excesses (MeV), microscopic shell-plus-pairing energies (MeV) and half-lives (s; stable
// nuclides carry 1e30 or more).
constexpr double kExcessMax = 1000, kShellMax = 100, kHalfLifeMax = 1e40;
constexpr double kExcitationMax = 100; // MeV: no isomer lies further from its ground state

// A header text: nstrng, the text, and `extra` 4-byte integers.
std::string rec_text(std::string_view label, int* extra, int nextra) {
  std::vector<unsigned char> p;
  const int ios = rt::read_binary_raw(lunnuc, p);
  if (ios != rt::kIoOk) read_failure(label, ios);
  if (p.size() < 4) bad_record(label, "record size differs from the layout");
  std::int32_t n;
  std::memcpy(&n, p.data(), 4);
  if (n < 0 || n > 80) bad_record(label, "text length outside 0..80");
  if (p.size() != static_cast<std::size_t>(4 + n + 4 * nextra))
    bad_record(label, "record size differs from the layout");
  std::memcpy(extra, p.data() + 4 + n, static_cast<std::size_t>(4 * nextra));
  return std::string(reinterpret_cast<const char*>(p.data()) + 4, static_cast<std::size_t>(n));
}

// ---- Checks of counts, ranges and pointers -------------------------------------------------

void check(bool ok, std::string_view label, std::string_view what) {
  if (!ok) [[unlikely]]
    bad_record(label, what);
}

// Index ranges per element into a list of `room` entries: none (last = first - 1) or a range
// inside 1..room.
void check_ranges(const rt::FArray<int, rt::Dim{1, 2}, Isotop::elem>& ndx, int room,
                  std::string_view label) {
  for (int z = 1; z <= mxzisn; ++z) {
    const int a = ndx(1, z), b = ndx(2, z);
    check(a >= 1 && b <= room && b >= a - 1, label, "isotope index range outside its list");
  }
}

// Charge ranges per mass number must lie on the grid when they are not empty.
void check_grid_range(const rt::FArray<int, rt::Dim{1, 2}, Isotop::aa>& r, std::string_view label) {
  for (int a = 1; a <= namsmx; ++a) {
    if (r(1, a) > r(2, a)) continue;
    const int lo = r(1, a) - isotop.inwaps(a) + 1, hi = r(2, a) - isotop.inwaps(a) + 1;
    check(lo >= 1 && hi <= nzgvax, label, "charge range outside the nuclide grid");
  }
}

// Count and pointer pairs of one section of `size` words: an entry with items starts inside it.
template <typename N, typename K>
void check_pointers(const N& n, const K& k, long size, std::string_view label) {
  for (std::size_t i = 0; i < n.size(); ++i) {
    const long cnt = n.data()[i], p = k.data()[i];
    check(cnt >= 0, label, "negative count");
    if (cnt > 0) check(p >= 0 && p < size, label, "pointer outside its section");
  }
}

template <typename K>
void rebase(K& k, long by) {
  for (auto& p : k) p = static_cast<int>(p + by);
}

// ---- Storage-pool sections ------------------------------------------------------------------

struct Section {
  const char* space_fmt; // the "insufficient space" message
  const char* where_fmt; // the "Starting location" lines
};

const Section kLevels{
    "(1X,'******* Stopped in ncdtrd: insufficient space for ',          'LVL allocation in blank "
    "common *******',//,1X,'******* ',        I9,' I*4  memory position  available when ',I9,' "
    "needed',         ' *******')",
    "(/,1X,'Starting location in blank common of LVL data:'             ,I8,/,1X,'Last location "
    "in blank common of LVL data:'             ,4X,I8)"};
const Section kCe{
    "(1X,'******* Stopped in ncdtrd: insufficient space for ',          ' CE   lines allocation "
    "in blank common *******',//,1X,           '******* ',I9,' I*4  memory position  available "
    "when ',           I9,' needed *******')",
    "(/,1X,'Starting location in blank common of  CE   data:'           ,I8,/,1X,'Last location "
    "in blank common of  CE   data:'           ,4X,I8)"};
const Section kAlpha{
    "(1X,'******* Stopped in ncdtrd: insufficient space for ',          'alpha lines allocation "
    "in blank common *******',//,1X,           '******* ',I9,' I*4  memory position  available "
    "when ',           I9,' needed *******')",
    "(/,1X,'Starting location in blank common of alpha data:'           ,I8,/,1X,'Last location "
    "in blank common of alpha data:'           ,4X,I8)"};
const Section kGamma{
    "(1X,'******* Stopped in ncdtrd: insufficient space for ',          'gamma lines allocation "
    "in blank common *******',//,1X,           '******* ',I9,' I*4  memory position  available "
    "when ',           I9,' needed *******')",
    "(/,1X,'Starting location in blank common of gamma data:'           ,I8,/,1X,'Last location "
    "in blank common of gamma data:'           ,4X,I8)"};
const Section kBeta{
    "(1X,'******* Stopped in ncdtrd: insufficient space for ',          'beta spectra "
    "allocation in blank common *******',//,1X,          '******* ',I9,' I*4  memory position  "
    "available when ',           I9,' needed *******')",
    "(/,1X,'Starting location in blank common of beta data:'            ,I8,/,1X,'Last location "
    "in blank common of beta data:'            ,4X,I8)"};
const Section kGdr{
    "(1X,'******* Stopped in ncdtrd: insufficient space for ',          'GDR allocation in blank "
    "common *******',//,1X,'******* ',        I9,' I*4  memory position  available when ',I9,' "
    "needed',         ' *******')",
    "(/,1X,'Starting location in blank common of GDR data:'             ,I8,/,1X,'Last location "
    "in blank common of GDR data:'             ,4X,I8)"};
const Section kGx{
    "(1X,'******* Stopped in ncdtrd: insufficient space for ',          '(g,x) allocation in "
    "blank common *******',//,1X,                 '******* ',I9,' I*4  memory position  "
    "available when ',           I9,' needed *******')",
    "(/,1X,'Starting location in blank common of (g,x) data:'           ,I8,/,1X,'Last location "
    "in blank common of (g,x) data:'           ,4X,I8)"};

// Places a section of w words after the last pool word in use; returns its first-word variable
// (the word before its first word).  Areas allocated downwards from the top of the pool are
// kept clear of.
long allocate(const Section& s, long w, long& kbgn, long& klst) {
  const long top = addrcm.ktmbgn < addrcm.mblnmx ? addrcm.ktmbgn - 1 : addrcm.mblnmx;
  if (addrcm.kblnkl + w > top) {
    const int avail = static_cast<int>(top - addrcm.kblnkl), need = static_cast<int>(w);
    rt::write(lunout, s.space_fmt, avail, need);
    rt::stop("", rt::kExitError);
  }
  kbgn = addrcm.kblnkl;
  klst = addrcm.kblnkl + w;
  addrcm.kblnkl = klst;
  rt::write(lunout, s.where_fmt, static_cast<int>(kbgn + 1), static_cast<int>(klst));
  return kbgn;
}

// Section size read from its own record.
long section_size(std::string_view label) {
  int w = 0;
  rec(label, w);
  check(w >= 0, label, "negative section size");
  return w;
}

// One opaque section: its size, the count and pointer arrays by nuclide and by isomer, its
// data.
void line_section(const char* const labels[6], const Section& s, long& kbgn, long& klst,
                  rt::FArray<int, Isotop::aa, Isotop::zs>& nn,
                  rt::FArray<int, Isotop::aa, Isotop::zs>& kn, rt::FArray<int, Isotop::ism>& ni,
                  rt::FArray<int, Isotop::ism>& ki) {
  const long w = section_size(labels[0]);
  rec(labels[1], nn);
  rec(labels[2], kn);
  rec(labels[3], ni);
  rec(labels[4], ki);
  check_pointers(nn, kn, w, labels[2]);
  check_pointers(ni, ki, w, labels[4]);
  const long base = allocate(s, w, kbgn, klst);
  rebase(kn, base);
  rebase(ki, base);
  rec_pool(labels[5], base, w, rt::IoItem::Kind::R4);
}

// Words of a level block of n levels: n + S(n) real words, then as many integer words.
long level_words(long n) {
  const long s = n <= nexmxb ? n * (n + 1) / 2 : 1275 + 51 * (n - nexmxb);
  return n + s;
}

void read_levels() {
  const long w = section_size("R50");
  int mexmxb = 0;
  rec("R51", mexmxb);
  if (mexmxb != nexmxb)
    bad_record("R51",
               "LEVEL TABLE SIZE NOT " + std::to_string(nexmxb) + " (STOP-INCONS-NEXMXB-VALUE)");
  rec("R52", isotop.nexlev);
  rec("R53", isotop.nmxclv);
  rec("R54", isotop.nmxslv);
  rec("R55", isotop.kdxnuc);
  // Every block must lie inside the section before anything is read into the pool.
  for (int a = 1; a <= namsmx; ++a) {
    for (int k = 1; k <= nzgvax; ++k) {
      const long p = isotop.kdxnuc(a, k);
      if (p < 0) continue;
      const long n = isotop.nexlev(a, k);
      check(n >= 0 && n <= w, "R52", "level count outside the level section");
      if (p + 2 * level_words(n) > w)
        bad_record("R55", "LEVEL BLOCK BEYOND THE LEVEL SECTION (IADDR2 > KLVLST)");
    }
  }
  const long base = allocate(kLevels, w, addrcm.klvbgn, addrcm.klvlst);
  rebase(isotop.kdxnuc, base);
  for (int a = 1; a <= namsmx; ++a) {
    for (int k = 1; k <= nzgvax; ++k) {
      const long i0 = isotop.kdxnuc(a, k);
      if (i0 < addrcm.klvbgn) continue;
      const long m = level_words(isotop.nexlev(a, k));
      const std::string label = "L(A=" + std::to_string(a) + ",slot=" + std::to_string(k) + ")";
      rec_pool(label, i0, m, rt::IoItem::Kind::R4);
      rec_pool(label, i0 + m, m, rt::IoItem::Kind::I4);
    }
  }
}

// ---- Evaporation and level-density set-up ---------------------------------------------------

void evaporation_setup() {
  Evaflg& e = evaflg;
  // 1. The mass formula must not have been used before its first, initialising call.
  int izz0 = 0;
  const double ahelp = exmsaz(1.0, 1.0, false, izz0);
  const double bhelp = exmsaz(1.0, 0.0, false, izz0);
  if (enrg(ahelp, bhelp) > -2e15) flabrt("NCDTRD", "STOP:NCDTRD-ENRG-INI");
  // 2. Shell-plus-pairing tables, GeV.
  for (int z = 1; z <= 130; ++z)
    nuclev.shenuc(z, 1) = (cmshpr.cmpspp(z) + cmshpr.cmppae(z)) * 0.001;
  for (int n = 1; n <= 200; ++n)
    nuclev.shenuc(n, 2) = (cmshpr.cmnspp(n) + cmshpr.cmnpae(n)) * 0.001;
  // 3. Stability line.
  stalin();
  // 4. Option defaults.
  if (e.ilvmod <= 0) {
    e.ilvmod = e.loldev ? 2 : 6;
    if (e.imssfr <= 0) e.imssfr = e.loldev ? 1 : 6;
  } else if (e.imssfr <= 0) {
    e.imssfr = e.loldev ? 1 : 6;
  }
  if (e.jmssfr % 100 <= 0) e.jmssfr += e.imssfr;
  // 5. The current model: Dostrovsky's beta recomputed, no Cook pairing.
  if (!e.loldev) {
    e.lqvzco = false;
    for (int a = 1; a <= 400; ++a) {
      const double a13 = std::cbrt(static_cast<double>(a));
      evapix.betdst(a) = (2.22 / (a13 * a13) - 0.05) / (2.2 / a13 + 0.76);
    }
  }
  // 6. Cook's pairing energies.
  if (e.loldev && e.lqvzco) {
    for (int z = 1; z <= 98; ++z) cmshpr.cmppae(z) = cmshpr.pzcook(z);
    for (int n = 1; n <= 150; ++n) cmshpr.cmnpae(n) = cmshpr.pncook(n);
  }
  // 7. Level density at zero excitation.
  rt::write(lunout, "()");
  static constexpr const char* kIlv[6] = {
      " ****     Standard EVAP T=0 level density used              ****",
      " **** Gilbert & Cameron T=0 N, Z-dep. level density used    ****",
      " ****       Julich T=0 A-dependent level density used       ****",
      " **** Brancazio & Cameron T=0 N, Z-dep. level density used  ****",
      " **** Ign. self-cons. +B&C T=0 N,Z-dep. level density used  ****",
      " **** RIPL2/Ign. self-cons. T=0 N,Z-dep. level density used ****"};
  if (e.ilvmod >= 1 && e.ilvmod <= 6) {
    rt::write_l(lunout, kIlv[e.ilvmod - 1]);
  } else {
    rt::write_l(lunout, " ****       Unknown T=0 level density option requested      ****");
    rt::stop_error("NCDTRD-ILVMOD");
  }
  // 8. Excitation-energy dependence.
  constexpr const char* kIgn1 = " ****      Ignyatuk (1975, 1st) level density en. dep. used ****";
  constexpr const char* kIgn2 = " ****      Ignyatuk (1975, 2nd) level density en. dep. used ****";
  constexpr double third = -0.3333333333333333;
  struct Set {
    const char* line2;
    double alp, bet, gam, pow;
  };
  static constexpr Set kSets[5] = {
      {" **** with Ignyatuk (1975, 2nd) set of parameters for T=oo  ****", 0.114, 0.162, 0.054,
       third},
      {" **** with Iljinov & Mebel 1st set of parameters for T=oo   ****", 0.114, 0.098, 0.051,
       third},
      {" **** with Iljinov & Mebel 2nd set of parameters for T=oo   ****", 0.111, 0.107, -0.46,
       third},
      {" **** with Iljinov & Mebel 3rd set of parameters for T=oo   ****", 0.072, 0.257, 0.059,
       third},
      {" **** with Iljinov & Mebel 4th set of parameters for T=oo   ****", 0.077, 0.229, -0.37,
       third}};
  Cmshpr& c = cmshpr;
  const int j = e.jlvmod;
  if (j <= 0) {
    rt::write_l(lunout, " **** No Excitation energy dependence for level densities   ****");
    c.gamign = 0;
  } else if (j == 1) {
    rt::write_l(lunout, kIgn1);
    rt::write_l(lunout, " **** with Ignyatuk (1975, 1st) set of parameters for T=oo  ****");
    c.alpign = 0.154;
    c.betign = -6.3e-5;
    c.gamign = 0.054;
    c.powign = 0;
  } else if (j == 2 || j == 3) {
    rt::write_l(lunout, kIgn1);
    rt::write_l(lunout, " ****      with UNKNOWN set of parameters for T=oo          ****");
    rt::stop_error("NCDTRD-JLVMOD");
  } else if (j <= 8) {
    const Set& s = kSets[j - 4];
    rt::write_l(lunout, kIgn2);
    rt::write_l(lunout, s.line2);
    c.alpign = s.alp;
    c.betign = s.bet;
    c.gamign = s.gam;
    c.powign = s.pow;
  } else if (j == 9) {
    rt::write_l(lunout, " ****      RIPL-2 / Ignyatuk level density en. dep. used    ****");
    rt::write_l(lunout, " **** with Moller, Nix self-cons set of parameters for T=oo ****");
    c.alpign = -0.1125;
    c.betign = 0.000122;
    c.gamign = -0.325;
    c.powign = 0;
  } else {
    rt::write_l(lunout, " ****       Unknown T=oo level density option requested     ****");
    rt::stop_error("NCDTRD-JLVMOD");
  }
  // 9. Pairing banner.
  if (e.lqvzco)
    rt::write_l(lunout, " ****        Cook's modified pairing energy used            ****");
  else
    rt::write_l(lunout, " ****       Original Gilbert/Cameron pairing energy used    ****");
  // 10. Pairing tables, GeV.
  for (int z = 1; z <= 130; ++z) nuclev.paenuc(z, 1) = c.cmppae(z) * 0.001;
  for (int n = 1; n <= 200; ++n) nuclev.paenuc(n, 2) = c.cmnpae(n) * 0.001;
}

// ---- The file --------------------------------------------------------------------------------

void read_file() {
  Isotop& t = isotop;
  // Header.
  int ver[2] = {0, 0};
  const std::string h1 = rec_text("R1", ver, 0);
  const std::string h2 = rec_text("R2", ver, 2);
  const std::string h3 = rec_text("R3", ver, 0);
  rt::write(lunout, "()");
  rt::write(lunout, "(A)", h1);
  rt::write(lunout, "()");
  rt::write(lunout, ver[1] < 10 ? "(A,I5,'.',I1)" : "(A,I5,'.',I2)", h2, ver[0], ver[1]);
  rt::write(lunout, "()");
  rt::write(lunout, "(A)", h3);
  rt::write(lunout, "()");

  // Natural and quasi-stable isotopes.
  rec("R4", t.isondx);
  rec("R5", t.isomnm);
  rec("R6", t.isoznm);
  rec("R7", t.isqndx);
  rec("R8", t.isqmnm);
  rec("R9", t.isqznm);
  rec("R10", t.abuiso);
  check_ranges(t.isondx, mxisnt, "R4");
  check_ranges(t.isqndx, mxisqs, "R7");
  for (int z = 1; z <= mxzisn; ++z) {
    for (int i = t.isondx(1, z); i <= t.isondx(2, z); ++i)
      check(t.isomnm(i) >= 1 && t.isomnm(i) <= mxstln, "R5", "mass number outside 1..260");
    for (int q = t.isqndx(1, z); q <= t.isqndx(2, z); ++q)
      check(t.isqmnm(q) >= 1 && t.isqmnm(q) <= namsmx, "R8", "mass number outside 1..330");
  }
  // Abundances a little above 1 (rounding of the evaluation) are clipped; twice the whole
  // element cannot be one.
  check_range("R10", t.abuiso, 0, 2, "NATURAL ABUNDANCE");
  for (double& w : t.abuiso) w = std::min(w, 1.0);

  // Pairing and shell terms, the grid and its mass tables.
  rec("R11", cmshpr.cmppae);
  rec("R12", cmshpr.cmnpae);
  rec("R13", cmshpr.cmpspp);
  rec("R14", cmshpr.cmnspp);
  rec("R15", t.mxaexp, t.mxzexp);
  rec("R16", t.inwaps);
  rec("R17", t.inwexp);
  rec("R18", t.inwadm);
  check_grid_range(t.inwexp, "R17");
  check_grid_range(t.inwadm, "R18");
  rec("R19", t.waps);
  check_range("R19", t.waps, -kExcessMax, kExcessMax, "MASS EXCESS");
  rec("R20", t.tfexms);
  check_range("R20", t.tfexms, -kExcessMax, kExcessMax, "MASS EXCESS");
  rec("R21", t.shllms);
  rec("R22", t.shllmn);
  check_range("R22", t.shllmn, -kShellMax, kShellMax, "SHELL CORRECTION");
  rec("R23", t.dfenms);
  rec("R24", evapix.alpdst);
  rec("R25", evapix.betdst);
  rt::write_l(lunout, " *** Evaporation: using NNDC (1996) data ***");
  Evaprd& ev = evaprd;
  ev.exmsev(0) = 0.0;
  ev.exmsev(1) = t.waps(1, 1);
  ev.exmsev(2) = t.waps(1, 2);
  ev.exmsev(3) = t.waps(2, 1);
  ev.exmsev(4) = t.waps(3, 1);
  ev.exmsev(5) = t.waps(3, 2);
  ev.exmsev(6) = t.waps(4, 2);
  for (int a = 1; a <= 400; ++a) evapix.a21o3(a) = std::cbrt(static_cast<double>(a));

  // Geometry reference constants.
  double ahelp = 0, bhelp = 0;
  int lrmsch = 0, lrd1o2 = 0, ltrasp = 0;
  rec("R26", ahelp, bhelp, lrmsch, lrd1o2, ltrasp);
  if (!(std::abs(ahelp - 0.1) <= 2.0e-16 && std::abs(bhelp - 0.9) <= 1.8e-15)) {
    rt::write_l(lunout, " *** Inconsistent Nuclear Geometry data on file ***");
    rt::stop("", rt::kExitError);
  }

  // Geometry, fits, Compton and Mott tables, metal flags.
  Nucgid& g = nucgid;
  rec("R27", g.rhotab, g.rhatab, g.alptab, g.radtab, g.skitab, g.haltab, g.ekatab, g.pfatab,
      g.pfrtab);
  Xsepar& x = xsepar;
  rec("R28", x.aanxse, x.bbnxse, x.ccnxse, x.ddnxse, x.eenxse, x.zznxse, x.emnxse, x.xmnxse);
  rec("R29", x.aapxse, x.bbpxse, x.ccpxse, x.ddpxse, x.eepxse, x.ffpxse, x.zzpxse, x.empxse,
      x.xmpxse);
  rec("R30", cmdpcm.cstfit);
  rec("R31", cmdpcm.cumel);
  rec("R32", cmdpcm.numrel);
  rec("R33", cmdpcm.numshl);
  rec("R34", t.lzmetl);
  rec("R35", t.izmetl);
  rec("R36", mttbjk.bjkmtt);
  rec("R37", mttbjk.cmttmx);
  rec("R38", mttbjk.rnrmtt);
  rec("R39", mttbjk.bmnbjk);
  cmdpcm.lcmdpr = cmdpcm.numshl(100) != 0;

  // Fermi break-up states.
  Frbkcm& f = frbkcm;
  int mxpdum = 0, mxadum = 0, mxndum = 0, mxzdum = 0;
  rec("R40", f.iposst, mxpdum, mxadum, mxndum, mxzdum, f.ifbstf);
  if (mxadum != frbk::mxafbk || mxndum > frbk::mxnfbk || mxzdum > frbk::mxzfbk ||
      mxpdum != frbk::mxpsst) {
    // The two pieces of the message make one line.
    rt::write_l(lunout, " *** Inconsistent Fermi BreakUp data in the Nuclear Data file ***");
    flabrt("NCDTRD", "STOP:NCDTRD-INCONS-FERMI-BREAKUP-DATA");
  }
  check(f.iposst >= 0 && f.iposst <= frbk::mxpsst, "R40", "state count outside 0..700");
  rec("R41", f.ifrbkn);
  rec("R42", f.ifrbkz);
  rec("R43", f.ifbksp);
  rec("R44", f.ifbkpr);
  rec("R45", f.ifbkst);
  rec("R46", f.eexfbk);
  rec("R47", f.weifbk);
  rec("R48", f.gamfbk);
  rec("R49", f.ifbklv);
  for (int i = 1; i <= f.iposst; ++i) {
    check(f.ifrbkn(i) >= 0 && f.ifrbkn(i) <= mxndum, "R41", "neutron number outside the table");
    check(f.ifrbkz(i) >= 0 && f.ifrbkz(i) <= mxzdum, "R42", "charge outside the table");
  }

  // The seven storage-pool sections.
  read_levels();
  static constexpr const char* kCeL[6] = {"R56", "R57", "R58", "R59", "R60", "R61"};
  static constexpr const char* kAlL[6] = {"R62", "R63", "R64", "R65", "R66", "R67"};
  static constexpr const char* kGmL[6] = {"R68", "R69", "R70", "R71", "R72", "R73"};
  static constexpr const char* kBtL[6] = {"R74", "R75", "R76", "R77", "R78", "R79"};
  line_section(kCeL, kCe, addrcm.kcebgn, addrcm.kcelst, t.ncelns, t.kcelns, t.nceism, t.kceism);
  line_section(kAlL, kAlpha, addrcm.kalbgn, addrcm.kallst, t.nallns, t.kallns, t.nalism, t.kalism);
  line_section(kGmL, kGamma, addrcm.kggbgn, addrcm.kgglst, t.ngmlns, t.kgmlns, t.ngmism, t.kgmism);
  line_section(kBtL, kBeta, addrcm.kbbbgn, addrcm.kbblst, t.nbtspc, t.kbtspc, t.nbtism, t.kbtism);
  {
    const long w = section_size("R80");
    rec("R81", gdrdcm.ltgdrt);
    rec("R82", gdrdcm.ngdrpn);
    rec("R83", gdrdcm.igdrpn);
    rec("R84", gdrdcm.egdrth);
    check_pointers(gdrdcm.ngdrpn, gdrdcm.igdrpn, w, "R83");
    const long base = allocate(kGdr, w, addrcm.kgrbgn, addrcm.kgrlst);
    rebase(gdrdcm.igdrpn, base);
    rec_pool("R85", base, w, rt::IoItem::Kind::R4);
  }
  {
    const long w = section_size("R86");
    rec("R87", t.ngxbzr);
    rec("R88", t.kgxbzr);
    check_pointers(t.ngxbzr, t.kgxbzr, w, "R88");
    const long base = allocate(kGx, w, addrcm.kgxbgn, addrcm.kgxlst);
    rebase(t.kgxbzr, base);
    rec_pool("R89", base, w, rt::IoItem::Kind::R4);
  }

  // Spins, parities, isomers and decay data.
  rec("R90", t.jspnuc);
  rec("R91", t.jptnuc);
  rec("R92", t.inwism);
  check(t.inwism(0) == 0, "R92", "isomer count of mass number 0 is not 0");
  for (int a = 1; a <= namsmx; ++a)
    check(t.inwism(a) >= t.inwism(a - 1) && t.inwism(a) <= nismmx, "R92",
          "cumulative isomer count decreasing or beyond 593");
  rec("R93", t.izwism);
  rec("R94", t.wapism);
  check_range("R94", t.wapism, -kExcessMax, kExcessMax, "MASS EXCESS");
  rec("R95", t.jspism);
  rec("R96", t.jptism);
  rec("R97", cmshpr.aprime);
  rec("R98", t.t12nuc);
  check_range("R98", t.t12nuc, 0, kHalfLifeMax, "HALF-LIFE");
  rec("R99", t.brdecy);
  check_range("R99", t.brdecy, 0, 1, "DECAY BRANCHING");
  rec("R100", t.idcnuc);
  rec("R101", t.t12ism);
  check_range("R101", t.t12ism, 0, kHalfLifeMax, "HALF-LIFE");
  rec("R102", t.brdism);
  check_range("R102", t.brdism, 0, 1, "DECAY BRANCHING");
  rec("R103", t.idcism);
  rec("R104", t.idcydz);
  rec("R105", t.idcyda);
  for (const int m : t.idcnuc) check(m <= ndcymx, "R100", "decay-mode code beyond 33");
  for (const int m : t.idcism) check(m <= ndcymx, "R103", "decay-mode code beyond 33");
  {
    char names[ndcymx * 5];
    const rt::IoItem item{rt::IoItem::Kind::Char, names, 1, ndcymx * 5};
    const int ios = rt::read_binary_exact(lunnuc, std::span<const rt::IoItem>(&item, 1));
    if (ios != rt::kIoOk) read_failure("R106", ios);
    for (int m = 1; m <= ndcymx; ++m) chistp.chdecy(m) = std::string_view(names + 5 * (m - 1), 5);
  }
  rec("R107", t.exeism);
  check_range("R107", t.exeism, -kExcitationMax, kExcitationMax, "EXCITATION ENERGY");
}

// Every isomer lies its excitation energy above the ground-state mass the program itself uses:
// the measured excess, or the mass formula where the ground state's excess is an estimate.  The
// difference of two tabulated excesses, one measured and one an estimate (or two rounded apart),
// would put isomers off their excitation, some below their own ground state.
void place_isomers() {
  Isotop& t = isotop;
  for (int a = 1; a <= namsmx; ++a) {
    for (int j = t.inwism(a - 1) + 1; j <= t.inwism(a); ++j) {
      int izz0 = 0;
      t.wapism(j) = exmsaz(a, t.izwism(j), false, izz0) + t.exeism(j);
    }
  }
}

} // namespace

void ncdtrd_reset() { lfirst = true; }

bool ncdtrd_pending() { return lfirst; }

void ncdtrd() {
  if (!lfirst) return;
  isotop.kqmdin.fill(-1);
  lfirst = false;
  rt::close_unit(lunnuc);
  int ierr = 0;
  oauxfi(kFile, lunnuc, "UNFORMATTED OLD READONLY", ierr);
  if (ierr != 0) {
    rt::write(lunerr, "(' *** Nuclear data file ',A,' not found ***')", kFile);
    flabrt("NCDTRD", "STOP:NCDTRD-NO-NUCLEAR.BIN");
  }
  rt::write(lunout, "(A,I2)", "  *** Reading evaporation and nuclear data from unit: ", lunnuc);
  std::error_code ec;
  const std::string path = std::filesystem::absolute(rt::unit_name(lunnuc), ec).string();
  rt::write(lunout, "(A,A)", "  *** Nuclear data file: ", ec ? rt::unit_name(lunnuc) : path);
  rt::rewind_unit(lunnuc);
  read_file();
  // Nothing may follow the last record.
  {
    std::vector<unsigned char> extra;
    if (rt::read_binary_raw(lunnuc, extra) != rt::kIoEnd)
      bad_record("R107", "data after the last record");
  }
  rt::close_unit(lunnuc);
  isotop.listrd = true;
  evaporation_setup();
  place_isomers();
}

} // namespace voran
