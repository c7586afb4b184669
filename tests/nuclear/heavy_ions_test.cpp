#include "nuclear/heavy_ions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_data.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "particles/particles.hpp"
#include "records/beamcm.hpp"
#include "records/fheavy.hpp"
#include "records/isotop.hpp"
#include "records/nucdat.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/thrscm.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

// Particle tables as after start-up; every record the heavy-ion routines write is put back.
class HeavyIons : public ::testing::Test {
protected:
  void SetUp() override {
    test::load_nuclear_data(); // the mass tables
    reset_particle_tables();
    derive_particle_properties();
  }
  void TearDown() override { reset_particle_tables(); }

  // The abort reason printed on standard output by an error stop of f, empty when f returns.
  template <typename F>
  static std::string stop_reason(F f) {
    testing::internal::CaptureStdout();
    bool stopped = false;
    try {
      f();
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, rt::kExitOk);
      stopped = true;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    return stopped ? out : std::string{};
  }

  test::Saved<Fheavy> fh_{fheavy};
  test::Saved<Beamcm> bm_{beamcm};
  test::Saved<Thrscm> th_{thrscm};
};

enum class Op { Dcdion, Setion, Sthvio, Usrdci };

// One call on a fresh heavy-fragment table, optionally after dcdion of `before`.  For dcdion
// and sthvio the (Z, A, m) are those left in `slot`; for setion those of the generic entry -2;
// for usrdci the values it returns.
struct IonCase {
  const char* what;
  int before;
  Op op;
  int in;
  int out;
  int slot;
  int z, a, m;
};

constexpr int kZ104 = 26000 + 10400000 + 5; // A 260, Z 104 (isomer digit 1), slot 5

const IonCase kCases[] = {
    {"4-He without slot digits is the light ion", 0, Op::Dcdion, 200400, -6, 0, 0, 0, 0},
    {"60-Co isomer 1 goes to slot 29 unchecked", 0, Op::Dcdion, 12706000, -29, 29, 27, 60, 1},
    {"C-12 with slot digits 07 fills slot 7", 0, Op::Dcdion, 601207, -7, 7, 6, 12, 0},
    {"negative full code decodes alike", 0, Op::Dcdion, -601207, -7, 7, 6, 12, 0},
    {"4-He with slot digits 07 leaves slot 7 free", 0, Op::Dcdion, 200407, -6, 7, 0, 0, 0},
    {"deuteron full code", 0, Op::Dcdion, 100200, -3, 0, 0, 0, 0},
    {"3-He full code", 0, Op::Dcdion, 200300, -5, 0, 0, 0, 0},
    {"proton full code is no light ion", 0, Op::Dcdion, 100100, -29, 29, 1, 1, 0},
    {"particle code stays", 0, Op::Dcdion, 8, 8, 0, 0, 0, 0},
    {"short code stays", 0, Op::Dcdion, -7, -7, 7, 0, 0, 0},
    {"setion of the deuteron changes nothing", 0, Op::Setion, -3, -3, 0, 0, 0, 0},
    {"setion loads slot 7", 601207, Op::Setion, -7, -2, 0, 6, 12, 0},
    {"sthvio after setion(-7)", 601207, Op::Sthvio, -7, -601230, 30, 6, 12, 0},
    {"usrdci of PROTON", 0, Op::Usrdci, 1, 0, 0, 1, 1, 0},
    {"usrdci of 4-HELIUM", 0, Op::Usrdci, -6, 0, 0, 2, 4, 0},
    {"usrdci of a short heavy-ion code", 601207, Op::Usrdci, -7, 0, 0, 6, 12, 0},
    {"usrdci of a negative full code", 0, Op::Usrdci, -10200400, 0, 0, 2, 4, 1},
    {"charge above 99 via the isomer digit", 0, Op::Usrdci, kZ104, 0, 0, 104, 260, 0},
};

TEST_F(HeavyIons, EdgeCases) {
  for (const IonCase& c : kCases) {
    SCOPED_TRACE(c.what);
    fheavy = Fheavy{};
    reset_particle_tables();
    derive_particle_properties();
    if (c.before != 0) {
      int b = c.before;
      dcdion(b);
    }
    const Fheavy start = fheavy;
    int id = c.in;
    int a = -1, z = -1, m = -1;
    switch (c.op) {
    case Op::Dcdion: dcdion(id); break;
    case Op::Setion:
      setion(id);
      z = paprop.ichrge(-2);
      a = paprop.ibarch(-2);
      m = 0;
      break;
    case Op::Sthvio:
      setion(id);
      sthvio(id);
      break;
    case Op::Usrdci:
      usrdci(id, a, z, m);
      // Nothing but the outputs changes.
      for (int k = 1; k <= 30; ++k) {
        EXPECT_EQ(fheavy.icheav(k), start.icheav(k)) << k;
        EXPECT_EQ(fheavy.ibheav(k), start.ibheav(k)) << k;
      }
      break;
    }
    if (c.op != Op::Usrdci) { EXPECT_EQ(id, c.out); }
    if (c.slot != 0) {
      z = fheavy.icheav(c.slot);
      a = fheavy.ibheav(c.slot);
      m = fheavy.imheav(c.slot);
    }
    if (c.slot != 0 || c.op == Op::Setion || c.op == Op::Usrdci) {
      EXPECT_EQ(z, c.z);
      EXPECT_EQ(a, c.a);
      EXPECT_EQ(m, c.m);
    }
    // The light-ion slots are never rewritten.
    for (int k = 1; k <= 6; ++k) {
      EXPECT_EQ(fheavy.icheav(k), start.icheav(k)) << k;
      EXPECT_EQ(fheavy.ibheav(k), start.ibheav(k)) << k;
    }
  }
}

TEST_F(HeavyIons, SlotMassesAndRepeatedCode) {
  int id = 601207;
  dcdion(id);
  // C-12 defines the mass unit: no mass excess; the nuclear mass lacks six electrons less their
  // binding.
  EXPECT_DOUBLE_EQ(fheavy.amheav(7), 12 * 0.93149432);
  EXPECT_NEAR(fheavy.amnhea(7), fheavy.amheav(7) - 6 * 0.00051099906 + nucdat.elbnde(6), 1e-12);
  EXPECT_NEAR(nucdat.elbnde(6), 1.0375945425422632e-6, 2e-15 * 1.04e-6); // carbon's electrons
  // The same ion again: the slot is left as it is (its masses are not recomputed).
  fheavy.amheav(7) = -1.0;
  id = 601207;
  dcdion(id);
  EXPECT_EQ(id, -7);
  EXPECT_EQ(fheavy.amheav(7), -1.0);
  // O-16 has a negative mass excess, so its atomic mass lies below 16 u.
  id = 801608;
  dcdion(id);
  EXPECT_LT(fheavy.amheav(8), 16 * 0.93149432);
  EXPECT_GT(fheavy.amheav(8), 16 * 0.93149432 - 0.01);
}

TEST_F(HeavyIons, IsomerInOccupiedSlotStopsUnlessRadioactiveBeam) {
  int id = 601207;
  dcdion(id);
  const int isomer = 10000000 + 2705807; // Co-58 isomer 1, slot 7
  id = isomer;
  EXPECT_NE(stop_reason([&] { dcdion(id); }).find("STOP:IMHELP><0.OR.IHHELP><0"),
            std::string::npos);
  EXPECT_EQ(fheavy.icheav(7), 6);
  beamcm.lrdbea = true;
  id = isomer;
  EXPECT_EQ(stop_reason([&] { dcdion(id); }), "");
  EXPECT_EQ(id, -7);
  EXPECT_EQ(fheavy.icheav(7), 27);
  EXPECT_EQ(fheavy.ibheav(7), 58);
  EXPECT_EQ(fheavy.imheav(7), 1);
}

TEST_F(HeavyIons, UntabulatedNuclideAndBadIdpartStop) {
  int id = 5000007; // Z 50, A 0
  EXPECT_NE(stop_reason([&] { dcdion(id); }).find("EXMSAZ:KA0-KZ0"), std::string::npos);
  id = 10200400; // 4-He has no isomer
  EXPECT_NE(stop_reason([&] { dcdion(id); }).find("ISOMER NOT IN THE TABLES"), std::string::npos);
  EXPECT_NE(stop_reason([] { rstppr(3); }).find(" UNEXPECTED IDPART"), std::string::npos);
}

// The generic entry after setion: spin and parity of the nuclide tables (C-12 0+, N-15 1/2-,
// Na-32 3-), defaults by A and Z for nuclei the tables do not hold (Na-45, Na-46), the proton's
// life and discard flag, the full code as identity and the 4-He threshold scaled by mass.
struct LoadCase {
  int code;
  int spin2;
  int parity;
};

TEST_F(HeavyIons, SetionLoadsGenericEntry) {
  thrscm.pthrij(-6) = 0.4;
  paprop.ijdisc(1) = 1;
  for (const LoadCase& c :
       {LoadCase{601207, 0, 1}, LoadCase{701509, 1, -1}, LoadCase{1103211, 6, -1},
        LoadCase{1104511, 1, 0}, LoadCase{1104611, 0, 0}}) {
    SCOPED_TRACE(c.code);
    int id = c.code;
    dcdion(id);
    const int k = -id;
    setion(id);
    EXPECT_EQ(id, -2);
    EXPECT_EQ(paprop.am(-2), fheavy.amnhea(k));
    EXPECT_EQ(part.am(-2), fheavy.amnhea(k));
    EXPECT_EQ(part.ich(-2), fheavy.icheav(k));
    EXPECT_EQ(part.ibar(-2), fheavy.ibheav(k));
    EXPECT_EQ(paprop.amdisc(-2), 0.0);
    EXPECT_EQ(paprop.jspinp(-2), c.spin2);
    EXPECT_EQ(paprop.iparty(-2), c.parity);
    EXPECT_EQ(paprop.tmnlf(-2), paprop.tmnlf(1));
    EXPECT_EQ(part.tau(-2), part.tau(1));
    EXPECT_EQ(paprop.ijdisc(-2), 1);
    EXPECT_TRUE(paprop.lhadro(-2));
    EXPECT_EQ(paprop.iparid(-2), c.code);
    EXPECT_EQ(part.iptype(-2), c.code);
    const double am = paprop.am(-2);
    EXPECT_NEAR(thrscm.pthrij(-2) / am, 0.4 / paprop.am(-6), 1e-12);
    // Kinetic-energy and momentum thresholds describe the same ion.
    const double e = thrscm.ethrij(-2) + am;
    EXPECT_NEAR(e * e - am * am, thrscm.pthrij(-2) * thrscm.pthrij(-2), 1e-9);
  }
}

// setion keeps the table place of the last ground state it loaded.  Nuclides written straight
// into a slot (no dcdion to forget the place), each differing from the one before in one part
// (charge, mass number, isomer number, tables read or not, spin in the tables), get the spin and
// parity that setion gives them once dcdion has set up another slot, and not those before.
TEST_F(HeavyIons, SetionKeepsTheTablePlaceOfTheSameGroundStateOnly) {
  test::Saved<Isotop> saved_iso{isotop};
  struct Step {
    const char* what;
    int z, a, m;
    void (*tables)();
  };
  const Step steps[] = {
      {"Na-32", 11, 32, 0, nullptr},
      {"S-32: other charge", 16, 32, 0, nullptr},
      {"S-33: other mass number", 16, 33, 0, nullptr},
      {"Co-60", 27, 60, 0, nullptr},
      {"Co-60 isomer 1", 27, 60, 1, nullptr},
      {"Co-60 ground state again", 27, 60, 0, nullptr},
      {"N-15", 7, 15, 0, nullptr},
      {"N-15, tables not read", 7, 15, 0, [] { isotop.listrd = false; }},
      {"N-15, tables read", 7, 15, 0, [] { isotop.listrd = true; }},
      {"N-15, other spins of A = 15", 7, 15, 0,
       [] {
         for (int c = 1; c <= isotopdim::nzgvax; ++c) isotop.jspnuc(15, c) = 5;
       }},
  };
  int id = 601207;
  dcdion(id);
  const int k = -id;
  int other = 0;
  auto load = [&](const Step& s) {
    fheavy.icheav(k) = s.z;
    fheavy.ibheav(k) = s.a;
    fheavy.imheav(k) = s.m;
    int code = -k;
    setion(code);
    return std::pair{paprop.jspinp(-2), paprop.iparty(-2)};
  };
  std::pair<int, int> before{-99, -99};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.tables) s.tables();
    const std::pair<int, int> kept = load(s);
    int fresh = (other ^= 1) != 0 ? 601208 : 701508; // a new ion in slot 8
    dcdion(fresh);
    EXPECT_EQ(kept, load(s));
    EXPECT_NE(kept, before);
    before = kept;
  }
}

TEST_F(HeavyIons, SthvioRestoresTheAtomicMass) {
  int id = 801608;
  dcdion(id);
  setion(id);
  sthvio(id);
  EXPECT_EQ(id, -801630);
  EXPECT_EQ(fheavy.amnhea(30), fheavy.amnhea(8));
  EXPECT_NEAR(fheavy.amheav(30), fheavy.amheav(8), 1e-12);
  // The beam code with slot digits 30 puts the same ion back into slot 30 unchanged.
  fheavy.amheav(30) = -1.0;
  dcdion(id);
  EXPECT_EQ(id, -30);
  EXPECT_EQ(fheavy.amheav(30), -1.0);
}

// An ion sends out a delta ray: sthvio writes the generic ion into slot 30 under its full code,
// and when it comes off the stack dcdion splits the code and setion loads the slot again.  Between
// the round trips one thing changes each time (the ion, the masses the atomic mass is made from,
// the slot, the code): every round trip gives what the routines give on fresh records.
TEST_F(HeavyIons, EachRoundTripOfTheGenericIonFollowsItsChanges) {
  const test::Saved<Nucdat> saved_nd{nucdat};
  struct Step {
    const char* what;
    void (*change)();
  };
  const Step steps[] = {
      {"C-12 as loaded", [] {}},
      {"unchanged", [] {}},
      {"other nuclear mass", [] { paprop.am(-2) -= 1e-4; }},
      {"other charge", [] { paprop.ichrge(-2) = 5; }},
      {"other electron binding", [] { nucdat.elbnde(paprop.ichrge(-2)) *= 2; }},
      // Unbound: the atomic mass is made of the neutron and hydrogen masses.
      {"other mass number", [] { paprop.ibarch(-2) = 11; }},
      {"other neutron mass", [] { fheavy.amheav(1) += 1e-5; }},
      {"other hydrogen mass", [] { fheavy.amheav(2) += 1e-5; }},
      {"slot 30 taken by O-16",
       [] {
         int o = 801630;
         dcdion(o);
       }},
      {"N-14 loaded from slot 9",
       [] {
         int n = 701409;
         dcdion(n);
         setion(n);
       }},
      {"unchanged again", [] {}},
  };
  int id = 601207;
  dcdion(id);
  setion(id);
  double atomic_before = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    const int ia = paprop.ibarch(-2), iz = paprop.ichrge(-2);
    const double amn = paprop.am(-2);
    sthvio(id);
    EXPECT_EQ(id, -(100 * ia + 100000 * iz + 30));
    EXPECT_EQ(fheavy.ibheav(30), ia);
    EXPECT_EQ(fheavy.icheav(30), iz);
    EXPECT_EQ(fheavy.amnhea(30), amn);
    const double atomic = fheavy.amheav(30);
    EXPECT_EQ(atomic, amnama(amn, ia, iz));
    if (std::string(s.what).starts_with("other")) { EXPECT_NE(atomic, atomic_before); }
    atomic_before = atomic;
    // Split and loaded again: the same ion under slot 30.
    dcdion(id);
    EXPECT_EQ(id, -30);
    int ua = 0, uz = 0, um = 0;
    usrdci(-(100 * ia + 100000 * iz + 30), ua, uz, um);
    EXPECT_EQ(fheavy.ibheav(30), ua);
    EXPECT_EQ(fheavy.icheav(30), uz);
    setion(id);
    EXPECT_EQ(id, -2);
    EXPECT_EQ(paprop.ibarch(-2), ia);
    EXPECT_EQ(paprop.ichrge(-2), iz);
    EXPECT_EQ(paprop.am(-2), amn);
    EXPECT_EQ(part.iptype(-2), 100 * ia + 100000 * iz + 30);
  }
}

// dcdion splits each full code anew when it differs from the last one in any field.
TEST_F(HeavyIons, EachNewCodeIsSplitAnew) {
  const int codes[] = {601207, 601207, 601208, 601307, 701207, 601207, 2605609, -601207, 601207};
  for (int code : codes) {
    SCOPED_TRACE(code);
    int ua = 0, uz = 0, um = 0;
    usrdci(code, ua, uz, um);
    int id = code;
    dcdion(id);
    const int k = -id;
    EXPECT_EQ(k, std::abs(code) % 100);
    EXPECT_EQ(fheavy.ibheav(k), ua);
    EXPECT_EQ(fheavy.icheav(k), uz);
    EXPECT_EQ(fheavy.imheav(k), um);
  }
}

TEST_F(HeavyIons, MassConversionsOfUnboundAndSingleSpeciesNuclei) {
  EXPECT_DOUBLE_EQ(amaamn(1.0, 1, 1), 0.93827231);
  EXPECT_DOUBLE_EQ(amaamn(1.0, 3, 0), 3 * 0.93956563);
  // An atomic mass above its free constituents gives the free nucleon masses.
  EXPECT_DOUBLE_EQ(amaamn(10.0, 4, 2), 2 * 0.93827231 + 2 * 0.93956563);
  EXPECT_DOUBLE_EQ(amnama(10.0, 4, 2),
                   amnama(2 * 0.93827231 + 2 * 0.93956563, 4, 2)); // both unbound
}

TEST_F(HeavyIons, RstpprClearsScratchEntry) {
  part.ich(0) = 5;
  part.ibar(0) = 3;
  part.am(0) = 2.0;
  part.amdisc(0) = 1.0;
  part.iptype(0) = 7;
  const int k = part.kptoip(0);
  paprop.ichrge(k) = 4;
  paprop.ibarch(k) = 2;
  paprop.am(k) = 3.0;
  rstppr(0);
  EXPECT_EQ(part.ich(0), 0);
  EXPECT_EQ(part.ibar(0), 0);
  EXPECT_EQ(part.am(0), 0.0);
  EXPECT_EQ(part.amdisc(0), 0.0);
  EXPECT_EQ(part.iptype(0), 0);
  EXPECT_EQ(paprop.ichrge(k), 0);
  EXPECT_EQ(paprop.ibarch(k), 0);
  EXPECT_EQ(paprop.am(k), 0.0);
  EXPECT_EQ(paprop.tmnlf(k), part.tau(0));
  EXPECT_EQ(paprop.iparid(k), part.iptype(k));
}

} // namespace
} // namespace voran
