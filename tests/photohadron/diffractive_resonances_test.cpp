// Low-mass diffractive states and their decays: decay angles against the polarisation
// densities, Dalitz-plot projections against three-body phase space, four-momentum and charge
// closed in every decay of an event-record entry, the no-op and error cases of the decay
// routine, resonance or continuum for a low diffractive mass, and the vector-meson choice of a
// photon side.
#include <cmath>
#include <functional>
#include <vector>

#include "photohadron/cross_sections.hpp"
#include "photohadron/diffraction.hpp"
#include "photohadron/partons.hpp"
#include "photohadron_support.hpp"
#include "records/po3dcy.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

using DiffractiveResonanceTest = PhotohadronTest;

constexpr double kChi19 = 43.8; // 0.1 % upper tail, 19 degrees of freedom

// Chi-square of cosines in 20 bins against a density in the cosine.
double cos_chi2(const std::vector<double>& cs, const std::function<double(double)>& dens) {
  std::vector<double> counts(20, 0), weights(20);
  for (int b = 0; b < 20; ++b) {
    double w = 0; // Simpson over the bin
    const double a = -1 + 0.1 * b, h = 0.1;
    w = (dens(a) + 4 * dens(a + h / 2) + dens(a + h)) * h / 6;
    weights[b] = w;
  }
  for (double c : cs) counts[std::clamp(int((c + 1) * 10), 0, 19)] += 1;
  return chi2(counts, weights);
}

const std::function<double(double)> kPolar[3] = {
    [](double) { return 1.0; }, [](double c) { return 1 - c * c; }, [](double c) { return c * c; }};

TEST_F(DiffractiveResonanceTest, TwoBodyDecayAnglesFollowThePolarisationDensities) {
  for (int isp = 0; isp <= 2; ++isp) {
    std::vector<double> cs;
    for (int i = 0; i < 20000; ++i) {
      wkt_sdecy2(0.77, 0.1396, 0.135, isp);
      const auto& d = po3dcy;
      cs.push_back(d.cod(1));
      // Back to back, on shell, energies summing to the mass.
      ASSERT_NEAR(d.ecm(1) + d.ecm(2), 0.77, 1e-12);
      ASSERT_NEAR(d.ecm(1) * d.ecm(1) - d.pcm(1) * d.pcm(1), 0.1396 * 0.1396, 1e-12);
      ASSERT_NEAR(d.ecm(2) * d.ecm(2) - d.pcm(2) * d.pcm(2), 0.135 * 0.135, 1e-12);
      ASSERT_EQ(d.cod(2), -d.cod(1));
      ASSERT_NEAR(d.cof(1) * d.cof(1) + d.sif(1) * d.sif(1), 1.0, 1e-12);
    }
    EXPECT_LT(cos_chi2(cs, kPolar[isp]), kChi19) << isp;
  }
}

TEST_F(DiffractiveResonanceTest, DecaysBelowThresholdOrWithUnknownPolarisationStop) {
  poinou.lpri = 5;
  struct Case {
    std::function<void()> call;
    const char* msg;
  };
  const Case table[] = {
      {[] { wkt_sdecy2(0.2, 0.1396, 0.1396, 0); }, "WKT_SDECY2:ERROR:too small mass"},
      {[] { wkt_sdecy2(0.77, 0.1396, 0.1396, 3); }, "WKT_SDECY2:ERROR: invalid polarization"},
      {[] { wkt_sdecy3(0.78, 0.1396, 0.1396, 0.135, -1); },
       "WKT_SDECY3:ERROR: invalid polarization"},
  };
  for (const Case& c : table) {
    bool fatal = false;
    auto out = printed(c.call, &fatal);
    EXPECT_TRUE(fatal) << c.msg;
    EXPECT_EQ(count_containing(out, c.msg), 1) << c.msg;
  }
}

// Product k's momentum vector from po3dcy.
std::array<double, 3> momentum(int k) {
  const auto& d = po3dcy;
  const double s = std::sqrt(std::max(0.0, 1 - d.cod(k) * d.cod(k)));
  return {d.pcm(k) * s * d.cof(k), d.pcm(k) * s * d.sif(k), d.pcm(k) * d.cod(k)};
}

TEST_F(DiffractiveResonanceTest, ThreeBodyDecayFillsTheDalitzPlotUniformly) {
  struct Case {
    double m, m1, m2, m3;
  };
  const Case table[] = {
      {0.782, 0.1396, 0.1396, 0.135}, {1.5, 0.938, 0.1396, 0.135}, {3.0, 0.5, 0.5, 0.5}};
  for (const Case& c : table) {
    const double m2 = c.m * c.m;
    // Projections of a flat Dalitz plot: the density in s23 (s12) is the length of the s12
    // (s23) range, lambda^1/2 lambda^1/2 / s.
    auto rho = [](double s, double a2, double b2, double c2, double d2) {
      return wkt_xlam(s, a2, b2) * wkt_xlam(s, c2, d2) / s;
    };
    const double lo23 = std::pow(c.m2 + c.m3, 2), hi23 = std::pow(c.m - c.m1, 2);
    const double lo12 = std::pow(c.m1 + c.m2, 2), hi12 = std::pow(c.m - c.m3, 2);
    std::vector<double> n23(20, 0), w23(20), n12(20, 0), w12(20), cs;
    for (int b = 0; b < 20; ++b) {
      const double h23 = (hi23 - lo23) / 20, h12 = (hi12 - lo12) / 20;
      for (int j = 0; j < 50; ++j) {
        w23[b] += rho(lo23 + h23 * (b + (j + 0.5) / 50), m2, c.m1 * c.m1, c.m2 * c.m2, c.m3 * c.m3);
        w12[b] += rho(lo12 + h12 * (b + (j + 0.5) / 50), m2, c.m3 * c.m3, c.m1 * c.m1, c.m2 * c.m2);
      }
    }
    for (int i = 0; i < 20000; ++i) {
      wkt_sdecy3(c.m, c.m1, c.m2, c.m3, 0);
      const auto& d = po3dcy;
      const auto p1 = momentum(1), p2 = momentum(2), p3 = momentum(3);
      for (int x = 0; x < 3; ++x) ASSERT_NEAR(p1[x] + p2[x] + p3[x], 0.0, 1e-9) << c.m;
      ASSERT_NEAR(d.ecm(1) + d.ecm(2) + d.ecm(3), c.m, 1e-9);
      const double ms[3] = {c.m1, c.m2, c.m3};
      for (int k = 1; k <= 3; ++k)
        ASSERT_NEAR(d.ecm(k) * d.ecm(k) - d.pcm(k) * d.pcm(k), ms[k - 1] * ms[k - 1], 1e-9);
      const double s23 = m2 + c.m1 * c.m1 - 2 * c.m * d.ecm(1);
      const double s12 = m2 + c.m3 * c.m3 - 2 * c.m * d.ecm(3);
      n23[std::clamp(int(20 * (s23 - lo23) / (hi23 - lo23)), 0, 19)] += 1;
      n12[std::clamp(int(20 * (s12 - lo12) / (hi12 - lo12)), 0, 19)] += 1;
      cs.push_back(d.cod(1));
    }
    EXPECT_LT(chi2(n23, w23), kChi19) << c.m;
    EXPECT_LT(chi2(n12, w12), kChi19) << c.m;
    EXPECT_LT(cos_chi2(cs, kPolar[0]), kChi19) << c.m; // unpolarised: isotropic
  }
}

TEST_F(DiffractiveResonanceTest, ThreeBodyDecayPolarisesTheThirdProduct) {
  for (int isp = 1; isp <= 2; ++isp) {
    std::vector<double> cs;
    for (int i = 0; i < 20000; ++i) {
      wkt_sdecy3(0.782, 0.1396, 0.1396, 0.135, isp);
      cs.push_back(po3dcy.cod(3));
      const auto p1 = momentum(1), p2 = momentum(2), p3 = momentum(3);
      for (int x = 0; x < 3; ++x) ASSERT_NEAR(p1[x] + p2[x] + p3[x], 0.0, 1e-9);
    }
    EXPECT_LT(cos_chi2(cs, kPolar[isp]), kChi19) << isp;
  }
}

// Appends a particle of PDG code `pdg` with momentum pz along z (on shell at mass m).
int add_entry(int pdg, double m, double px, double py, double pz, int status = 1) {
  int isth = status, idp = pdg, idb = 0, j1 = 0, j2 = 0, h1 = 7, h2 = 9, c1 = 0, c2 = 0, ipos = 0;
  double e = std::sqrt(m * m + px * px + py * py + pz * pz);
  wkt_regpar(isth, idp, idb, j1, j2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
  poevt1.phep(5, ipos) = m;
  return ipos;
}

TEST_F(DiffractiveResonanceTest, DecayedEntriesCloseFourMomentumAndCharge) {
  // Two- and three-body channels, particles and antiparticles, moving in any direction.
  struct Case {
    int pdg;
    double px, py, pz;
  };
  const Case table[] = {{113, 0.3, -0.2, 5.0},
                        {223, 0.0, 0.0, -2.0},
                        {333, 1.0, 2.0, 3.0},
                        {-323, 0.5, 0.0, 0.0},
                        {213, 0.0, 0.0, 0.0}};
  for (const Case& c : table) {
    const int id = iwkt_pdg2id(c.pdg);
    ASSERT_NE(id, 0) << c.pdg;
    ASSERT_GT(popar3.idec_list(1, std::abs(id)), 0) << c.pdg;
    for (int ev = 0; ev < 200; ++ev) {
      int ipos = 0;
      int zero = 0;
      double d0 = 0;
      wkt_regpar(zero, zero, zero, zero, zero, d0, d0, d0, d0, zero, zero, zero, zero, ipos, 0);
      const double m = wkt_pmass(c.pdg, 1);
      const int npos = add_entry(c.pdg, m, c.px, c.py, c.pz);
      wkt_sdecay(npos, 0, 1);
      ASSERT_GT(poevt1.nhep, npos) << c.pdg;
      double p[4] = {0, 0, 0, 0};
      int charge = 0, baryon = 0;
      for (int i = npos + 1; i <= poevt1.nhep; ++i) {
        for (int k = 0; k < 4; ++k) p[k] += poevt1.phep(k + 1, i);
        charge += iwkt_chr3(i, 2);
        baryon += iwkt_bar3(i, 2);
        EXPECT_EQ(poevt1.jmohep(1, i), npos);
        EXPECT_EQ(poevt2.iphist(1, i), 7);
        EXPECT_EQ(poevt2.iphist(2, i), 9);
      }
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(p[k], poevt1.phep(k + 1, npos), 1e-9) << c.pdg;
      EXPECT_EQ(charge, iwkt_chr3(npos, 2)) << c.pdg;
      EXPECT_EQ(baryon, iwkt_bar3(npos, 2)) << c.pdg;
    }
  }
}

TEST_F(DiffractiveResonanceTest, PolarisedDecayAngleIsTakenInTheRestFrame) {
  // A rho0 moving along z: boosting the first product back gives its rest-frame angle.
  const double m = wkt_pmass(113, 1), pz = 4.0, e = std::sqrt(m * m + pz * pz);
  const double gam = e / m, bg = pz / m;
  for (int isp = 1; isp <= 2; ++isp) {
    std::vector<double> cs;
    for (int ev = 0; ev < 20000; ++ev) {
      poevt1.nhep = 0;
      const int npos = add_entry(113, m, 0, 0, pz);
      wkt_sdecay(npos, isp, 1);
      const int i = npos + 1;
      const double pzs = gam * poevt1.phep(3, i) - bg * poevt1.phep(4, i);
      const double pt2 =
          poevt1.phep(1, i) * poevt1.phep(1, i) + poevt1.phep(2, i) * poevt1.phep(2, i);
      cs.push_back(pzs / std::sqrt(pt2 + pzs * pzs));
    }
    EXPECT_LT(cos_chi2(cs, kPolar[isp]), kChi19) << isp;
  }
}

TEST_F(DiffractiveResonanceTest, EntriesThatMayNotDecayAreLeftAlone) {
  struct Case {
    int pdg, status, ilev;
    bool clear_code;
  };
  // A decayed or bookkeeping entry, a stable particle, an unknown code, and a particle whose
  // decay level is above the allowed one.
  int level2 = 0;
  for (int id = 1; id <= 260 && level2 == 0; ++id)
    if (popar3.idec_list(1, id) == 2) level2 = iwkt_id2pdg(id);
  ASSERT_NE(level2, 0);
  const Case table[] = {{113, 12, 1, false},
                        {2212, 1, 3, false},
                        {113, 1, 3, true},
                        {level2, 1, 1, false},
                        {level2, 1, -1, false}};
  for (const Case& c : table) {
    poevt1.nhep = 0;
    const int npos = add_entry(c.pdg, wkt_pmass(c.pdg, 1), 0, 0, 1.0, c.status);
    if (c.clear_code) poevt2.impart(npos) = 0;
    const Poevt1 before = poevt1;
    wkt_sdecay(npos, 0, c.ilev);
    EXPECT_EQ(poevt1.nhep, before.nhep) << c.pdg;
    EXPECT_EQ(poevt1.isthep(npos), before.isthep(npos)) << c.pdg;
  }
  // Allowed level 2 decays it.
  poevt1.nhep = 0;
  const int npos = add_entry(level2, wkt_pmass(level2, 1), 0, 0, 1.0);
  wkt_sdecay(npos, 0, 2);
  EXPECT_GT(poevt1.nhep, npos);
}

TEST_F(DiffractiveResonanceTest, RemovingTheDecayedEntryPassesItsMothersOn) {
  poevt1.nhep = 0;
  const int a = add_entry(2212, 0.938, 0, 0, 10);
  const int b = add_entry(2212, 0.938, 0, 0, -10);
  const int r = add_entry(113, 0.77, 0.5, 0, 1);
  poevt1.jmohep(1, r) = a;
  poevt1.jmohep(2, r) = b;
  const double e = poevt1.phep(4, r);
  wkt_sdecay(r, 0, -1);
  ASSERT_EQ(poevt1.nhep, r + 1); // two products, the first in the removed slot
  double esum = 0;
  for (int i = r; i <= r + 1; ++i) {
    EXPECT_EQ(poevt1.jmohep(1, i), a);
    EXPECT_EQ(poevt1.jmohep(2, i), b);
    esum += poevt1.phep(4, i);
  }
  EXPECT_NEAR(esum, e, 1e-10);
  // A resonance that is not the last entry cannot be removed; an invalid level stops too.
  poinou.lpri = 5;
  struct Case {
    int ilev;
    const char* msg;
  };
  const Case table[] = {{-1, "WKT_SDECAY:ERROR: cannot remove resonance (NPOS,NHEP)"},
                        {4, "WKT_SDECAY: invalid mode (ILEV)"},
                        {0, "WKT_SDECAY: invalid mode (ILEV)"}};
  for (const Case& c : table) {
    poevt1.nhep = 0;
    const int first = add_entry(113, 0.77, 0, 0, 1);
    add_entry(211, 0.1396, 0, 0, 1);
    bool fatal = false;
    auto out = printed([&] { wkt_sdecay(first, 0, c.ilev); }, &fatal);
    EXPECT_TRUE(fatal) << c.ilev;
    EXPECT_EQ(count_containing(out, c.msg), 1) << c.ilev;
  }
}

TEST_F(DiffractiveResonanceTest, ResonanceCandidatesPerMother) {
  struct Case {
    int mother;
    std::vector<int> codes;
  };
  const Case table[] = {{22, {50223, 40113, 60223, 10333, 30113}},
                        {2212, {12212, 42212}},
                        {-2212, {-12212, -42212}},
                        {211, {}},
                        {990, {}}};
  for (const Case& c : table) {
    int pdg[10], id[10], listl = -1;
    double m[10], g[10], w[10];
    wkt_difres(c.mother, 0, 0, pdg, id, m, g, w, listl);
    ASSERT_EQ(listl, int(c.codes.size())) << c.mother;
    for (int i = 0; i < listl; ++i) {
      EXPECT_EQ(pdg[i], c.codes[i]) << c.mother;
      EXPECT_EQ(id[i], iwkt_pdg2id(c.codes[i])) << c.mother;
      EXPECT_EQ(m[i], wkt_pmass(id[i], 0)) << c.mother;
    }
  }
}

TEST_F(DiffractiveResonanceTest, LowContinuumMassesBecomeResonancesAboveTheirThresholds) {
  const double mp = 0.938, pmassl = (mp + 0.15) * (mp + 0.15);
  struct Case {
    int mother;
    double xm2;     // squared continuum mass
    bool continuum; // the continuum always stays
  };
  const Case table[] = {{2212, pmassl + 1.1, true},
                        {2212, pmassl + 3.0, true},
                        {211, pmassl * 1.01, true},
                        {2212, pmassl, false},
                        {-2212, pmassl * 1.01, false}};
  for (const Case& c : table) {
    const double xmcon = std::sqrt(c.xm2);
    int resonances = 0;
    for (int i = 0; i < 2000; ++i) {
      double xmout = 0;
      int idpdg = -1, idcpc = -1;
      wkt_massad(c.mother, 2, 1, mp, xmcon, xmout, idpdg, idcpc);
      if (idpdg == 0) {
        EXPECT_EQ(idcpc, 0);
        EXPECT_EQ(xmout, xmcon);
        continue;
      }
      ++resonances;
      EXPECT_EQ(idcpc, iwkt_pdg2id(idpdg));
      EXPECT_EQ(iwkt_bar3(idcpc, 0), iwkt_bar3(iwkt_pdg2id(c.mother), 0)); // baryon number kept
      EXPECT_GE(xmout * xmout, pmassl * (1 - 1e-12));
      EXPECT_LE(xmout * xmout, 5.0 * (1 + 1e-12));
    }
    if (c.continuum)
      EXPECT_EQ(resonances, 0) << c.mother << " " << c.xm2;
    else
      EXPECT_GT(resonances, 1000) << c.mother << " " << c.xm2;
  }
  // With resonances switched off the continuum stays.
  pomdls.iswmdl(23) = 0;
  double xmout = 0;
  int idpdg = -1, idcpc = -1;
  wkt_massad(2212, 2, 1, mp, std::sqrt(pmassl), xmout, idpdg, idcpc);
  EXPECT_EQ(idpdg, 0);
  EXPECT_EQ(xmout, std::sqrt(pmassl));
}

TEST_F(DiffractiveResonanceTest, PhotonSideBecomesAVectorMesonInProportionToItsCouplings) {
  double dummy = 0;
  wkt_samass(-1, dummy);
  const int codes[4] = {113, 223, 333, 92};
  std::vector<double> counts(4, 0), weights(4);
  for (int k = 0; k < 4; ++k) weights[k] = posvdm.vmfa(k + 1);
  for (int i = 0; i < 20000; ++i) {
    int ivec = 0, idpdg = 22, idbam = 0;
    double m = 0;
    wkt_vecres(ivec, m, idpdg, idbam);
    ASSERT_GE(ivec, 1);
    ASSERT_LE(ivec, 4);
    EXPECT_EQ(idpdg, codes[ivec - 1]);
    EXPECT_EQ(idbam, iwkt_pdg2id(idpdg));
    EXPECT_GE(m, posvdm.rmin(ivec) - 1e-12);
    EXPECT_LE(m, posvdm.rmax(ivec) + 1e-12);
    counts[ivec - 1] += 1;
  }
  EXPECT_LT(chi2(counts, weights), 16.3); // 3 degrees of freedom, 0.1 % tail
  // A pomeron becomes the low-mass cluster; other particles are left as they are.
  int ivec = 0, idpdg = 990, idbam = 0;
  double m = 0;
  wkt_vecres(ivec, m, idpdg, idbam);
  EXPECT_EQ(idpdg, 91);
  EXPECT_EQ(ivec, 4);
  EXPECT_EQ(m, 0.35);
  ivec = -3;
  m = -2;
  idpdg = 2212;
  idbam = 5;
  wkt_vecres(ivec, m, idpdg, idbam);
  EXPECT_EQ(ivec, -3);
  EXPECT_EQ(m, -2);
  EXPECT_EQ(idpdg, 2212);
  EXPECT_EQ(idbam, 5);
}

TEST_F(DiffractiveResonanceTest, RemnantSideBecomesALightHadronOfItsFlavours) {
  // u ubar content: the lightest hadrons of these flavours are neutral mesons.
  pohdfl.ihfld(1, 1) = 2;
  pohdfl.ihfld(1, 2) = -2;
  for (int i = 0; i < 200; ++i) {
    int ivec = 7, idpdg = 81, idbam = 0;
    double m = 0;
    wkt_vecres(ivec, m, idpdg, idbam);
    EXPECT_EQ(ivec, 0);
    EXPECT_EQ(iwkt_chr3(idbam, 0), 0);
    EXPECT_EQ(iwkt_bar3(idbam, 0), 0);
    EXPECT_EQ(m, wkt_pmass(idbam, 0));
    EXPECT_EQ(idpdg, iwkt_id2pdg(idbam));
  }
  // Without a stored content a sea pair is drawn (the sea-flavour weights set up first, as the
  // event set-up does): still a neutral, baryon-free hadron.
  {
    int f1 = 0, f2 = 0;
    wkt_seafla(-1, f1, f2, 0.0);
  }
  pohdfl.ihfld(2, 1) = 0;
  for (int i = 0; i < 200; ++i) {
    int ivec = 7, idpdg = 82, idbam = 0;
    double m = 0;
    wkt_vecres(ivec, m, idpdg, idbam);
    EXPECT_EQ(iwkt_chr3(idbam, 0), 0);
    EXPECT_EQ(iwkt_bar3(idbam, 0), 0);
  }
}

} // namespace
} // namespace voran::test
