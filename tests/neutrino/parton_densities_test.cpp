#include "neutrino/parton_densities.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "neutrino_fixture.hpp"
#include "numerics/quadrature.hpp"

namespace voran {
namespace {

class NuPartons : public test::NeutrinoTest {
protected:
  test::Saved<Intinip> intinip_{intinip};
  // Runs f, which must stop the run, and returns the listing.
  template <typename F>
  std::string stopped_listing(F f) {
    int status = 0;
    stop_message(f, &status);
    EXPECT_NE(status, 0);
    rt::close_all_units();
    return slurp("fort.11");
  }
};

// GRV94 leading order: the valence numbers and the momentum sum at two scales.
TEST_F(NuPartons, Grv94SumRules) {
  for (double q2 : {2.0, 100.0}) {
    nikncm.q2nikn = q2;
    const auto integral = [](auto part) {
      // In t = ln x from 1e-8 to 1 - 1e-6: the integrand x f(x) dx = (x f) dt.
      auto g = [part](double& t) {
        lgrv94(std::exp(t));
        return part();
      };
      return flgaus(g, std::log(1e-8), std::log(1 - 1e-6), 1e-7, 2, 0);
    };
    const Nuncom& n = nuncom;
    const double nu = integral([&n] { return n.uvdnun; });
    const double nd = integral([&n] { return n.dvdnun; });
    // Momentum: x (u_v + d_v + 2 (ubar + dbar) + 2 s + g), each density multiplied by x once more.
    auto mom = [&n](double& t) {
      const double x = std::exp(t);
      lgrv94(x);
      return x * (n.uvdnun + n.dvdnun + 2 * n.udbnun + 2 * n.sbdnun + n.glunun);
    };
    const double momentum = flgaus(mom, std::log(1e-8), std::log(1 - 1e-6), 1e-7, 2, 0);
    EXPECT_NEAR(nu, 2.0, 0.03) << q2;
    EXPECT_NEAR(nd, 1.0, 0.03) << q2;
    EXPECT_NEAR(momentum, 1.0, 0.03) << q2;
    EXPECT_DOUBLE_EQ(n.scamu2, 0.23);
    EXPECT_DOUBLE_EQ(n.sclam2, 0.05391684);
  }
  // Below the input scale with the low-Q^2 option: continuous at 0.3 GeV^2, the sea of s = 0 at 0.
  nuncom.iq2exp = 1;
  nikncm.q2nikn = 0.3;
  lgrv94(0.1);
  const double below = nuncom.glunun;
  nuncom.iq2exp = 2;
  lgrv94(0.1);
  EXPECT_NEAR(below / nuncom.glunun, 1.0, 1e-12);
  EXPECT_NEAR(fwgr94(0.1, 0.0, 0.524, 1.088, 1.742, 0.0, 7.486, 16.69, -25.59, 2.792, 0.807, 3.841),
              std::pow(0.1, 1.742) * (7.486 + 0.1 * (16.69 - 0.1 * 25.59)) * std::pow(0.9, 2.792),
              1e-14);
}

// The GRV98 leading-order grid: at its nodes the published values (x u_v, x d_v, x (dbar -
// ubar), x (ubar + dbar), x s, x g), at x = 0.1, Q^2 = 10 GeV^2 the set's quoted densities, the
// valence numbers and the momentum sum; zero at x = 1, and the second set is not read after the
// first.
TEST_F(NuPartons, Grv98GridAtItsNodes) {
  nuncom.isetun = 1;
  const struct {
    double x, q2, v[6];
  } nodes[] = {
      {1e-9, 0.8, {7.332e-05, 4.500e-05, 1.360e-05, 1.198, 0.5633, 67.17}},
      {3e-6, 4, {4.103e-03, 2.515e-03, 7.171e-04, 2.724, 1.240, 80.78}},
      {1e-3, 1800, {8.388e-02, 4.967e-02, 7.664e-03, 2.667, 1.092, 34.81}},
      {0.3, 0.8, {0.6586, 0.2771, 1.444e-02, 5.920e-02, 7.042e-03, 0.5236}},
      {0.5, 100, {0.1961, 5.441e-02, 1.485e-04, 3.034e-03, 1.091e-03, 2.715e-02}},
      {0.95, 1e6, {9.779e-06, 3.050e-07, 0, 0, 0, 0}},
  };
  for (const auto& p : nodes) {
    nikncm.q2nikn = p.q2;
    pgrv98(p.x);
    const Nuncom& n = nuncom;
    const double got[6] = {n.uvdnun, n.dvdnun, n.dbdnun - n.ubdnun, n.dbdnun + n.ubdnun,
                           n.sbdnun, n.glunun};
    for (int k = 0; k < 6; ++k)
      EXPECT_NEAR(got[k], p.v[k], 1e-9 * p.v[k] + 1e-15) << p.x << " " << p.q2 << " " << k;
    EXPECT_EQ(n.scamu2, 0.0);
  }
  // The set's quoted densities at x = 0.1, Q^2 = 10 GeV^2 within 1e-4 (the grid's four figures
  // hold 0.4948 and 0.2505 for x u_v and x d_v: a difference of one in the last figure). x dbar
  // there is (x (ubar + dbar) + x (dbar - ubar)) / 2 = 0.147415 of the grid's values; the 0.1476
  // quoted with the others is not what the grid holds.
  nikncm.q2nikn = 10;
  pgrv98(0.1);
  constexpr double within = 1e-4 + 1e-12; // four-figure values that differ by one in the last
  EXPECT_NEAR(nuncom.uvdnun, 0.4947, within);
  EXPECT_NEAR(nuncom.dvdnun, 0.2504, within);
  EXPECT_NEAR(nuncom.ubdnun, 0.1032, within);
  EXPECT_NEAR(nuncom.dbdnun, (0.2507 + 0.04413) / 2, 1e-9);
  EXPECT_NEAR(nuncom.sbdnun, 0.03743, within);
  EXPECT_NEAR(nuncom.glunun, 1.194, within);
  // Sum rules: two u and one d valence quark, unit momentum (LO fit, within 3 %).
  for (double q2 : {2.0, 100.0}) {
    nikncm.q2nikn = q2;
    const Nuncom& n = nuncom;
    const auto integral = [](auto part) {
      auto g = [part](double& t) {
        pgrv98(std::exp(t));
        return part();
      };
      return flgaus(g, std::log(1e-8), std::log(1 - 1e-6), 1e-7, 2, 0);
    };
    auto mom = [&n](double& t) {
      const double x = std::exp(t);
      pgrv98(x);
      return x * (n.uvdnun + n.dvdnun + 2 * (n.ubdnun + n.dbdnun + n.sbdnun) + n.glunun);
    };
    EXPECT_NEAR(integral([&n] { return n.uvdnun; }), 2.0, 0.03) << q2;
    EXPECT_NEAR(integral([&n] { return n.dvdnun; }), 1.0, 0.03) << q2;
    EXPECT_NEAR(flgaus(mom, std::log(1e-8), std::log(1 - 1e-6), 1e-7, 2, 0), 1.0, 0.03) << q2;
  }
  nikncm.q2nikn = 10;
  pgrv98(1.0);
  const Nuncom& n = nuncom;
  for (double v : {n.uvdnun, n.dvdnun, n.ubdnun, n.dbdnun, n.sbdnun, n.glunun}) EXPECT_EQ(v, 0.0);
  // Between x = 0.95 and 1 the values fall towards zero; between nodes they stay in between.
  pgrv98(0.975);
  EXPECT_GT(n.uvdnun, 0.0);
  nuncom.isetun = 2;
  pgrv98(0.3);
  EXPECT_GT(n.uvdnun, 0.0);
}

// Interpolation: nodes, linear continuation, invalid calls.
TEST_F(NuPartons, BilinearInterpolation) {
  const double nodes[] = {0, 1, 2, 4, 10, 20, 30, 40};
  const int nmx[] = {4, 4};
  double f[16];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) f[i + 4 * j] = 3 * nodes[i] + 0.5 * nodes[4 + j] + 1;
  for (const auto& [a, b] :
       {std::pair{0.0, 10.0}, {2.0, 30.0}, {1.5, 25.0}, {-1.0, 5.0}, {6.0, 45.0}}) {
    const double pt[] = {a, b};
    EXPECT_NEAR(fl2int(2, pt, nmx, nodes, f), 3 * a + 0.5 * b + 1, 1e-12) << a << " " << b;
  }
  const double pt[] = {1.0, 10.0};
  EXPECT_NE(stopped_listing([&] { fl2int(3, pt, nmx, nodes, f); }).find("INVALID NDIM"),
            std::string::npos);
  const int three[] = {3, 4};
  EXPECT_NE(stopped_listing([&] { fl2int(2, pt, three, nodes, f); }).find("1000"),
            std::string::npos);
}

// Missing, short and unknown grids stop naming the routine and the file.
TEST_F(NuPartons, GridFaults) {
  nikncm.q2nikn = 10;
  nuncom.isetun = 2;
  intinip.iiinip = 0; // a grid an earlier test read is read anew
  std::string listing = stopped_listing([] { pgrv98(0.1); });
  EXPECT_NE(listing.find("PGRV98"), std::string::npos);
  EXPECT_NE(listing.find("grv98nlm.grid"), std::string::npos);
  intinip.iiinip = 0;
  spit("grv98lo.grid", "header\n 1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00\n");
  nuncom.isetun = 1;
  listing = stopped_listing([] { pgrv98(0.1); });
  EXPECT_NE(listing.find("DATA FILE grv98lo.grid RECORD 3: END OF FILE AFTER 1 OF THE 1809 GRID "
                         "LINES"),
            std::string::npos);
  // A grid line is read whole: a line cut short, a field that is no number, and a line more
  // than the grid has stop naming the line.
  std::string full = "header\n";
  for (int i = 0; i < 1809; ++i)
    full += " 1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00\n";
  const std::string line(" 1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00\n");
  const struct {
    std::string text, message;
  } grids[] = {
      {std::string(full).replace(full.find(line), line.size(), line.substr(0, 51) + "\n"),
       "RECORD 2: 6 FIELDS OF 10 CHARACTERS EXPECTED, THE LINE HAS 50 CHARACTERS"},
      {std::string(full).replace(full.find(line) + 1, 9, "1.000E+0Z"),
       "RECORD 2: FIELD 1 ('1.000E+0Z') IS NOT A NUMBER"},
      {std::string(full).replace(full.find(line) + 1, 9, "      nan"),
       "RECORD 2: GRID VALUE 1 OF 6 IS NaN"},
      {full + line, "RECORD 1811: MORE LINES THAN THE 1809 OF THE GRID"},
  };
  for (const auto& g : grids) {
    intinip.iiinip = 0;
    spit("grv98lo.grid", g.text);
    listing = stopped_listing([] { pgrv98(0.1); });
    EXPECT_NE(listing.find("DATA FILE grv98lo.grid " + g.message), std::string::npos) << listing;
  }
  intinip.iiinip = 0;
  nuncom.isetun = 4;
  EXPECT_NE(stopped_listing([] { pgrv98(0.1); }).find("NO OR INVALID PARTON SET CHOICE"),
            std::string::npos);
  nuncom.isetun = 1;
  double q2 = 0;
  gr98f2_reset(); // a grid an earlier test read is read anew
  listing = stopped_listing([&] { gr98f2(0.1, q2); });
  EXPECT_NE(listing.find("GR98F2"), std::string::npos);
  EXPECT_NE(listing.find("grv98lof.grid"), std::string::npos);
  EXPECT_EQ(q2, 10.0);
  gr98f2_reset(); // the failed read leaves no grid behind for a later test
  EXPECT_NE(stopped_listing([] { hgrv94(0.1); }).find("HGRV94"), std::string::npos);
}

} // namespace
} // namespace voran
