// The radioactive-decay line data of "nuclear.bin" (conversion electrons, gamma and alpha lines,
// beta spectra), read through ncdtrd, against the ENDF/B-VIII.1 decay files they come from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "nuclear/nuclear_masses.hpp"
#include "records/blnkcm.hpp"
#include "records/isotop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.00051099906;

double endf_value(const std::string& f) {
  std::string s;
  for (char c : f)
    if (c != ' ') s += c;
  if (s.empty()) return 0.0;
  const auto i = s.find_last_of("+-");
  if (i != std::string::npos && i > 0 && s[i - 1] != 'e' && s[i - 1] != 'E') s.insert(i, "e");
  return std::stod(s);
}

// A discrete transition of one spectrum: energy (eV) and its six or more values.
struct Transition {
  double er;
  std::vector<double> v;
};
struct Spectrum {
  int styp;
  double fd;
  std::vector<Transition> lines;
};

// The MF8/MT457 spectra of one file of the decay archive kept in the repository.
std::vector<Spectrum> endf_spectra(const std::string& member) {
  const std::string cmd = std::string("tar -xJOf '") + VORAN_SOURCE_DIR +
                          "/data/sources/endfb81/decay.tar.xz' 'decay-version.VIII.1/" + member +
                          "'";
  FILE* p = popen(cmd.c_str(), "r");
  std::vector<std::string> l;
  char buf[256];
  while (p && std::fgets(buf, sizeof buf, p)) {
    const std::string s(buf);
    if (s.size() >= 75 && s.substr(70, 5) == " 8457") l.push_back(s.substr(0, 66));
  }
  if (p) pclose(p);
  std::vector<Spectrum> out;
  if (l.empty()) return out;
  size_t pos = 0;
  auto field = [&](size_t line, int i) { return endf_value(l.at(line).substr(11 * i, 11)); };
  auto list = [&](std::vector<double>& head, std::vector<double>& vals) {
    head.clear();
    vals.clear();
    for (int i = 0; i < 6; ++i) head.push_back(field(pos, i));
    ++pos;
    const int n = static_cast<int>(head[4]);
    while (static_cast<int>(vals.size()) < n) {
      for (int i = 0; i < 6; ++i) vals.push_back(field(pos, i));
      ++pos;
    }
    vals.resize(n);
  };
  const int nsp = static_cast<int>(field(0, 5));
  pos = 1;
  std::vector<double> h, v;
  list(h, v);
  list(h, v);
  for (int s = 0; s < nsp; ++s) {
    list(h, v);
    Spectrum sp{static_cast<int>(h[1]), v[0], {}};
    const int lcon = static_cast<int>(h[2]), ner = static_cast<int>(h[5]);
    if (lcon != 1)
      for (int i = 0; i < ner; ++i) {
        list(h, v);
        sp.lines.push_back({h[0], v});
      }
    if (lcon != 0) {
      const int nr = static_cast<int>(field(pos, 4)), np = static_cast<int>(field(pos, 5));
      const int lcov = static_cast<int>(field(pos, 3));
      pos += 1 + (2 * nr + 5) / 6 + (2 * np + 5) / 6;
      if (lcov != 0) list(h, v);
    }
    out.push_back(sp);
  }
  return out;
}

class DecayLines : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
  }
};

struct Counts {
  int nce, kce, ngm, kgm, nbt, kbt, nal, kal;
};

Counts ground_counts(int ia, int iz) {
  const int k = iz - isotop.inwaps(ia) + 1;
  return {isotop.ncelns(ia, k), isotop.kcelns(ia, k), isotop.ngmlns(ia, k), isotop.kgmlns(ia, k),
          isotop.nbtspc(ia, k), isotop.kbtspc(ia, k), isotop.nallns(ia, k), isotop.kallns(ia, k)};
}

Counts isomer_counts(int ia, int iz) {
  for (int i = isotop.inwism(ia - 1) + 1; i <= isotop.inwism(ia); ++i)
    if (isotop.izwism(i) == iz)
      return {isotop.nceism(i), isotop.kceism(i), isotop.ngmism(i), isotop.kgmism(i),
              isotop.nbtism(i), isotop.kbtism(i), isotop.nalism(i), isotop.kalism(i)};
  ADD_FAILURE() << "no isomer of A " << ia << " Z " << iz;
  return {};
}

float word(long k) { return blnkcm.fget(k); }

// Every conversion-electron, gamma, alpha line and beta spectrum of a file against the pool.
TEST_F(DecayLines, LinesAndSpectraAgreeWithTheEvaluatedFiles) {
  struct Case {
    const char* file;
    int ia, iz;
    bool isomer;
  } cases[] = {{"dec-027_Co_060.endf", 60, 27, false},  {"dec-011_Na_022.endf", 22, 11, false},
               {"dec-055_Cs_137.endf", 137, 55, false}, {"dec-095_Am_241.endf", 241, 95, false},
               {"dec-043_Tc_099m1.endf", 99, 43, true}, {"dec-019_K_040.endf", 40, 19, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto spectra = endf_spectra(c.file);
    ASSERT_FALSE(spectra.empty()) << "the decay archive could not be read";
    const Counts n = c.isomer ? isomer_counts(c.ia, c.iz) : ground_counts(c.ia, c.iz);
    std::vector<std::pair<double, double>> ce, gm, al;
    std::vector<std::array<double, 2>> bt; // branching, endpoint (GeV); sign of the kind below
    std::vector<int> btkind;
    for (const auto& s : spectra)
      for (const auto& t : s.lines) {
        if (s.styp == 8) ce.push_back({t.v[2] * s.fd, t.er * 1e-9});
        if (s.styp == 4) al.push_back({t.v[2] * s.fd, t.er * 1e-9});
        if ((s.styp == 0 || s.styp == 9) && std::fabs(t.er - 510998.95) >= 1.0)
          gm.push_back({t.v[2] * s.fd, t.er * 1e-9});
        if (s.styp == 1 && t.er > 0) {
          bt.push_back({t.v[2] * s.fd, t.er * 1e-9});
          btkind.push_back(-1);
        }
        if (s.styp == 2 && t.v.size() > 4 && t.v[4] > 0 && t.er * 1e-9 > 2 * kMe) {
          bt.push_back({t.v[4] * s.fd, t.er * 1e-9 - 2 * kMe});
          btkind.push_back(1);
        }
      }
    auto check_lines = [&](const char* what, const std::vector<std::pair<double, double>>& ref,
                           int count, int k) {
      SCOPED_TRACE(what);
      ASSERT_EQ(count, static_cast<int>(ref.size()));
      for (int i = 1; i <= count; ++i) {
        EXPECT_FLOAT_EQ(word(k + 2 * i - 1), static_cast<float>(ref[i - 1].first)) << i;
        EXPECT_FLOAT_EQ(word(k + 2 * i), static_cast<float>(ref[i - 1].second)) << i;
      }
    };
    check_lines("conversion electrons", ce, n.nce, n.kce);
    check_lines("gamma lines", gm, n.ngm, n.kgm);
    check_lines("alpha lines", al, n.nal, n.kal);
    ASSERT_EQ(n.nbt, static_cast<int>(bt.size()));
    double total = 0;
    for (const auto& b : bt) total += b[0];
    const double scale = total > 1.0 ? 1.0 / total : 1.0;
    for (int i = 1; i <= n.nbt; ++i) {
      const double br = word(n.kbt + 3 * i - 2), mean = word(n.kbt + 3 * i - 1);
      const double end = word(n.kbt + 3 * i);
      EXPECT_FLOAT_EQ(static_cast<float>(br), static_cast<float>(bt[i - 1][0] * scale)) << i;
      EXPECT_FLOAT_EQ(static_cast<float>(end), static_cast<float>(bt[i - 1][1])) << i;
      // The mean of the allowed shape lies between a quarter and a half of the endpoint.
      EXPECT_EQ(mean > 0 ? 1 : -1, btkind[i - 1]) << i;
      EXPECT_GT(std::fabs(mean), 0.25 * end) << i;
      EXPECT_LT(std::fabs(mean), 0.5 * end) << i;
    }
  }
}

// Main lines by their evaluated values: the two 60-Co gammas, the 137-Cs K conversion line and
// the 22-Na positron with its endpoint 2 m_e below the transition energy.
TEST_F(DecayLines, WellKnownLinesAreWhereTheyBelong) {
  const Counts co = ground_counts(60, 27);
  int found = 0;
  for (int i = 1; i <= co.ngm; ++i) {
    const double e = word(co.kgm + 2 * i), b = word(co.kgm + 2 * i - 1);
    if (std::fabs(e - 1.173228e-3) < 1e-9) found += (std::fabs(b - 0.9985) < 1e-6);
    if (std::fabs(e - 1.332492e-3) < 1e-9) found += (std::fabs(b - 0.99983) < 1e-5);
  }
  EXPECT_EQ(found, 2);
  const Counts na = ground_counts(22, 11);
  ASSERT_GE(na.nbt, 1);
  EXPECT_NEAR(word(na.kbt + 3), 1.568443e-3 - 2 * kMe, 1e-9);
  EXPECT_NEAR(word(na.kbt + 1), 0.8989, 1e-6);
  EXPECT_GT(word(na.kbt + 2), 0.0F);
  for (int i = 1; i <= na.ngm; ++i)
    EXPECT_GT(std::fabs(word(na.kgm + 2 * i) - 0.000510999), 1e-9) << "annihilation line kept";
}

// No nuclide, ground state or isomer, has beta branchings adding up to more than one.
TEST_F(DecayLines, NoBetaTotalExceedsOne) {
  auto total = [](int n, int k) {
    double s = 0;
    for (int i = 1; i <= n; ++i) s += word(k + 3 * i - 2);
    return s;
  };
  int with = 0;
  for (int a = 1; a <= 330; ++a)
    for (int k = 1; k <= 34; ++k) {
      const int n = isotop.nbtspc(a, k);
      if (n == 0) continue;
      ++with;
      EXPECT_LE(total(n, isotop.kbtspc(a, k)), 1.000001) << "A " << a << " slot " << k;
    }
  for (int i = 1; i <= 593; ++i)
    if (isotop.nbtism(i) > 0) EXPECT_LE(total(isotop.nbtism(i), isotop.kbtism(i)), 1.000001) << i;
  EXPECT_GT(with, 1000);
}

} // namespace
} // namespace voran
