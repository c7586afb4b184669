#include "input/option_cards.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/genflg.hpp"
#include "records/lowneu.hpp"
#include "records/lwnpwx.hpp"
#include "records/mulhd.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "records/usplc.hpp"
#include "records/wydbcm.hpp"
#include "records/wydrgn.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"

namespace voran {
namespace {

using test::abort_lines;
using test::drain;
using test::run;
using What = std::array<double, 6>;

constexpr double kMe = 0.00051099906;
constexpr double kNeutronMass = 0.93956542052;
constexpr double kLowest = 1.0000000000000002e-14;

class OptionCards : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    paprop.am(8) = kNeutronMass;
  }
  test::Saved<Wydrgn> s1_{wydrgn};
  test::Saved<Wydswt> s2_{wydswt};
  test::Saved<Wydthr> s3_{wydthr};
  test::Saved<Wydbcm> s4_{wydbcm};
  test::Saved<Mulhd> s5_{mulhd};
  test::Saved<Enlssf> s6_{enlssf};
  test::Saved<Dpdxcm> s7_{dpdxcm};
  test::Saved<Usplc> s8_{usplc};
  test::Saved<Qvzmat> s9_{qvzmat};
  test::Saved<Lowneu> s10_{lowneu};
  test::Saved<Chlwnt> s11_{chlwnt};
  test::Saved<Lwnpwx> s12_{lwnpwx};
  test::Saved<Thrscm> s13_{thrscm};
  test::Saved<Genflg> s14_{genflg};
  test::Saved<Parevt> s15_{parevt};
  test::Saved<Paprop> s16_{paprop};
};

// One card and what it must leave: the card's values afterwards (defaults written back) and
// the checks of the records.
struct Case {
  const char* name;
  const char* sdum;
  What what;
  What after;
  std::function<void()> check;
};

// A card whose bad value ends the run: what the listing shows and how the run stops.
struct Bad {
  const char* sdum;
  What what;
  std::string listing;
  std::string stop;
};

template <typename Reader>
void run_cases(Reader reader, const std::vector<Case>& cases, const std::function<void()>& reset) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    What w = c.what;
    reader(w.data(), c.sdum);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(w[k], c.after[k]) << "WHAT(" << k + 1 << ")";
    c.check();
    EXPECT_EQ(drain(11), "");
  }
}

template <typename Reader>
void run_bad(Reader reader, const std::vector<Bad>& cases) {
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.listing);
    What w = c.what;
    const auto out = run([&] { reader(w.data(), c.sdum); });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(out.message, c.stop);
    EXPECT_EQ(drain(11), c.listing);
    drain(15);
  }
}

TEST_F(OptionCards, Wydcut) {
  const auto reset = [] {
    wydrgn.elethr.fill(-7);
    wydrgn.phothr.fill(-7);
    wydswt.t0wydp.fill(-7);
    wydswt.p0wydp.fill(-7);
    mulhd.elmcsf.fill(-7);
    for (auto* a : {&wydthr.uebrms, &wydthr.uebhml, &wydthr.uephnc, &wydthr.ueannh, &wydthr.upcmpt,
                    &wydthr.upphel, &wydthr.uppair, &wydthr.uprlgh, &wydthr.upphnc})
      a->fill(-7);
  };
  const auto wcut = [](double* w, const char* s) { wydcts(w, s); };
  run_cases(wcut,
            {
                {"kinetic cut-off, default region",
                 "",
                 {-0.001, 0, 0, 0, 0, 0},
                 {kMe + 0.001, 0, 0, 2, 2, 1},
                 [] {
                   EXPECT_DOUBLE_EQ(wydrgn.elethr(2), 0.00151099906);
                   EXPECT_EQ(wydrgn.phothr(2), -7);
                   EXPECT_EQ(wydrgn.elethr(3), -7);
                 }},
                {"photon cut-offs only, stepped range",
                 "WHATEVER",
                 {0, 0.002, 0, 3, 7, 2},
                 {0, 0.002, 0, 3, 7, 2},
                 [] {
                   for (int r : {3, 5, 7}) EXPECT_EQ(wydrgn.phothr(r), 0.002) << r;
                   for (int r : {2, 4, 6, 8}) EXPECT_EQ(wydrgn.phothr(r), -7) << r;
                   EXPECT_EQ(wydrgn.elethr(3), -7);
                 }},
                {"descending region range",
                 "",
                 {0.01, 0.01, 0, 6, 4, 0},
                 {0.01, 0.01, 0, 6, 4, 1},
                 [] {
                   for (int r = 2; r <= 7; ++r) EXPECT_EQ(wydrgn.elethr(r), -7) << r;
                 }},
                {"production cut: tiny kinetic energy",
                 "PROD-CUT",
                 {-1e-12, -1, 0, 0, 0, 0},
                 {-1e-12, -1, 0, 3, 3, 1},
                 [] {
                   EXPECT_EQ(wydswt.t0wydp(3), 1e-9);
                   EXPECT_EQ(wydswt.p0wydp(3), -7);  // a negative photon cut does nothing
                   EXPECT_EQ(mulhd.elmcsf(3, 2), 0); // blank factor stores 0
                   EXPECT_EQ(wydswt.t0wydp(4), -7);
                 }},
                {"production cut: total energy",
                 "PROD-CUT",
                 {0.0006, 1e-12, -1, 4, 5, 0},
                 {0.0006, 1e-12, -1, 4, 5, 1},
                 [] {
                   for (int m : {4, 5}) {
                     EXPECT_NEAR(wydswt.t0wydp(m), 0.00008900094, 1e-17);
                     EXPECT_EQ(wydswt.p0wydp(m), 1e-9);
                     EXPECT_EQ(mulhd.elmcsf(m, 2), 1);
                     EXPECT_EQ(mulhd.elmcsf(m, 1), -7);
                   }
                 }},
                {"electron process limits",
                 "ELPO-THR",
                 {0.01, -1, 1e-17, 0, 0, 0},
                 {0.01, -1, 1e-17, 3, 3, 1},
                 [] {
                   EXPECT_EQ(wydthr.uebrms(3), 0.01 + kMe);
                   EXPECT_EQ(wydthr.uebhml(3), 0);
                   EXPECT_EQ(wydthr.uephnc(3), -7);
                 }},
                {"annihilation limit",
                 "ANNH-THR",
                 {0.002, 5, 5, 6, 0, 0},
                 {0.002, 5, 5, 6, 6, 1},
                 [] {
                   EXPECT_EQ(wydthr.ueannh(6), 0.002 + kMe);
                   EXPECT_EQ(wydthr.uebhml(6), -7);
                 }},
                {"photon process limits, default material 3",
                 "PHOT-THR",
                 {0.001, -1, 0, 0, 0, 0},
                 {0.001, -1, 0, 3, 3, 1},
                 [] {
                   EXPECT_EQ(wydthr.upcmpt(3), 0.001);
                   EXPECT_EQ(wydthr.upphel(3), 0);
                   EXPECT_EQ(wydthr.uppair(3), -7);
                   EXPECT_EQ(wydthr.upcmpt(2), -7);
                 }},
                {"Rayleigh and photonuclear limits",
                 "PHO2-THR",
                 {0.003, 0.004, 9, 3, 0, 0},
                 {0.003, 0.004, 9, 3, 3, 1},
                 [] {
                   EXPECT_EQ(wydthr.uprlgh(3), 0.003);
                   EXPECT_EQ(wydthr.upphnc(3), 0.004);
                 }},
                {"descending material range",
                 "PHOT-THR",
                 {0.001, 0.001, 0.001, 5, 4, 1},
                 {0.001, 0.001, 0.001, 5, 4, 1},
                 [] {
                   for (int m = 3; m <= 6; ++m) EXPECT_EQ(wydthr.upcmpt(m), -7) << m;
                 }},
            },
            reset);

  // The card dispatch hands over its values read-only: the reader works on a copy.
  reset();
  const double given[6] = {-0.001, 0, 0, 0, 0, 0};
  wydcts(given, "");
  EXPECT_DOUBLE_EQ(wydrgn.elethr(2), 0.00151099906);
  EXPECT_EQ(given[0], -0.001);
  EXPECT_EQ(given[3], 0);

  reset();
  run_bad(wcut,
          {{"",
            {0.0005, 0, 0, 0, 0, 0},
            "\n *** Invalid e+/e- total energy transport threshold 0.00050000 GeV ***\n" +
                abort_lines("WYDCTS", "INVALID E+E- TRANSPORT CUT"),
            "STOP: VORAN ABORTED"},
           {"PROD-CUT",
            {0.0003, 0, 0, 5, 0, 0},
            " *** Invalid e+/e- total prod. energy threshold 0.00030000 GeV, for material     5 "
            "***\n" +
                abort_lines("WYDCTS", "INVALID E+E- PROD CUT"),
            "STOP: VORAN ABORTED"},
           {"",
            {0.01, 0, 1, 0, 0, 0},
            "\n Setting WYD leading particle biasing with What(3) of WYDCUT is deprecated!\n"
            " If you really want WYD leading particle biasing use the WYD-BIAS card instead\n\n",
            ""},
           {"",
            {0.01, 0, 0, 19999, 20001, 0},
            "\n *** WYDCUT card: region 20001 exceeds the limit of 20000 ***\n" +
                abort_lines("WYDCTS", "REGION INDEX ABOVE 20000"),
            "STOP: VORAN ABORTED"},
           {"ELPO-THR",
            {0.01, 0, 0, 700, 720, 5},
            "\n *** WYDCUT card: material 720 exceeds the limit of 710 ***\n" +
                abort_lines("WYDCTS", "MATERIAL INDEX ABOVE 710"),
            "STOP: VORAN ABORTED"}});
  // Nothing was written before the stops.
  EXPECT_EQ(wydrgn.elethr(2), -7);
  EXPECT_EQ(wydrgn.elethr(19999), -7);
  EXPECT_EQ(wydswt.t0wydp(5), -7);
  EXPECT_EQ(wydthr.uebrms(700), -7);
}

TEST_F(OptionCards, WydBias) {
  const auto reset = [] {
    wydbcm.lpbwyd.fill(-7);
    wydbcm.ethlpb.fill(-7);
    wydbcm.pthlpb.fill(-7);
    wydbcm.rlbwyd.fill(-7);
    wydbcm.ilbwyd.fill(-7);
    wydbcm.nlbwyd.fill(-7);
  };
  const auto column = [](int m, int k, double f, int code, int gen) {
    EXPECT_EQ(wydbcm.rlbwyd(m, k), f) << m << "," << k;
    EXPECT_EQ(wydbcm.ilbwyd(m, k), code) << m << "," << k;
    EXPECT_EQ(wydbcm.nlbwyd(m, k), gen) << m << "," << k;
  };
  const auto bias = [](double* w, const char* s) { wydbss(w, s); };
  run_cases(bias,
            {
                {"pattern 1 means bits 1 and 2",
                 "",
                 {1, 0, 0, 0, 0, 0},
                 {1, 0, 0, 2, 2, 1},
                 [] {
                   EXPECT_EQ(wydbcm.lpbwyd(2), 6);
                   EXPECT_EQ(wydbcm.lpbwyd(3), -7);
                   EXPECT_EQ(wydbcm.ethlpb(2), -7);
                 }},
                {"pattern capped, thresholds",
                 "LPBWYD",
                 {5000, 0.01, -1, 3, 4, 0},
                 {5000, 0.01, -1, 3, 4, 1},
                 [] {
                   for (int r : {3, 4}) {
                     EXPECT_EQ(wydbcm.lpbwyd(r), 1022);
                     EXPECT_EQ(wydbcm.ethlpb(r), 0.01);
                     EXPECT_EQ(wydbcm.pthlpb(r), 1e30 * 0.001);
                   }
                 }},
                {"off, substring match",
                 "XLPBWYD",
                 {-1, 0, 0, 5, 0, 0},
                 {-1, 0, 0, 5, 5, 1},
                 [] {
                   EXPECT_EQ(wydbcm.lpbwyd(5), 0);
                   EXPECT_EQ(wydbcm.ethlpb(5), -7);
                 }},
                {"bremsstrahlung with roulette",
                 "LBRRBREM",
                 {0.5, 0, 3, 5, 0, 0},
                 {0.5, 0, 3, 5, 5, 1},
                 [&] {
                   column(5, 1, 0.5, 11, 3);
                   column(5, 2, -7, -7, -7);
                   column(3, 1, -7, -7, -7);
                 }},
                {"factor 1 switches off",
                 "LAMBWYD",
                 {1.0, 0, 0, 0, 0, 0},
                 {1.0, 0, 0, 3, 3, 1},
                 [&] {
                   column(3, 1, 0, 0, 1);
                   column(3, 2, -7, -7, -7);
                 }},
                {"black hole and vacuum skipped",
                 "LAMBBREM",
                 {0.3, 0, 0, 1, 4, 0},
                 {0.3, 0, 0, 1, 4, 1},
                 [&] {
                   column(1, 1, -7, -7, -7);
                   column(2, 1, -7, -7, -7);
                   column(3, 1, 0.3, 1, -7); // no generation limit given
                   column(4, 1, 0.3, 1, -7);
                   column(5, 1, -7, -7, -7);
                 }},
                {"photons, negative generations become 1",
                 "LBRRPAIR",
                 {0, 0.2, -4, 6, 0, 0},
                 {0, 0.2, 1, 6, 6, 1},
                 [&] {
                   column(6, 2, 0.2, 12, 1);
                   column(6, 1, -7, -7, -7);
                 }},
                {"all interactions",
                 "LAMBPAIR",
                 {0.4, -1, 2, 7, 0, 0},
                 {0.4, -1, 2, 7, 7, 1},
                 [&] {
                   column(7, 1, 0.4, 2, 2);
                   column(7, 2, 0, 0, 1);
                 }},
                {"descending range",
                 "LBRRWYD",
                 {0.4, 0.4, 0, 8, 7, 0},
                 {0.4, 0.4, 0, 8, 7, 1},
                 [&] {
                   column(7, 1, -7, -7, -7);
                   column(8, 1, -7, -7, -7);
                 }},
            },
            reset);

  reset();
  run_bad(bias, {{"LAMB", {0.5, 0, 0, 0, 0, 0}, " *** WYD-BIAS: UNKNOWN SDUM KEYWORD ***\n", ""},
                 {"",
                  {1, 0, 0, 20001, 0, 0},
                  "\n *** WYD-BIAS card: region 20001 exceeds the limit of 20000 ***\n" +
                      abort_lines("WYDBSS", "REGION INDEX ABOVE 20000"),
                  "STOP: VORAN ABORTED"}});
  EXPECT_EQ(wydbcm.rlbwyd(3, 1), -7);
}

TEST_F(OptionCards, Ionfluct) {
  const auto reset = [] {
    enlssf.landfl.fill(false);
    enlssf.lanhlp.fill(false);
    enlssf.ilvlfl = enlssf.ilvlhl = 7;
    dpdxcm.msdpdx.fill(20);
    dpdxcm.liopos.fill(true);
    dpdxcm.lsecio.fill(true);
    dpdxcm.frstip.fill(-7);
    dpdxcm.aenioc.fill(-7);
  };
  const auto fluct = [](double* w, const char* s) { iflcrd(w, s); };
  run_cases(fluct,
            {
                {"both families, level 2",
                 "",
                 {1, 1, 2, 0, 0, 0},
                 {1, 1, 2, 3, 3, 1},
                 [] {
                   EXPECT_TRUE(enlssf.landfl(3) && enlssf.lanhlp(3));
                   EXPECT_FALSE(enlssf.landfl(4));
                   EXPECT_EQ(enlssf.ilvlfl, 2);
                   EXPECT_EQ(enlssf.ilvlhl, 2);
                 }},
                {"hadrons only, negative level",
                 "",
                 {1, 0, -5, 0, 0, 0},
                 {1, 0, -5, 3, 3, 1},
                 [] {
                   EXPECT_TRUE(enlssf.landfl(3));
                   EXPECT_FALSE(enlssf.lanhlp(3));
                   EXPECT_EQ(enlssf.ilvlfl, -1);
                   EXPECT_EQ(enlssf.ilvlhl, 7);
                 }},
                {"level 10 is not the old algorithm",
                 "",
                 {0, 0, 10, 4, 6, 2},
                 {0, 0, 10, 4, 6, 2},
                 [] {
                   EXPECT_FALSE(enlssf.landfl(4));
                   EXPECT_EQ(enlssf.ilvlfl, 7);
                   EXPECT_EQ(enlssf.ilvlhl, 7);
                 }},
                {"primary ionisation, tens digit set",
                 "PRIM-ION",
                 {13.6, 40, 12, 0, 0, 0},
                 {13.6, 40, 12, 3, 3, 1},
                 [] {
                   EXPECT_DOUBLE_EQ(dpdxcm.frstip(3), 1.36e-8);
                   EXPECT_EQ(dpdxcm.anpicm(3), 40);
                   EXPECT_EQ(dpdxcm.msdpdx(3), 22);
                   EXPECT_FALSE(dpdxcm.liopos(3));
                   EXPECT_TRUE(dpdxcm.lsecio(3));
                   EXPECT_EQ(dpdxcm.msdpdx(4), 20);
                 }},
                {"primary ionisation, digit above 4",
                 "PRIM-ION",
                 {1, 1, 7, 5, 0, 0},
                 {1, 1, 7, 5, 5, 1},
                 [] {
                   EXPECT_EQ(dpdxcm.msdpdx(5), 24);
                   EXPECT_TRUE(dpdxcm.liopos(5));
                 }},
                {"primary ionisation, digit 0",
                 "PRIM-ION",
                 {1, 1, 0, 5, 0, 0},
                 {1, 1, 0, 5, 5, 1},
                 [] { EXPECT_EQ(dpdxcm.msdpdx(5), 21); }},
                {"primary ionisation off",
                 "PRIM-ION",
                 {1, 1, -1, 5, 0, 0},
                 {1, 1, -1, 5, 5, 1},
                 [] {
                   EXPECT_EQ(dpdxcm.msdpdx(5), 20);
                   EXPECT_FALSE(dpdxcm.liopos(5) || dpdxcm.lsecio(5));
                 }},
                {"secondary ionisation on",
                 "SECO-ION",
                 {30, 2, 0, 0, 0, 0},
                 {30, 2, 0, 3, 3, 1},
                 [] {
                   EXPECT_DOUBLE_EQ(dpdxcm.aenioc(3), 3e-8);
                   EXPECT_EQ(dpdxcm.ansicm(3), 2);
                   EXPECT_TRUE(dpdxcm.lsecio(3));
                   EXPECT_EQ(dpdxcm.msdpdx(3), 20);
                 }},
                {"secondary ionisation off",
                 "SECO-ION",
                 {30, 2, -1, 0, 0, 0},
                 {30, 2, -1, 3, 3, 1},
                 [] { EXPECT_FALSE(dpdxcm.lsecio(3)); }},
            },
            reset);

  reset();
  const std::string obsolete =
      " **** The old energy loss fluctuation algorithm was obsolete and has been removed **** \n";
  run_bad(fluct,
          {{"", {0, 0, 11, 0, 0, 0}, obsolete, " STOP: OBSOLETE-ENERGY-LOSS-FLUCT-INVOKED"},
           {"PRIM-ION", {0, 0, 30, 0, 0, 0}, obsolete, " STOP: OBSOLETE-ENERGY-LOSS-FLUCT-INVOKED"},
           {"",
            {1, 0, 0, 700, 711, 0},
            "\n *** IONFLUCT card: material 711 exceeds the limit of 710 ***\n" +
                abort_lines("IFLCRD", "MATERIAL INDEX ABOVE 710"),
            "STOP: VORAN ABORTED"}});
  EXPECT_FALSE(enlssf.landfl(700));
}

TEST_F(OptionCards, MultipleScattering) {
  const int kFluo = 1 << 30;
  const auto reset = [kFluo] {
    mulhd.ltopt.fill(false);
    mulhd.lhfano.fill(false);
    mulhd.lmlrgh = true;
    usplc.mhsnsc.fill(7);
    usplc.mesnsc.fill(7);
    qvzmat.mulflg.fill(kFluo + 5);
    usplc = Usplc{};
  };
  const auto mls = [](double* w, const char* s) { mlscrd(w, s); };
  run_cases(mls,
            {
                {"optimisation only",
                 "",
                 {1, 0, 0, 0, 0, 0},
                 {1, 0, 0, 3, 3, 1},
                 [kFluo] {
                   EXPECT_TRUE(mulhd.ltopt(3));
                   EXPECT_FALSE(mulhd.ltopt(4));
                   EXPECT_EQ(usplc.mhsnsc(3), 0);
                   EXPECT_EQ(qvzmat.mulflg(3), kFluo + 4194432);
                   EXPECT_EQ(qvzmat.mulflg(4), kFluo + 5);
                 }},
                {"three digit groups",
                 "",
                 {2000031, 0, 0, 5, 0, 0},
                 {2000031, 0, 0, 5, 5, 1},
                 [] {
                   EXPECT_TRUE(mulhd.ltopt(5));
                   EXPECT_EQ(usplc.mhsnsc(5), 2);
                   EXPECT_EQ(usplc.mesnsc(5), 19);
                 }},
                {"everything off",
                 "MLSH-OFF",
                 {-1, 0, 0, 0, 0, 0},
                 {-1, 0, 0, 3, 3, 1},
                 [] {
                   EXPECT_EQ(usplc.mhsnsc(3), -1);
                   EXPECT_EQ(usplc.mesnsc(3), -1);
                   EXPECT_FALSE(mulhd.ltopt(3));
                   EXPECT_FALSE(mulhd.lmlrgh);
                 }},
                {"Fano and precision bits only",
                 "FANO-ON",
                 {0, -2, 1, 3, 4, 0},
                 {0, -2, 1, 3, 4, 1},
                 [kFluo] {
                   for (int m : {3, 4}) {
                     EXPECT_TRUE(mulhd.lhfano(m));
                     EXPECT_FALSE(mulhd.ltopt(m));
                     EXPECT_EQ(usplc.mhsnsc(m), 0);
                     EXPECT_EQ(qvzmat.mulflg(m), kFluo + (1 << 5) + (1 << 23));
                   }
                   EXPECT_TRUE(mulhd.lmlrgh);
                 }},
                {"precision exponents clamped",
                 "FANO-OFF",
                 {0, 5, -7, 0, 0, 0},
                 {0, 3, -3, 3, 3, 1},
                 [kFluo] {
                   EXPECT_EQ(qvzmat.mulflg(3), kFluo + (1 << 10) + (1 << 19));
                   EXPECT_FALSE(mulhd.lhfano(3));
                 }},
                {"global: option code and both restarts",
                 "GLOBAL",
                 {0.1, 102, 0.1, 0, 0, 0},
                 {0.1, 102, 0.1, 0, 0, 0},
                 [] {
                   EXPECT_EQ(usplc.iopsns, 2);
                   EXPECT_TRUE(usplc.lexmcs && usplc.lhxmcs);
                   EXPECT_EQ(usplc.omemnm, 29.68263182051532);
                   EXPECT_EQ(usplc.tmsopt, 88.66867318716781);
                 }},
                {"global: negative code",
                 "GLOBAL",
                 {2, -5, 0, -1, -1, -1},
                 {2, -5, 0, -1, -1, -1},
                 [] {
                   EXPECT_EQ(usplc.iopsns, 1);
                   EXPECT_FALSE(usplc.lexmcs || usplc.lhxmcs);
                   EXPECT_EQ(usplc.omemnm, 2 * 29.68263182051532);
                   EXPECT_FALSE(usplc.lhsnsc || usplc.lesnsc || usplc.lhsnth || usplc.lesnth);
                   EXPECT_EQ(usplc.nhsnsc, 1);
                   EXPECT_EQ(usplc.nesnsc, 1);
                 }},
                {"hadron family only",
                 "GLOBHAD",
                 {0, 100, 0, 1, 1, 4},
                 {0, 100, 0, 1, 1, 4},
                 [] {
                   EXPECT_TRUE(usplc.lhsnsc && usplc.lhsnth && usplc.lhxmcs);
                   EXPECT_FALSE(usplc.lesnsc || usplc.lesnth || usplc.lexmcs);
                   EXPECT_EQ(usplc.nhsnsc, 4);
                   EXPECT_EQ(usplc.nesnsc, 1);
                   EXPECT_EQ(usplc.iopsns, 1);
                 }},
                {"electron family, step parameter",
                 "GLOBWYD",
                 {-1, 0, 20, 0, 1, 3},
                 {-1, 0, 20, 0, 1, 3},
                 [] {
                   EXPECT_DOUBLE_EQ(usplc.tmsopt, 88.66867318716781);
                   EXPECT_FALSE(usplc.lesnth); // follows the single-scattering switch, still off
                   EXPECT_EQ(usplc.nesnsc, 3);
                   EXPECT_EQ(usplc.nhsnsc, 1);
                 }},
            },
            reset);

  // A changed step parameter, then restored by a negative value.
  What w{0, 0, 10, 0, 0, 0};
  mlscrd(w.data(), "GLOBAL");
  EXPECT_DOUBLE_EQ(usplc.tmsopt, 88.66867318716781 / 2);
  w = {-1, 0, -1, 0, 0, 0};
  mlscrd(w.data(), "GLOBAL");
  EXPECT_EQ(usplc.tmsopt, 88.66867318716781);
  EXPECT_EQ(usplc.omemnm, 29.68263182051532);

  // MCSTHRES: thresholds given as negative values; anything else gives 0.
  mulhd.lmcspr = mulhd.lmcssc = false;
  const double m1[6] = {-0.05, -2, 0, 0, 0, 0};
  mthcrd(m1, "");
  EXPECT_EQ(mulhd.thmspr, 0.05);
  EXPECT_EQ(mulhd.thmssc, 2);
  EXPECT_TRUE(mulhd.lmcspr && mulhd.lmcssc);
  const double m2[6] = {0.05, 0, 0, 0, 0, 0};
  mthcrd(m2, "");
  EXPECT_EQ(mulhd.thmspr, 0);
  EXPECT_EQ(mulhd.thmssc, 0);

  reset();
  run_bad(mls, {{"",
                 {1, 0, 0, 709, 711, 1},
                 "\n *** MULSOPT card: material 711 exceeds the limit of 710 ***\n" +
                     abort_lines("MLSCRD", "MATERIAL INDEX ABOVE 710"),
                 "STOP: VORAN ABORTED"}});
  EXPECT_FALSE(mulhd.ltopt(709));
}

TEST_F(OptionCards, LowNeut) {
  struct Row {
    const char* name;
    What what;
    int nmgp, nmtg;
    double ennmax;
    int igrthn;
  };
  const std::vector<Row> rows = {
      {"all defaults", {}, 260, 302, 0.02, 31},
      {"72 groups with gamma groups", {72, 30, 0, 0, 0, 0}, 72, 94, 0.0196, 1},
      {"72 groups", {72, 0, 0, 0, 0, 0}, 72, 94, 0.0196, 1},
      {"37 groups", {37, 0, 0, 0, 0, 0}, 37, 59, 0.0196, 1},
      {"other count", {100, 0, 0, 0, 0, 0}, 100, 100, 0.0196, 1},
      {"other count with gammas", {100, 12, 0.015, 0, 0, 0}, 100, 112, 0.015, 1},
      {"260 groups with gammas", {0, 10, 0, 2, 50, 0}, 260, 270, 0.02, 35},
      {"thermal groups given", {260, 0, 0, 0, 12, 0}, 260, 302, 0.02, 12},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    thrscm = Thrscm{};
    lowneu = Lowneu{};
    genflg.levpgn = false;
    genflg.laltgn = true;
    parevt.levprt = false;
    lwncrd(r.what.data(), "");
    EXPECT_TRUE(thrscm.llownt && genflg.levpgn && parevt.levprt);
    EXPECT_FALSE(genflg.laltgn);
    EXPECT_EQ(lowneu.nmgp, r.nmgp);
    EXPECT_EQ(lowneu.nmtg, r.nmtg);
    EXPECT_EQ(thrscm.ennmax, r.ennmax);
    EXPECT_EQ(lowneu.igrthn, r.igrthn);
    EXPECT_EQ(lowneu.kprlow, static_cast<int>(r.what[3]));
    EXPECT_EQ(thrscm.ethrij(8), kLowest);
    EXPECT_EQ(thrscm.pthrij(8), std::sqrt((2 * kNeutronMass + kLowest) * kLowest));
  }
  // The link to an external neutron code keeps the 0.02 GeV limit.
  thrscm.lextnl = true;
  const What g72{72, 30, 0, 0, 0, 0};
  lwncrd(g72.data(), "");
  EXPECT_EQ(thrscm.ennmax, 0.02);
  thrscm.lextnl = false;

  // The neutron threshold: kept when set, reset when it sits at the 72-group limit.
  struct Thr {
    double group, before, after;
  };
  for (const Thr& t : std::vector<Thr>{{260, 0.5, 0.5}, {72, 0.0196, kLowest}, {72, 0.5, 0.5}}) {
    SCOPED_TRACE(t.before);
    thrscm.ethrij(8) = t.before;
    const What w{t.group, 0, 0, 0, 0, 0};
    lwncrd(w.data(), "");
    EXPECT_EQ(thrscm.ethrij(8), t.after);
    EXPECT_EQ(thrscm.pthrij(8), std::sqrt((2 * kNeutronMass + t.after) * t.after));
  }

  // Point-wise options; both switches start at `pre` so that a change shows.
  struct Pw {
    double groups, w6;
    bool pre, lpwxsc, lnfcrt;
    double emnsab, emnfrg;
  };
  for (const Pw& p : std::vector<Pw>{
           {0, 12, false, true, true, 3.059023e-09, kLowest},
           {0, 5, true, false, true, 3.059023e-09, kLowest},
           {72, 3, false, true, false, 4.14e-10, 4.14e-10},
           {0, 4, false, true, false, kLowest, kLowest},
           {0, 1, false, true, false, 7, 7},
           {72, 0, true, true, true, 1e-14, 7},
           {0, 0, true, true, true, 7, 7},
           {0, -10, true, true, false, 7, 7},
           {100, -2, true, false, true, 4.14e-10, kLowest},
       }) {
    SCOPED_TRACE(p.w6);
    lowneu.lpwxsc = lowneu.lnfcrt = p.pre;
    lwnpwx.emnsab = lwnpwx.emnfrg = 7;
    const What w{p.groups, 0, 0, 0, 0, p.w6};
    lwncrd(w.data(), "");
    EXPECT_EQ(lowneu.lpwxsc, p.lpwxsc);
    EXPECT_EQ(lowneu.lnfcrt, p.lnfcrt);
    EXPECT_EQ(lwnpwx.emnsab, p.emnsab);
    EXPECT_EQ(lwnpwx.emnfrg, p.emnfrg);
  }

  // The non-analogue absorption offset follows the thermal groups only when derived from them.
  lowneu = Lowneu{};
  lowneu.nmgp = 260;
  lowneu.ngnaof = -30; // 1 - 31
  const What w72{72, 0, 0, 0, 10, 0};
  lwncrd(w72.data(), "");
  EXPECT_EQ(lowneu.ngnaof, -9);
  lowneu.ngnaof = -4;
  lwncrd(What{260, 0, 0, 0, 0, 0}.data(), "");
  EXPECT_EQ(lowneu.ngnaof, -4);
  EXPECT_EQ(drain(11), "");
}

// Values that an integer conversion or the arithmetic after it could not hold stop the run,
// naming the card and the field.
TEST_F(OptionCards, ValuesBeyondTheirRangeStop) {
  const auto lwn = [](double* w, const char* s) { lwncrd(w, s); };
  run_bad(lwn,
          {{"",
            {0, 0, 0, 0, 0, 2.5e9},
            "\n *** LOW-NEUT card: WHAT(6) = 2.5000E+09 lies beyond 1.0E+09 in magnitude ***\n" +
                abort_lines("LWNCRD", "LOW-NEUT WHAT(6) OUT OF RANGE"),
            "STOP: VORAN ABORTED"},
           {"",
            {0, 0, 1e308, 0, 0, 0},
            "\n *** LOW-NEUT card: WHAT(3) = 1.0000+308 lies beyond 1.0E+30 in magnitude ***\n" +
                abort_lines("LWNCRD", "LOW-NEUT WHAT(3) OUT OF RANGE"),
            "STOP: VORAN ABORTED"},
           {"",
            {72, 2.5e9, 0, 0, 0, 0},
            "\n *** LOW-NEUT card: gamma group count 2147483647 lies outside 1..300 ***\n" +
                abort_lines("LWNCRD", "LOW-NEUT GROUP COUNT OUT OF RANGE"),
            "STOP: VORAN ABORTED"}});
  const auto mls = [](double* w, const char* s) { mlscrd(w, s); };
  run_bad(mls,
          {{"GLOBAL",
            {1e308, 0, 0, 0, 0, 0},
            "\n *** MULSOPT card: WHAT(1) = 1.0000+308 lies beyond 1.0E+30 in magnitude ***\n" +
                abort_lines("MLSCRD", "MULSOPT WHAT(1) OUT OF RANGE"),
            "STOP: VORAN ABORTED"}});
}

// A step or last index beyond the integers visits what it reaches, without overflow.
TEST_F(OptionCards, RangesBeyondTheIntegersVisitOnlyTheirFirst) {
  mulhd.ltopt.fill(false);
  What w{1, 0, 0, 700, 2.5e9, 2.5e9};
  mlscrd(w.data(), "");
  EXPECT_TRUE(mulhd.ltopt(700));
  EXPECT_EQ(std::count(mulhd.ltopt.begin(), mulhd.ltopt.end(), true), 1);
  const auto out = run([] {
    What beyond{1, 0, 0, 700, 2.5e9, 1};
    mlscrd(beyond.data(), "");
  });
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(drain(11), "\n *** MULSOPT card: material 1000000000 exceeds the limit of 710 ***\n" +
                           abort_lines("MLSCRD", "MATERIAL INDEX ABOVE 710"));
}

TEST_F(OptionCards, LowMat) {
  lowneu = Lowneu{};
  chlwnt = Chlwnt{};
  struct Row {
    What what;
    const char* sdum;
    int slot;
  };
  for (const Row& r : std::vector<Row>{{{5, 1, 2, 296, 0, 0.5}, "H2O", 1},
                                       {{6, 4, 5, 87, 1, 0.25}, "IRON-NAT", 2},
                                       {{5, 7, 8, 9, 0, 0.75}, "ABC", 1}}) {
    const int m = static_cast<int>(r.what[0]);
    SCOPED_TRACE(m);
    lwmcrd(r.what.data(), r.sdum);
    EXPECT_EQ(lowneu.neumed(m), r.slot);
    EXPECT_EQ(lowneu.id1med(r.slot), static_cast<int>(r.what[1]));
    EXPECT_EQ(lowneu.id2med(r.slot), static_cast<int>(r.what[2]));
    EXPECT_EQ(lowneu.id3med(r.slot), static_cast<int>(r.what[3]));
    EXPECT_EQ(lowneu.atolow(r.slot), r.what[5]);
  }
  EXPECT_EQ(lowneu.iclmed, 2);
  EXPECT_EQ(chlwnt.titlow(1).view(), "ABC       ");
  EXPECT_EQ(chlwnt.titlow(2).view(), "IRON-NAT  ");
  EXPECT_TRUE(lowneu.lcompn(6));
  EXPECT_FALSE(lowneu.lcompn(5));

  // Material 0 does nothing; a material beyond the tables stops the run.
  lwmcrd(What{0, 1, 1, 1, 1, 1}.data(), "X");
  EXPECT_EQ(lowneu.iclmed, 2);
  EXPECT_EQ(drain(11), "");
  const auto out = run([] { lwmcrd(What{711, 1, 1, 1, 0, 1}.data(), "X"); });
  EXPECT_TRUE(out.stopped && out.status != 0);
  EXPECT_EQ(drain(11), "\n *** LOW-MAT card: material 711 exceeds the limit of 710 ***\n" +
                           abort_lines("LWMCRD", "MATERIAL INDEX ABOVE 710"));
  EXPECT_EQ(lowneu.iclmed, 2);
}

} // namespace
} // namespace voran
