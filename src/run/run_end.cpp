#include "run/run_end.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "geometry/region_tracer.hpp"
#include "ions/eveout.hpp"
#include "nuclear/heavy_ions.hpp"
#include "numerics/environment.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/caslim.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/mulhd.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rrcoun.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trapcm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydswt.hpp"
#include "run/version.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunout;
using PerCode = rt::FArray<double, Sumcou::code, Sumcou::col>;

// Every percentage divides by at least this, so that an empty total gives 0 instead of a trap.
constexpr double kTiny = 1e-30;
// A mean decay length for a particle type that never decayed.
constexpr double kNoDecay = 1e30;

// "<words> VORAN <version> run", blank-padded to the width of the banner line's middle.
std::string banner_text(std::string_view words, std::size_t width) {
  std::string text(words);
  text += " VORAN ";
  text += kVoranVersion;
  text += " run ";
  text.resize(std::max(width, text.size()), ' ');
  return text;
}

// Lines of the summary.  Scientific fields are plain Ew.d, a fraction 0.ddd with its exponent
// (no scale factor), so that E12.6 prints 100 as 0.100000E+03.
constexpr std::string_view kTableHead = "(/,1X,A,/,' Prompt radiation      Radioactive decays',/,"
                                        "1X,E12.4,' (100.%)',1X,E12.4,' (100.%) ')";
constexpr std::string_view kTableRow = "(1X,E12.4,' (',A,'%)',1X,E12.4,' (',A,'%)',A,A8)";
constexpr std::string_view kDecayHead =
    "(/,1X,A,/,' Prompt radiation  ',28X,' Radioactive decays',/,"
    "1X,E12.4,' (100.%)',29X,E12.4,' (100.%) ')";
constexpr std::string_view kDecayRow =
    "(2(1X,E12.4,' (',A,'%)','(<c x tau> = ',E12.4,' cm)'),2X,A8)";
constexpr std::string_view kBalanceRow = "(1X,E12.4,1X,' (',A,'%)',1X,E12.4,' (',A,'%)',A)";

// A share in percent in the four columns of its field: one decimal below 100 % (" 0.0" to
// "99.9"), none from 100 % on ("100." as in the column heads, "-12." for a negative share of
// two digits); a share that needs more columns widens its field rather than print asterisks.
std::string share(double p) {
  if (p > -9.95 && p < 99.95) return rt::format("(F4.1)", p);
  if (p > -99.5 && p < 999.5) return rt::format("(F4.0)", p);
  if (std::fabs(p) < 1e9) {
    const std::string s = rt::format("(F11.0)", p);
    return s.substr(s.find_first_not_of(' '));
  }
  return rt::format("(1P,E9.2)", p);
}

// The count of a two-word counter, n + 1,000,000,000 m, as a double.
double two_word(int n, int m) { return static_cast<double>(n) + 1e9 * static_cast<double>(m); }

// A two-word count with its first `keep` characters of the fixed-point text in `fmt`: the
// count right-aligned without its decimal point.
std::string count_text(double count, std::string_view fmt, std::size_t keep) {
  return rt::format(fmt, count).substr(0, keep);
}

// Multiple-scattering statistics of one family of charged particles.
void scattering_block(std::string_view code, int nskip, int nlda, double reject, double sampled,
                      double single) {
  const double ratio = reject / std::max(sampled, 1.0);
  rt::write(lunout,
            "(/,1X,'**** Total number of not-performed scatterings in',A,I10,/,"
            "1X,'**** Total number of scatterings with no  LDA  in',A,I10,/,"
            "1X,'**** Ratio of rejected/accepted samplings',' from the Moliere''s distribution "
            "in',A,F8.4,/,"
            "1X,'**** ( Total multiple scatterings: ',E10.4,': ','Total single scatterings: ',"
            "E10.4,' )',/)",
            code, nskip, code, nlda, code, ratio, sampled, single);
}

// Russian-roulette and splitting counters of one particle family, per region, three regions to
// a line.  The counter area starts after pool word `base` and holds six arrays of nregs words.
void importance_block(std::string_view title, int base) {
  const int nregs = qvzmat.nregs;
  const auto word = [&](int array, int j) { return blnkcm.dget(base + array * nregs + j); };
  rt::write(lunout, "('1',/,A,/)", title);
  for (int ir = 1; ir <= nregs; ir += 3) {
    const int ir1 = std::min(nregs, ir + 2);
    std::string roulette;
    std::string splitting;
    for (int j = ir; j <= ir1; ++j) {
      const double nrr = word(0, j);
      const double nsp = word(3, j);
      const double drr = std::max(nrr, 1.0);
      const double dsp = std::max(nsp, 1.0);
      roulette += rt::format("(2X,I5,2X,E8.2,2X,E8.2,2X,E8.2,' ')", j, nrr, word(1, j) / drr,
                             word(2, j) / drr);
      splitting += rt::format("(2X,I5,2X,E8.2,2X,E8.2,2X,E8.2,' ')", j, nsp, word(4, j) / dsp,
                              word(5, j) / dsp);
    }
    rt::write(lunout, "(/,3(' Reg. # ',' N. of RR ',' <Wt>  in ',' <Wt> kil '))");
    rt::write(lunout, "(A)", roulette);
    rt::write(lunout, "(/,3(' Reg. # ',' N. of Sp ',' <Wt>  in ',' <Wt> out '))");
    rt::write(lunout, "(A)", splitting);
  }
}

// Scattering statistics and importance-biasing counters, each block only when it has
// something to report.
void counters() {
  if (mulhd.hmsamp + mulhd.hmsngl >= 1.0)
    scattering_block(" VORAN: ", mulhd.nfscat, mulhd.nfllda, mulhd.hmreje, mulhd.hmsamp,
                     mulhd.hmsngl);
  if (wydmat.lfxtmx && wydswt.lwydon && wydrgn.emsamp + wydrgn.emsngl >= 1.0)
    scattering_block(" WYD  : ", wydrgn.noscat, wydrgn.nollda, wydrgn.emreje, wydrgn.emsamp,
                     wydrgn.emsngl);
  if (rrcoun.limprh && rrcoun.limpco)
    importance_block("   Hadron importance RR/Splitting counters", rrcoun.ichbgn);
  if (wydswt.limpre && rrcoun.limpco)
    importance_block("   WYD    importance RR/Splitting counters", rrcoun.icebgn);
  if (lowneu.limprn && rrcoun.limpco)
    importance_block("   Low en. neu. importance RR/Splitting counters", rrcoun.icnbgn);
}

// Heading of a two-column table with its column totals per unit primary weight.
void table_head(std::string_view heading, double tot1, double tot2) {
  const double w = sumcou.weipri;
  rt::write(lunout, kTableHead, heading, tot1 / w, tot2 / w);
}

// One row: both columns per unit primary weight with their share of the column totals.
void table_row(double x1, double x2, double tot1, double tot2, std::string_view sep,
               std::string_view name) {
  const double w = sumcou.weipri;
  const double p1 = 100.0 * x1 / std::max(tot1, kTiny);
  const double p2 = 100.0 * x2 / std::max(tot2, kTiny);
  rt::write(lunout, kTableRow, x1 / w, share(p1), x2 / w, share(p2), sep, name);
}

// A run total broken down by particle type; nothing when both columns are empty.
void particle_table(const PerCode& x, std::string_view heading, std::string_view sep) {
  double tot[3] = {0, 0, 0};
  for (int c = 1; c <= 2; ++c)
    for (int i = -6; i <= 64; ++i) tot[c] += x(i, c);
  if (tot[1] + tot[2] <= 0) return;
  table_head(heading, tot[1], tot[2]);
  for (int i = -6; i <= 64; ++i)
    table_row(x(i, 1), x(i, 2), tot[1], tot[2], sep, chpprp.prname(i).view());
}

// Particles decayed, with the mean decay length c tau of each type.
void decay_table() {
  const PerCode& x = sumcou.wedecy;
  const double w = sumcou.weipri;
  double tot[3] = {0, 0, 0};
  for (int c = 1; c <= 2; ++c)
    for (int i = -6; i <= 64; ++i) tot[c] += x(i, c);
  if (tot[1] + tot[2] <= 0) return;
  rt::write(lunout, kDecayHead, std::string_view("Number of particles decayed per beam particle:"),
            tot[1] / w, tot[2] / w);
  for (int i = -6; i <= 64; ++i) {
    double pc[3], ctau[3];
    for (int c = 1; c <= 2; ++c) {
      pc[c] = 100.0 * x(i, c) / std::max(tot[c], kTiny);
      const double den = sumcou.wdecct(i, c);
      ctau[c] = den > 0 ? sumcou.deccts(i, c) / den : kNoDecay;
    }
    rt::write(lunout, kDecayRow, x(i, 1) / w, share(pc[1]), ctau[1], x(i, 2) / w, share(pc[2]),
              ctau[2], chpprp.prname(i));
  }
}

// Secondaries of low-energy-neutron interactions.  The shares are taken of the neutron, photon,
// proton and fission-neutron total only, so the ion categories may exceed 100%.
void low_neutron_table() {
  const auto& x = sumcou.wlwnsc;
  double tot[3] = {0, 0, 0};
  for (int c = 1; c <= 2; ++c)
    for (int k = 1; k <= 4; ++k) tot[c] += x(k, c);
  if (tot[1] + tot[2] <= 0) return;
  table_head("Number of secondaries created by low energy neutron per beam particle:", tot[1],
             tot[2]);
  struct Row {
    int k;
    std::string_view sep;
    int code;
  };
  static constexpr Row rows[] = {{1, " ", 8},  {4, " fission ", 8}, {3, " ", 1},  {2, " ", 7},
                                 {5, " ", -3}, {6, " ", -4},        {7, " ", -5}, {8, " ", -6}};
  for (const Row& r : rows)
    table_row(x(r.k, 1), x(r.k, 2), tot[1], tot[2], r.sep, chpprp.prname(r.code).view());
}

// Fates of optical photons: absorbed, diffused, escaped, killed by the time cut-off.
void optical_table() {
  const auto& x = sumcou.wophsc;
  double tot[3] = {0, 0, 0};
  for (int c = 1; c <= 2; ++c)
    for (int k = 1; k <= 4; ++k) tot[c] += x(k, c);
  if (tot[1] + tot[2] <= 0) return;
  table_head("Number of optical photon interactions per beam particle", tot[1], tot[2]);
  static constexpr std::string_view sep[] = {" abs", " di", " ", " t"};
  static constexpr std::string_view name[] = {"orptions", "ffusions", "escapes ", "ime-kill"};
  for (int k = 1; k <= 4; ++k) table_row(x(k, 1), x(k, 2), tot[1], tot[2], sep[k - 1], name[k - 1]);
}

void particle_tables() {
  particle_table(sumcou.westar, "Number of stars generated per beam particle:", " generated by ");
  particle_table(
      sumcou.weprdc,
      "Number of secondaries generated in inelastic interactions per beam particle:", " ");
  particle_table(sumcou.weifis,
                 "Number of high energy fissions generated per beam particle:", " generated by ");
  particle_table(sumcou.wedaug, "Number of decay products produced per beam particle:", " ");
  decay_table();
  particle_table(sumcou.westop, "Number of stopping particles per beam particle:", " ");
  particle_table(sumcou.wekill,
                 "Number of particles killed for time cut-off per beam particle:", " ");
  if (thrscm.llownt) low_neutron_table();
  if (sumcou.numoph + sumcou.mumoph > 0) optical_table();
}

// Where the energy brought by the primaries went.  The components are normalised per unit
// primary weight in place.
void energy_balance(double etbeam, double edidif) {
  auto& e = sumcou.edpsco;
  const double w = sumcou.weipri;
  const double avail = std::max(etbeam, kTiny);
  double pc[10][3];
  for (int k = 1; k <= 9; ++k)
    for (int c = 1; c <= 2; ++c) {
      pc[k][c] = 100.0 * e(k, c) / avail;
      e(k, c) /= w;
    }
  const bool brief = e(7, 1) + e(8, 1) + e(7, 2) + e(8, 2) <= 0 && !parevt.levprt;
  struct Row {
    int k;
    std::string_view label;
  };
  static constexpr Row short_form[] = {{1, " GeV hadron and muon dE/dx"},
                                       {2, " GeV electromagnetic showers"},
                                       {3, " GeV nuclear excitation"},
                                       {4, " GeV particles below threshold"},
                                       {5, " GeV particles escaping the system"},
                                       {6, " GeV particles discarded"},
                                       {9, " GeV particles out of time limit"}};
  static constexpr Row long_form[] = {{1, " GeV hadron and muon dE/dx"},
                                      {2, " GeV electro-magnetic showers"},
                                      {3, " GeV nuclear recoils and heavy fragments"},
                                      {4, " GeV particles below threshold"},
                                      {7, " GeV residual excitation energy"},
                                      {8, " GeV low energy neutrons"},
                                      {5, " GeV particles escaping the system"},
                                      {6, " GeV particles discarded"},
                                      {9, " GeV particles out of time limit"}};
  rt::write(lunout,
            "(' ',/,1X,E12.4,1X,' (100.%) GeV available per beam ','particle divided into',/,"
            "' Prompt radiation      Radioactive decays')",
            etbeam / w);
  const auto print = [&](const auto& rows) {
    for (const Row& r : rows)
      rt::write(lunout, kBalanceRow, e(r.k, 1), share(pc[r.k][1]), e(r.k, 2), share(pc[r.k][2]),
                r.label);
  };
  if (brief)
    print(short_form);
  else
    print(long_form);
  rt::write(lunout, "(1X,E12.4,1X,' (',A,'%)',21X,' GeV missing',/)", edidif / w,
            share(100.0 * edidif / avail));
}

} // namespace

void qvzend() {
  counters();

  // Energy brought by the primaries.  A heavy-ion beam is loaded into the generic entry first,
  // and then counts its kinetic energy only (its amdisc is 0).
  int ijbeam = beamcm.ijbeam;
  if (ijbeam == -2) {
    int ionid = beamcm.ijhion;
    dcdion(ionid);
    setion(ionid);
  }
  const double am = paprop.am(ijbeam);
  double eone = std::sqrt(beamcm.pbeam * beamcm.pbeam + am * am);
  if (ijbeam != 0) eone = eone - am + paprop.amdisc(ijbeam);
  const double enprim = eone * beamcm.beawei;
  // enprim / beawei is the energy of one primary; a zero beam weight must not divide.
  double etbeam =
      beamcm.beawei != 0 ? enprim * sumcou.weipri / beamcm.beawei : eone * sumcou.weipri;
  if (sourcm.lussrc) etbeam = sourcm.tkesum;
  double etdpsc = 0;
  for (int c = 1; c <= 2; ++c)
    for (int k = 1; k <= 9; ++k) etdpsc += sumcou.edpsco(k, c);
  const double edidif = etbeam - etdpsc;
  double wstars = 0;
  for (int i = -6; i <= 64; ++i) wstars += sumcou.westar(i, 1) + sumcou.westar(i, 2);

  rt::write(lunout,
            "(' ',/,/,/,/,1X,'* ',74('='),' *',/,1X,'* ====== ',A,'====== *',/,1X,'* ',"
            "74('='),' *',/,/,/)",
            banner_text("Summary of", 61));

  const std::string chcase = count_text(two_word(caslim.ncase, caslim.mcase), "(F15.0)", 14);
  rt::write(lunout,
            "(1X,' Total number of primaries run: ',A14,' for a weight of: ',E12.6,/,"
            "1X,' !!! Please remember that all results are normalized ',' per unit weight !!!',/,"
            "1X,' The main stack maximum occupancy was ',I10,' out of ',I10,' available',/)",
            chcase, sumcou.weipri, qvzstk.nstmax, dimpar::mfstck);

  const auto count_block = [](std::string_view fmt, int n, int m, double weight) {
    rt::write(lunout, fmt, count_text(two_word(n, m), "(F18.0)", 17), weight);
  };
  count_block("(' ',/,2X,'Total number of inelastic interactions (stars): ',A17,/,"
              "2X,'Total weight of the inelastic interactions (stars):  ',E12.6,/)",
              sumcou.ntstar, sumcou.mtstar, wstars);
  count_block("(' ',/,2X,'Total number of elastic interactions: ',A17,/,"
              "2X,'Total weight of the elastic interactions:  ',E12.6,/)",
              sumcou.nestar, sumcou.mestar, sumcou.westrs);
  if (thrscm.llownt)
    count_block("(' ',/,2X,'Total number of low energy neutron interactions:  ',A17,/,"
                "2X,'Total weight of the low energy neutron interactions: ',E12.6,/)",
                sumcou.neulow, sumcou.meulow, sumcou.wneulw);
  if (sumcou.numoph + sumcou.mumoph > 0)
    count_block("(' ',/,2X,'Total number of optical photons generated:  ',A17,/,"
                "2X,'Total weight of the optical photons generated: ',E12.6,/)",
                sumcou.numoph, sumcou.mumoph, sumcou.woptph);
  // Slivers between a lattice cell's boundary and its prototype's image that the tracking
  // stepped over instead of letting the particle enter them; the first ones are listed on unit
  // 15, which then ends with their total when it could not list them all.
  if (g1state.nltrnd.value() > 0) {
    const std::string total = count_text(g1state.nltrnd.value(), "(F18.0)", 17);
    rt::write(lunout,
              "(' ',/,2X,'Total number of lattice rounding recoveries: ',A17,/,"
              "2X,'(slivers between a lattice cell boundary and the prototype image,',"
              "' stepped over)',/)",
              total);
    if (g1state.nltlst > kRoundingListed)
      rt::write(iounit::lunerr, "(/,A,I3,A,A17)", " *** Lattice rounding recoveries (the first ",
                kRoundingListed, " listed above): ", total);
  }

  // Particles discarded at the step limit of one particle (each of the first ones is listed
  // with its region on unit 15).
  if (trapcm.ntrapd > 0)
    rt::write(lunout,
              "(' ',/,2X,'Total number of trapped particles discarded: ',I17,/,"
              "2X,'Total weight of the trapped particles discarded: ',E12.6,/)",
              trapcm.ntrapd, trapcm.wtrapd);

  int isit = 0;
  rt::FixedString<50> cmpmdl;
  which(isit, cmpmdl);
  double tleft = 0;
  dtimel(tleft);
  rt::write(
      lunout, "(4(2X,A,1X,E10.3,1X,'seconds of: ',A50,/))",
      std::string_view("Total CPU time used to follow all primary particles: "), caslim.trntot,
      cmpmdl, std::string_view("Average CPU time used to follow a primary particle:  "),
      caslim.tpmean, cmpmdl,
      std::string_view("Maximum CPU time used to follow a primary particle:  "), caslim.tprmax,
      cmpmdl, std::string_view("Residual CPU time left:                              "), tleft,
      cmpmdl);

  if (sumcou.weipri <= 0) {
    rt::write(lunout, "(/,/,2X,' !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! ',/,"
                      "2X,' !!!! Something weird occurred: the total   !!!! ',/,"
                      "2X,' !!!! particle weight is reset to 1. Please !!!! ',/,"
                      "2X,' !!!! check carefully the input and the     !!!! ',/,"
                      "2X,' !!!! results                               !!!! ',/,"
                      "2X,' !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! ',/)");
    sumcou.weipri = 1;
  }

  particle_tables();
  energy_balance(etbeam, edidif);

  rt::write(lunout,
            "(' ',/,/,/,/,1X,'* ',74('='),' *',/,1X,'* ======== ',A,'======== *',/,1X,"
            "'* ',74('='),' *',/)",
            banner_text("End of", 57));
  eveout();
}

} // namespace voran
