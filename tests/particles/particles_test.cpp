#include "particles/particles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "records/decayc.hpp"
#include "records/hamcin.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"

namespace voran {
namespace {

// Start-up state of the particle records: build-time tables plus the start-up derivation.
class Particles : public ::testing::Test {
protected:
  void SetUp() override {
    reset_particle_tables();
    derive_particle_properties();
  }
  void TearDown() override { reset_particle_tables(); }
};

// The transport list after start-up, as the particle codes define it.
struct TransportRow {
  int code;
  const char* name;
  int kp;
  double mass;
  int charge;
  int baryon;
  double life;
  int pdg;
  bool hadron;
  bool discarded;
  int family;
  int spin2;
  int parity;
};
constexpr TransportRow kTransport[] = {
    {-6, "4-HELIUM", -6, 3.72738025692891, 2, 4, 1e+18, 9999, true, false, -60, 0, 1},
    {-5, "3-HELIUM", -5, 2.80839223660482, 2, 3, 1e+18, 9999, true, false, -50, 1, 1},
    {-4, "TRITON", -4, 2.80892177415259, 1, 3, 1e+18, 9999, true, false, -40, 1, 1},
    {-3, "DEUTERON", -3, 1.87561339, 1, 2, 1e+18, 9999, true, false, -30, 2, 1},
    {-2, "HEAVYION", -2, 0.0, 0, 0, 1e+18, 9999, false, false, -20, 1, 0},
    {-1, "OPTIPHOT", -1, 0.0, 0, 0, 1e+18, 9999, false, false, 0, 2, -1},
    {0, "RAY", 0, 0.0, 0, 0, 0.0, 9999, false, false, 25, 1, 0},
    {1, "PROTON", 1, 0.93827231, 1, 1, 1e+18, 2212, true, false, 1, 1, 1},
    {2, "APROTON", 2, 0.93827231, -1, -1, 1e+18, -2212, true, false, 2, 1, -1},
    {3, "ELECTRON", 3, 0.00051099906, -1, 0, 1e+18, 11, false, false, 0, 1, 0},
    {4, "POSITRON", 4, 0.00051099906, 1, 0, 1e+18, -11, false, false, 0, 1, 0},
    {5, "NEUTRIE", 5, 0.0, 0, 0, 1e+18, 12, false, true, 0, 1, 0},
    {6, "ANEUTRIE", 6, 0.0, 0, 0, 1e+18, -12, false, true, 0, 1, 0},
    {7, "PHOTON", 7, 0.0, 0, 0, 1e+18, 22, false, false, 0, 2, -1},
    {8, "NEUTRON", 8, 0.93956563, 0, 1, 888.6, 2112, true, false, 1, 1, 1},
    {9, "ANEUTRON", 9, 0.93956563, 0, -1, 888.6, -2112, true, false, 2, 1, -1},
    {10, "MUON+", 10, 0.105658389, 1, 0, 2.19703e-06, -13, false, false, 0, 1, 0},
    {11, "MUON-", 11, 0.105658389, -1, 0, 2.19703e-06, 13, false, false, 0, 1, 0},
    {12, "KAONLONG", 12, 0.497671, 0, 0, 5.17e-08, 130, true, false, -4, 0, -1},
    {13, "PION+", 13, 0.13956995, 1, 0, 2.603e-08, 211, true, false, 3, 0, -1},
    {14, "PION-", 14, 0.13956995, -1, 0, 2.603e-08, -211, true, false, 3, 0, -1},
    {15, "KAON+", 15, 0.493646, 1, 0, 1.2371e-08, 321, true, false, 4, 0, -1},
    {16, "KAON-", 16, 0.493646, -1, 0, 1.2371e-08, -321, true, false, 5, 0, -1},
    {17, "LAMBDA", 17, 1.11563, 0, 1, 2.632e-10, 3122, true, false, 6, 1, 1},
    {18, "ALAMBDA", 18, 1.11563, 0, -1, 2.632e-10, -3122, true, false, 9, 1, -1},
    {19, "KAONSHRT", 19, 0.497671, 0, 0, 8.9220001e-11, 310, true, false, -4, 0, -1},
    {20, "SIGMA-", 20, 1.19743, -1, 1, 1.479e-10, 3112, true, false, 6, 1, 1},
    {21, "SIGMA+", 21, 1.18937, 1, 1, 7.99e-11, 3222, true, false, 6, 1, 1},
    {22, "SIGMAZER", 22, 1.19255, 0, 1, 7.4e-20, 3212, true, false, 6, 1, 1},
    {23, "PIZERO", 23, 0.1349764, 0, 0, 8.4e-17, 111, true, false, 3, 0, -1},
    {24, "KAONZERO", 24, 0.497671, 0, 0, 0.0, 311, true, false, 4, 0, -1},
    {25, "AKAONZER", 25, 0.497671, 0, 0, 0.0, -311, true, false, 5, 0, -1},
    {26, "RESERVED", 26, 0.1349764, 0, 0, 8.4e-17, 0, true, false, 3, 0, -1},
    {27, "NEUTRIM", 27, 0.0, 0, 0, 1e+18, 14, false, true, 0, 1, 0},
    {28, "ANEUTRIM", 28, 0.0, 0, 0, 1e+18, -14, false, true, 0, 1, 0},
    {29, "RESERVED", 29, 0.54745, 0, 0, 0.0, 0, true, false, 0, 0, -1},
    {30, "RESERVED", 30, 0.0, 0, 0, 0.0, 0, true, false, -1, 0, -1},
    {31, "ASIGMA-", 99, 1.18937, -1, -1, 7.99e-11, -3222, true, false, 9, 1, -1},
    {32, "ASIGMAZE", 100, 1.19255, 0, -1, 7.4e-20, -3212, true, false, 9, 1, -1},
    {33, "ASIGMA+", 101, 1.19743, 1, -1, 1.479e-10, -3112, true, false, 9, 1, -1},
    {34, "XSIZERO", 97, 1.3149, 0, 1, 2.9e-10, 3322, true, false, 7, 1, 1},
    {35, "AXSIZERO", 102, 1.3149, 0, -1, 2.9e-10, -3322, true, false, 10, 1, -1},
    {36, "XSI-", 98, 1.32132, -1, 1, 1.639e-10, 3312, true, false, 7, 1, 1},
    {37, "AXSI+", 103, 1.32132, 1, -1, 1.639e-10, -3312, true, false, 10, 1, -1},
    {38, "OMEGA-", 109, 1.67243, -1, 1, 8.22e-11, 3334, true, false, 8, 3, 1},
    {39, "AOMEGA+", 115, 1.67243, 1, -1, 8.22e-11, -3334, true, false, 11, 3, -1},
    {40, "WWLOWNEU", 8, 0.93956563, 0, 1, 888.6, 2112, false, false, 0, 1, 0},
    {41, "TAU+", 131, 1.777, 1, 0, 2.91e-13, -15, false, false, 0, 1, 0},
    {42, "TAU-", 132, 1.777, -1, 0, 2.91e-13, 15, false, false, 0, 1, 0},
    {43, "NEUTRIT", 133, 0.0, 0, 0, 1e+18, 16, false, true, 0, 1, 0},
    {44, "ANEUTRIT", 134, 0.0, 0, 0, 1e+18, -16, false, true, 0, 1, 0},
    {45, "D+", 117, 1.8693, 1, 0, 1.057e-12, 411, true, false, 12, 0, -1},
    {46, "D-", 118, 1.8693, -1, 0, 1.057e-12, -411, true, false, 13, 0, -1},
    {47, "D0", 116, 1.8646, 0, 0, 4.15e-13, 421, true, false, 12, 0, -1},
    {48, "D0BAR", 119, 1.8646, 0, 0, 4.15e-13, -421, true, false, 13, 0, -1},
    {49, "DS+", 120, 1.9683, 1, 0, 4.9e-13, 431, true, false, 14, 0, -1},
    {50, "DS-", 121, 1.9683, -1, 0, 4.9e-13, -431, true, false, 14, 0, -1},
    {51, "LAMBDAC+", 137, 2.2849, 1, 1, 2.06e-13, 4122, true, false, 15, 1, 1},
    {52, "XSIC+", 138, 2.4679, 1, 1, 4.42e-13, 4232, true, false, 16, 1, 1},
    {53, "XSIC0", 139, 2.471, 0, 1, 1.12e-13, 4132, true, false, 16, 1, 1},
    {54, "XSIPC+", 143, 2.5741, 1, 1, 5e-20, 4322, true, false, 17, 1, 1},
    {55, "XSIPC0", 144, 2.5788, 0, 1, 5e-20, 4312, true, false, 17, 1, 1},
    {56, "OMEGAC0", 145, 2.73, 0, 1, 6.4e-14, 4332, true, false, 18, 1, 1},
    {57, "ALAMBDC-", 149, 2.2849, -1, -1, 2.06e-13, -4122, true, false, 19, 1, -1},
    {58, "AXSIC-", 150, 2.4679, -1, -1, 4.42e-13, -4232, true, false, 20, 1, -1},
    {59, "AXSIC0", 151, 2.471, 0, -1, 1.12e-13, -4132, true, false, 20, 1, -1},
    {60, "AXSIPC-", 155, 2.5741, -1, -1, 5e-20, -4322, true, false, 21, 1, -1},
    {61, "AXSIPC0", 156, 2.5788, 0, -1, 5e-20, -4312, true, false, 21, 1, -1},
    {62, "AOMEGAC0", 157, 2.73, 0, -1, 6.4e-14, -4332, true, false, 22, 1, -1},
    {63, "RESERVED", 0, 0.0, 0, 0, 0.0, 9999, false, false, 0, 1, 0},
    {64, "RESERVED", 0, 0.0, 0, 0, 0.0, 9999, false, false, 0, 1, 0},
};

TEST_F(Particles, TransportListAfterStartUp) {
  ASSERT_EQ(std::size(kTransport), 71u);
  for (const TransportRow& r : kTransport) {
    SCOPED_TRACE("particle code " + std::to_string(r.code));
    EXPECT_EQ(chpprp.prname(r.code), r.name);
    EXPECT_EQ(part.iptokp(r.code), r.kp);
    EXPECT_EQ(paprop.am(r.code), r.mass);
    EXPECT_EQ(paprop.ichrge(r.code), r.charge);
    EXPECT_EQ(paprop.ibarch(r.code), r.baryon);
    EXPECT_EQ(paprop.tmnlf(r.code), r.life);
    EXPECT_EQ(mpdgha(part.iptokp(r.code)), r.pdg);
    EXPECT_EQ(paprop.lhadro(r.code), r.hadron);
    EXPECT_EQ(paprop.ijdisc(r.code), r.discarded ? 1 : 0);
    EXPECT_EQ(part.iptype(r.code), r.family);
    EXPECT_EQ(paprop.iparid(r.code), r.family);
    EXPECT_EQ(paprop.jspinp(r.code), r.spin2);
    EXPECT_EQ(paprop.iparty(r.code), r.parity);
    EXPECT_EQ(part.idcflg(r.code), 1);
    // A code with a hadron-table entry is that entry's particle code (40 shares the neutron's).
    if (r.kp != 0 && r.code != 40) { EXPECT_EQ(part.kptoip(r.kp), r.code); }
  }
}

// Entries of the hadron table whose build-time values are fixed.
struct TellingRow {
  int j;
  const char* name;
  double mass;
  double width;
  double life;
  int charge;
  int baryon;
  int isosym;
  int ichcon;
  int k1;
  int k2;
  int code;
  int resonance;
  int pdg;
};
constexpr TellingRow kTelling[] = {
    {1, "P", 0.93827231, 0.0, 1e+18, 1, 1, 8, 2, 1, 1, 1, 1, 2212},
    {8, "NEU", 0.93956563, 0.0, 888.6, 0, 1, 1, 9, 8, 8, 8, 8, 2112},
    {23, "PI0", 0.1349764, 0.0, 8.4e-17, 0, 0, 23, 23, 44, 45, 23, 23, 111},
    {26, "BLANK", 0.1349764, 0.0, 8.4e-17, 0, 0, 23, 23, 44, 45, 26, 26, 0},
    {29, "BLANK", 0.54745, 1.2e-06, 0.0, 0, 0, 31, 31, 46, 53, 29, 29, 0},
    {31, "ETA550", 0.54745, 1.2e-06, 0.0, 0, 0, 31, 31, 46, 53, 0, 31, 221},
    {33, "RHO077", 0.7699, 0.1512, 0.0, 0, 0, 33, 33, 56, 61, 0, 33, 113},
    {53, "DE++12", 1.232, 0.115, 0.0, 2, 1, 56, 67, 153, 153, 0, 53, 2224},
    {61, "N*+14", 1.44, 0.2, 0.0, 1, 1, 62, 0, 181, 186, 0, 61, 99999},
    {95, "ETA*", 0.95777, 0.000201, 0.0, 0, 0, 0, 95, 344, 350, 0, 0, 331},
    {116, "D0", 1.8646, 0.0, 4.15e-13, 0, 0, 117, 119, 395, 455, 47, 0, 421},
    {130, "JPSI", 3.09693, 6.8e-05, 0.0, 0, 0, 130, 130, 671, 673, 0, 0, 443},
    {137, "LAMDC+", 2.2849, 0.0, 2.06e-13, 1, 1, 137, 149, 752, 767, 51, 0, 4122},
    {184, "AN*-14", 1.44, 0.25, 0.0, -1, -1, 185, 208, 863, 869, 0, 0, -12212},
    {208, "N*+14", 1.44, 0.25, 0.0, 1, 1, 209, 184, 914, 920, 0, 0, 12212},
    {223, "N+1535", 1.535, 0.2, 0.0, 1, 1, 224, 225, 961, 967, 0, 0, 22212},
    {227, "BLANK", 0.0, 0.0, 0.0, 0, 0, 0, 0, 989, 989, 0, 0, 99999},
    {247, "B0", 5.2787, 0.0, 1.29089e-11, 0, 0, 0, 248, 1112, 1147, 0, 0, 511},
    {274, "eta_t", 320.0, 0.0, 0.0, 0, 0, 0, 274, 1464, 1464, 0, 0, 661},
    {391, "BLANK", 0.0, 0.0, 0.0, 0, 0, 0, 0, 1680, 1680, 0, 0, 1},
    {403, "BLANK", 0.0, 0.0, 0.0, 0, 0, 0, 0, 1692, 1692, 0, 0, 21},
    {408, "RNDFLV", 0.0, 0.0, 0.0, 0, 0, 0, 409, 1697, 1697, 0, 0, 82},
    {410, "BLANK", 0.0, 0.0, 0.0, 0, 0, 0, 0, 1699, 1699, 0, 0, 99999},
};

TEST_F(Particles, TellingRowsOfTheHadronTable) {
  for (const TellingRow& r : kTelling) {
    SCOPED_TRACE("hadron-table index " + std::to_string(r.j));
    EXPECT_EQ(chpart.aname(r.j), r.name);
    EXPECT_EQ(part.am(r.j), r.mass);
    EXPECT_EQ(part.ga(r.j), r.width);
    EXPECT_EQ(part.tau(r.j), r.life);
    EXPECT_EQ(part.ich(r.j), r.charge);
    EXPECT_EQ(part.ibar(r.j), r.baryon);
    EXPECT_EQ(part.isosym(r.j), r.isosym);
    EXPECT_EQ(part.ichcon(r.j), r.ichcon);
    EXPECT_EQ(part.k1(r.j), r.k1);
    EXPECT_EQ(part.k2(r.j), r.k2);
    EXPECT_EQ(part.kptoip(r.j), r.code);
    EXPECT_EQ(part.kptoia(r.j), r.resonance);
    EXPECT_EQ(hamcin.khmcin(r.j), r.pdg);
  }
}

constexpr const char* kNames[] = {
    "4-HE",    "3-HE",   "3-H",    "2-H",    "BLANK",  "OPTPHO", "BLANK",  "P",      "AP",
    "E-",      "E+",     "NUEE",   "ANUEE",  "GAM",    "NEU",    "ANEU",   "MUE+",   "MUE-",
    "K0L",     "PI+",    "PI-",    "K+",     "K-",     "LAM",    "ALAM",   "K0S",    "SIGM-",
    "SIGM+",   "SIGM0",  "PI0",    "K0",     "AK0",    "BLANK",  "NUEM",   "ANUEM",  "BLANK",
    "BLANK",   "ETA550", "RHO+77", "RHO077", "RHO-77", "OM0783", "K*+892", "K*0892", "K*-892",
    "AK*089",  "KA+125", "KA0125", "KA-125", "AKA012", "K*+142", "K*0142", "K*-142", "AK*014",
    "S+1385",  "S01385", "S-1385", "L01820", "L02030", "DE++12", "DEL+12", "DEL012", "DEL-12",
    "D*++16",  "DE*+16", "DE*016", "DE*-16", "N*+14",  "N*014",  "N*+15",  "N*015",  "N*+18",
    "N*018",   "AD--12", "ADE-12", "ADE012", "ADE+12", "AD--16", "AD*-16", "AD*016", "AD*+16",
    "AN*-15",  "AN*015", "DE*=24", "RPI+49", "RPI049", "RPI-49", "PIN++",  "PIN+0",  "PIN+-",
    "PIN-0",   "PPPI",   "PNPI",   "APPPI",  "APNPI",  "K+PPI",  "K-PPI",  "K+NPI",  "K-NPI",
    "S+1820",  "S-2030", "ETA*",   "PHI",    "XSI0",   "XSI-",   "ASIG-",  "ASIG0",  "ASIG+",
    "AXSI0",   "AXSI+",  "SIG*+",  "SIG*0",  "SIG*-",  "XSI*0",  "XSI*-",  "OMEGA-", "ASIG*-",
    "ASIG*0",  "ASIG*+", "AXSI*0", "AXSI*+", "OMEGA+", "D0",     "D+",     "D-",     "AD0",
    "DS+",     "DS-",    "ETAC",   "D*0",    "D*+",    "D*-",    "AD*0",   "DS*+",   "DS*-",
    "PSI",     "JPSI",   "TAU+",   "TAU-",   "NUET",   "ANUET",  "NUEM",   "ANUEM",  "LAMDC+",
    "XSIC+",   "XSIC0",  "SIGC++", "SIGMC+", "SIGMC0", "XSIpC+", "XSIpC0", "OMEGC0", "XU++",
    "XD+",     "XS+",    "ALAMC-", "AXSIC-", "AXSIC0", "ASGC--", "ASIGC-", "ASIGC0", "AXIpC-",
    "AXIpC0",  "AOMEC0", "AXU--",  "AXD-",   "AXS",    "SGC*++", "SIGC*+", "SIGC*0", "S*+",
    "S*0",     "T*0",    "XU*++",  "XD*+",   "XS*+",   "TETA++", "ASC*--", "ASGC*-", "ASGC*0",
    "AS*-",    "AS*0",   "AT*0",   "AXU*--", "AXD*-",  "AXS*-",  "ATET--", "RO",     "R+",
    "R-",      "AN*-14", "AN*014", "PI+130", "PI0130", "PI-130", "F01300", "K*+146", "K*-146",
    "K*0146",  "AK0146", "L01600", "AL0160", "S+1660", "S01660", "S-1660", "AS-166", "AS0166",
    "AS+166",  "X01950", "X-1950", "AX0195", "AX+195", "OM-225", "AOM+22", "N*+14",  "N*014",
    "RH01450", "L01520", "AL1520", "PI+750", "PI0750", "PI-750", "A1+126", "A10126", "A1-126",
    "N*+168",  "N*0168", "AN-168", "AN0168", "N+1535", "N01535", "AN-153", "AN0153", "BLANK",
    "BLANK",   "BLANK",  "BLANK",  "a_20",   "a_2+",   "a_2-",   "f_2",    "K*_20",  "AK*_20",
    "K*_2+",   "K*_2-",  "fp_2",   "D*_2+",  "D*_2-",  "D*_20",  "AD*_20", "D*_2s+", "D*_2s-",
    "chi_2c",  "B0",     "AB0",    "B*0",    "AB*0",   "B*_20",  "AB*_20", "B+",     "B-",
    "B*+",     "B*-",    "B*_2+",  "B*_2-",  "B_s0",   "AB_s0",  "B*_s0",  "AB*_s0", "B*_2s0",
    "AB*2s0",  "B_c+",   "B_c-",   "B*_c+",  "B*_c-",  "B*_2c+", "B*_2c-", "eta_b",  "Upsilo",
    "chi_2b",  "eta_t",  "Theta",  "chi_2t", "f_1",    "BLANK",  "BLANK",  "BLANK",  "Sigmb-",
    "ASigb+",  "Sig*b-", "ASi*b+", "Lambb0", "ALamb0", "Xi_b-",  "AXi_b+", "Sigmb0", "ASigb0",
    "Sig*b0",  "ASi*b0", "Sigmb+", "ASigb-", "Sig*b+", "ASi*b-", "Xi_b0",  "AXi_b0", "Xip_b-",
    "AXipb+",  "Xi*_b-", "AXi*b+", "Xip_b0", "AXipb0", "Xi*_b0", "AXi*b0", "Omegb-", "AOmeb+",
    "Ome*b-",  "AOm*b+", "a_00",   "b_10",   "a_0+",   "a_0-",   "b_1+",   "b_1-",   "f_0",
    "h_1",     "K*_00",  "AK*_00", "K*_0+",  "K*_0-",  "fp_0",   "hp_1",   "D*_0+",  "D*_0-",
    "D_1+",    "D_1-",   "D*_00",  "AD*_00", "D_10",   "AD_10",  "D*_0s+", "D*_0s-", "D_1s+",
    "D_1s-",   "chi_0c", "h_1c",   "B*_00",  "AB*_00", "B_10",   "AB_10",  "B*_0+",  "B*_0-",
    "B_1+",    "B_1-",   "B*_0s0", "AB*0s0", "B_1s0",  "AB_1s0", "B*_0c+", "B*_0c-", "B_1c+",
    "B_1c-",   "chi_0b", "h_1b",   "chi_0t", "h_1t",   "K*_10",  "AK*_10", "K*_1+",  "K*_1-",
    "fp_1",    "D*_1+",  "D*_1-",  "D*_10",  "AD*_10", "D*_1s+", "D*_1s-", "BLANK",  "B*_10",
    "AB*_10",  "B*_1+",  "B*_1-",  "B*_1s0", "AB*1s0", "chi_1b", "chi_1t", "BLANK",  "BLANK",
    "BLANK",   "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",
    "BLANK",   "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",
    "BLANK",   "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",
    "RNDFLV",  "ARNDFL", "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",
    "BLANK",   "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",
    "BLANK",   "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",
    "BLANK",   "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",
    "BLANK",   "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",  "BLANK",
};

TEST_F(Particles, NamesOfTheHadronTable) {
  ASSERT_EQ(std::size(kNames), 457u);
  for (int j = -6; j <= 450; ++j) EXPECT_EQ(chpart.aname(j), kNames[j + 6]) << "index " << j;
}

TEST_F(Particles, GeneralisedParticlesAndScoringDefaults) {
  const struct {
    int code;
    const char* name;
  } cases[] = {{201, "ALL-PART"}, {207, "NUC&PI+-"}, {213, "E+&E-"}, {226, "C-(A)BAR"},
               {233, "Z-MOMENT"}, {244, "RES-NIEL"}, {245, "BLANK"}, {248, "BLANK"},
               {249, "HEHAD-EQ"}, {250, "THNEU-EQ"}, {251, "BLANK"}, {260, "BLANK"}};
  for (const auto& c : cases) EXPECT_EQ(chpprp.gnname(c.code - 200), c.name) << c.code;
  EXPECT_EQ(chpprp.gnname(45).view(), "BLANK   "); // blank-padded to eight characters
  const int score[12] = {201, 210, 208, 211, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(paprop.iscore(i), score[i - 1]);
}

TEST_F(Particles, CodeMapsBetweenTablesAndResonanceModel) {
  for (int j = -6; j <= 94; ++j) {
    EXPECT_EQ(part.kptoia(j), j);
    EXPECT_EQ(part.iatokp(j), j);
  }
  for (int j = 95; j <= 450; ++j) EXPECT_EQ(part.kptoia(j), 0) << j;
  for (int i = 95; i <= 120; ++i) EXPECT_EQ(part.iatokp(i), 0) << i;
  for (int j = -6; j <= 30; ++j) EXPECT_EQ(part.kptoip(j), j) << j;
  // Every code with an entry maps back, except the low-energy neutron sharing the neutron's.
  int mapped = 0;
  for (int j = 31; j <= 450; ++j) {
    const int k = part.kptoip(j);
    if (k == 0) continue;
    ++mapped;
    EXPECT_EQ(part.iptokp(k), j) << j;
  }
  EXPECT_EQ(mapped, 31); // codes 31..62 less 40
  EXPECT_EQ(part.iptokp(40), 8);
  EXPECT_EQ(part.iptokp(63), 0);
  EXPECT_EQ(part.iptokp(64), 0);
}

TEST_F(Particles, StartUpDerivedQuantities) {
  const double me = part.am(3);
  const double mp = part.am(1);
  EXPECT_EQ(paprop.amdisc(4), 2.0 * me);     // positron
  EXPECT_EQ(paprop.amdisc(2), 2.0 * mp);     // antiproton: mass plus proton mass
  EXPECT_EQ(paprop.amdisc(1), 0.0);          // proton
  EXPECT_EQ(paprop.amdisc(8), 0.0);          // neutron
  EXPECT_EQ(paprop.amdisc(3), 0.0);          // electron
  EXPECT_EQ(paprop.amdisc(13), part.am(13)); // a meson releases its mass
  EXPECT_EQ(paprop.amdisc(10), part.am(10) + me);
  EXPECT_EQ(paprop.amdisc(11), part.am(11) - me);
  EXPECT_EQ(paprop.amdisc(41), part.am(131) + me); // tau+
  EXPECT_EQ(paprop.amdisc(42), part.am(132) - me); // tau-
  EXPECT_EQ(paprop.amdisc(17), part.am(17) - mp);  // a hyperon keeps its mass excess
  for (int k = -6; k <= -1; ++k) EXPECT_EQ(paprop.amdisc(k), 0.0) << k;
  // The low-energy neutron shows the neutron; codes without an entry show nothing.
  EXPECT_EQ(paprop.am(40), paprop.am(8));
  EXPECT_EQ(paprop.tmnlf(40), 888.6);
  for (int k : {63, 64}) {
    EXPECT_EQ(paprop.am(k), 0.0);
    EXPECT_EQ(paprop.ichrge(k), 0);
    EXPECT_EQ(paprop.tmnlf(k), 0.0);
    EXPECT_EQ(mpdgha(part.iptokp(k)), 9999);
  }
}

TEST_F(Particles, PdgCodeLookup) {
  const struct {
    int pdg;
    int j;
  } cases[] = {{2212, 1},    {14, 27},      {3224, 48}, {0, 26},   {99999, 61}, {9999, 410},
               {12212, 208}, {-12212, 184}, {443, 130}, {21, 403}, {-82, 409},  {123456, 410}};
  for (const auto& c : cases) EXPECT_EQ(mcihad(c.pdg), c.j) << c.pdg;
  for (int j = -6; j <= 0; ++j) EXPECT_EQ(mpdgha(j), 9999);
  const int quarks[] = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(mpdgha(391 + i), quarks[i]);
  EXPECT_EQ(mpdgha(404), 23);
  EXPECT_EQ(mpdgha(405), 24);
  EXPECT_EQ(mpdgha(406), -24);
  EXPECT_EQ(mpdgha(407), 25);
  EXPECT_EQ(mpdgha(410), 99999);
  // The search returns the first holder of a code, never a later duplicate.
  for (int j = 1; j <= 410; ++j) {
    const int found = mcihad(mpdgha(j));
    EXPECT_LE(found, j);
    EXPECT_EQ(mpdgha(found), mpdgha(j));
  }
}

TEST_F(Particles, SpinParityQuery) {
  const struct {
    int kp, spin2, parity, baryon, charge;
  } cases[] = {{1, 1, 1, 1, 1},    {-6, 0, 1, 4, 2},   {31, -1, 0, 0, 0},  {0, -1, 0, 0, 0},
               {451, -1, 0, 0, 0}, {-7, -1, 0, 0, 0},  {109, 3, 1, 1, -1}, // Omega-, code 38
               {208, -1, 0, 1, 1}, {2, 1, -1, -1, -1}, {13, 0, -1, 0, 1},  {7, 2, -1, 0, 0}};
  for (const auto& c : cases) {
    int s = 99, p = 99, b = 99, q = 99;
    spnprt(c.kp, s, p, b, q);
    EXPECT_EQ(s, c.spin2) << c.kp;
    EXPECT_EQ(p, c.parity) << c.kp;
    EXPECT_EQ(b, c.baryon) << c.kp;
    EXPECT_EQ(q, c.charge) << c.kp;
  }
}

// Unpacks the up to six daughters of channel c.
std::vector<int> daughters(int c) {
  std::vector<int> d;
  for (int w = 1; w <= 3; ++w) {
    const int word = decayc.nzk(c, w);
    for (int x : {word % 1000, word / 1000})
      if (x != 0) d.push_back(x);
  }
  return d;
}

TEST_F(Particles, NamedDecayChannels) {
  const struct {
    int c;
    const char* name;
    double wt;
    int w1, w2, w3;
  } cases[] = {
      {1, "P", 1.0, 1, 0, 0},
      {12, "3PI0", 0.21, 23, 23, 23},
      {13, "PI+-0", 0.12, 13, 14, 23},
      {30, "PPI-", 0.64, 1, 14, 0},
      {31, "NPI0", 0.36, 8, 23, 0},
      {44, "GAGA", 0.99, 7, 7, 0},
      {45, "GAE+E-", 0.01, 7, 4, 3},
      {397, "E+NUAP", 0.002, 14004, 5, 25},
      {449, "K-PPPP", 0.024, 14016, 23013, 13},
      {914, "N*PPI0", 0.22, 1, 23, 0},
      {915, "N*NPI+", 0.44, 8, 13, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("channel " + std::to_string(c.c));
    EXPECT_EQ(dcycch.zkname(c.c), c.name);
    EXPECT_EQ(decayc.wt(c.c), c.wt);
    EXPECT_EQ(decayc.nzk(c.c, 1), c.w1);
    EXPECT_EQ(decayc.nzk(c.c, 2), c.w2);
    EXPECT_EQ(decayc.nzk(c.c, 3), c.w3);
  }
  EXPECT_EQ(dcycch.zkname(14), "PIMUNU");
  EXPECT_EQ(dcycch.zkname(15), "PIE-NU");
  EXPECT_EQ(decayc.wt(14), 0.27);
  EXPECT_EQ(decayc.wt(15), 0.40);
  // Running sums of the ranges, as the weight check makes them cumulative.
  const double k0l[] = {0.21, 0.33, 0.60, 1.0};
  double run = 0.0;
  for (int c = 12; c <= 15; ++c) EXPECT_NEAR(run += decayc.wt(c), k0l[c - 12], 1e-15) << c;
  EXPECT_NEAR(decayc.wt(44), 0.99, 0.0);
  EXPECT_NEAR(decayc.wt(44) + decayc.wt(45), 1.0, 1e-15);
  const char* n1440[] = {"N*PPI0", "N*NPI+", "N*P2P0", "N*PP+-", "N*D+P0", "N*D0P+", "ND++P-"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dcycch.zkname(914 + i), n1440[i]);
  // Packed daughters of the D0 channels unpack, word by word and first daughter first, to
  // the positron, pi-, nu_e, anti-K0 and to K- pi- pi+ pi0 pi+.
  EXPECT_EQ(daughters(397), (std::vector<int>{4, 14, 5, 25}));
  EXPECT_EQ(daughters(449), (std::vector<int>{16, 14, 13, 23, 13}));
}

TEST_F(Particles, ChannelOwnership) {
  auto owner_count = [](int c) {
    int n = 0;
    for (int j = -6; j <= 450; ++j)
      if (part.k1(j) != 0 && part.k2(j) != 0 && part.k1(j) <= c && c <= part.k2(j)) ++n;
    return n;
  };
  for (int c : {-2, -1, 32, 33, 36, 37, 1740, 1900, 2000}) EXPECT_EQ(owner_count(c), 0) << c;
  EXPECT_EQ(decayc.wt(32), 0.0);
  EXPECT_EQ(decayc.wt(37), 0.0);
  // Every other channel from -6 to 1739 has an owner; only the shared ranges have two.
  for (int c = -6; c <= 1739; ++c) {
    if (c == -2 || c == -1 || c == 0 || c == 32 || c == 33 || c == 36 || c == 37) continue;
    const int n = owner_count(c);
    if ((c >= 44 && c <= 53))
      EXPECT_EQ(n, 2) << c;
    else
      EXPECT_EQ(n, 1) << c;
  }
  // The resonance model copies the channels up to the last one of entry 94.
  EXPECT_EQ(part.k2(94), 320);
  EXPECT_EQ(part.k1(411), 1700);
  EXPECT_EQ(part.k2(450), 1739);
}

TEST_F(Particles, DecayTableIsConsistent) {
  for (int j = -6; j <= 450; ++j) {
    SCOPED_TRACE("hadron-table index " + std::to_string(j));
    const int c1 = part.k1(j), c2 = part.k2(j);
    ASSERT_LE(c1, c2);
    double sum = 0.0;
    for (int c = c1; c <= c2; ++c) {
      ASSERT_GE(decayc.wt(c), 0.0);
      sum += decayc.wt(c);
    }
    EXPECT_LE(std::fabs(sum - 1.0), 2e-15);
    if (part.ga(j) == 0.0 && part.tau(j) >= 1e18 && j > 0) {
      // A stable particle owns one channel naming itself.
      EXPECT_EQ(c1, c2);
      EXPECT_EQ(decayc.nzk(c1, 1), j);
    }
    for (int c = c1; c <= c2; ++c) {
      const std::vector<int> d = daughters(c);
      if (d.size() == 1 && d[0] == j) continue;
      if (j <= 0) continue;
      int q = 0, b = 0;
      for (int x : d) {
        ASSERT_GE(x, 1);
        ASSERT_LE(x, 450);
        q += part.ich(x);
        b += part.ibar(x);
      }
      EXPECT_EQ(q, part.ich(j)) << "charge of channel " << c;
      EXPECT_EQ(b, part.ibar(j)) << "baryon number of channel " << c;
    }
  }
  // The resonance model reads its channels (up to 320) and those of N(1440), N(1535) and the
  // eta one daughter per word, at most three, all within its index range.
  auto single_words = [](int c) {
    for (int w = 1; w <= 3; ++w) {
      const int word = decayc.nzk(c, w);
      if (word < -6 || word > 450) return false;
    }
    return true;
  };
  for (int c = -6; c <= 320; ++c) {
    EXPECT_TRUE(single_words(c)) << c;
    for (int w = 1; w <= 3; ++w) EXPECT_LE(decayc.nzk(c, w), 94) << c;
  }
  for (int j : {31, 208, 209, 223, 224})
    for (int c = part.k1(j); c <= part.k2(j); ++c) EXPECT_TRUE(single_words(c)) << c;
}

TEST_F(Particles, AntiparticlesAndMirrorsArePaired) {
  for (int j = -6; j <= 450; ++j) {
    const int a = part.ichcon(j);
    if (a != 0 && j != 26 && j != 29) {
      EXPECT_EQ(part.ichcon(a), j) << j;
      EXPECT_EQ(part.ich(a), -part.ich(j)) << j;
      EXPECT_EQ(part.ibar(a), -part.ibar(j)) << j;
      EXPECT_EQ(part.am(a), part.am(j)) << j;
    }
    const int m = part.isosym(j);
    if (m != 0 && j != 26 && j != 29) {
      EXPECT_EQ(part.isosym(m), j) << j;
      EXPECT_EQ(part.ibar(m), part.ibar(j)) << j;
    }
  }
  EXPECT_EQ(part.isosym(12), 0);
  EXPECT_EQ(part.isosym(19), 0);
  EXPECT_EQ(part.isosym(15), 24);
  EXPECT_EQ(part.ichcon(20), 101);
}

TEST_F(Particles, ResetRestoresBuildTimeValues) {
  decayc.wt(12) = 0.5;
  part.am(0) = 7.0;
  chpart.aname(0) = "SCRATCH";
  paprop.ijdisc(5) = 0;
  hamcin.khmcin(1) = 1;
  reset_particle_tables();
  EXPECT_EQ(decayc.wt(12), 0.21);
  EXPECT_EQ(part.am(0), 0.0);
  EXPECT_EQ(chpart.aname(0), "BLANK");
  EXPECT_EQ(paprop.ijdisc(5), 1);
  EXPECT_EQ(hamcin.khmcin(1), 2212);
  EXPECT_EQ(mcihad(2212), 1);
  // Build time leaves the start-up values unset.
  EXPECT_EQ(paprop.am(1), 0.0);
  EXPECT_EQ(part.amdisc(2), 0.0);
}

} // namespace
} // namespace voran
