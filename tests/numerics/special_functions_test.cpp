#include "numerics/special_functions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "numerics/accuracy_support.hpp"
#include "numerics/chebyshev.hpp"
#include "numerics/special_tables.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::expect_abort;
using test::expect_accurate;

// Reference values computed with mpmath at 40 significant digits, rounded to 17.
using test::Ref;

const Ref kErf[] = {
    {1e-300, 1.1283791670955126e-300},
    {1e-09, 1.1283791670955126e-9},
    {1.4e-08, 1.5797308339337175e-8},
    {1.5e-08, 1.6925687506432686e-8},
    {1e-05, 1.1283791670579e-5},
    {0.01, 1.1283415555849617e-2},
    {0.1, 1.124629160182849e-1},
    {0.3, 3.2862675945912742e-1},
    {0.5, 5.2049987781304654e-1},
    {0.75, 7.1115563365351513e-1},
    {0.99, 8.385080695553698e-1},
    {1.0, 8.4270079294971487e-1},
    {1.0000001, 8.4270083446046048e-1},
    {1.3, 9.3400794494065245e-1},
    {1.7, 9.8379045859077456e-1},
    {2.0, 9.9532226501895273e-1},
    {2.3, 9.9885682340264335e-1},
    {3.0, 9.9997790950300141e-1},
    {4.1, 9.9999999329997235e-1},
    {5.0, 9.9999999999846254e-1},
    {6.0, 9.9999999999999998e-1},
    {6.01, 9.9999999999999998e-1},
    {6.5, 1.0},
    {-1e-300, -1.1283791670955126e-300},
    {-1.5e-08, -1.6925687506432686e-8},
    {-0.1, -1.124629160182849e-1},
    {-0.75, -7.1115563365351513e-1},
    {-1.0000001, -8.4270083446046048e-1},
    {-2.0, -9.9532226501895273e-1},
    {-4.1, -9.9999999329997235e-1},
    {-6.01, -9.9999999999999998e-1},
};

const Ref kErfc[] = {
    {-6.0, 2.0},
    {-5.0, 1.9999999999984625},
    {-3.3, 1.9999969422902036},
    {-2.0, 1.9953222650189527},
    {-1.5, 1.9661051464753107},
    {-1.0, 1.8427007929497149},
    {-0.7, 1.6778011938374184},
    {-0.2, 1.2227025892104785},
    {-1e-09, 1.0000000011283792},
    {0.0, 1.0},
    {1e-09, 9.9999999887162083e-1},
    {0.0001, 9.9988716208366658e-1},
    {0.05, 9.4362802220298337e-1},
    {0.4, 5.7160764495333152e-1},
    {0.8, 2.5789903529233949e-1},
    {1.0, 1.5729920705028513e-1},
    {1.05, 1.3756389390990329e-1},
    {1.5, 3.3894853524689273e-2},
    {1.99, 4.888586800383003e-3},
    {2.0, 4.6777349810472658e-3},
    {2.01, 4.4751506447517629e-3},
    {2.5, 4.0695201744495894e-4},
    {3.7, 1.6715105790914598e-7},
    {5.0, 1.5374597944280349e-12},
    {7.5, 2.7766493860305691e-26},
    {10.0, 2.0884875837625448e-45},
    {14.0, 3.0372298477503117e-87},
    {19.0, 4.9177228392564754e-159},
    {23.5, 3.4740594956499715e-242},
    {26.0, 5.6631924088561428e-296},
    {26.5, 2.2109076642637343e-307},
};

const Ref kDawson[] = {
    {1e-12, 9.9999999999999998e-13},
    {1.2e-08, 1.1999999999999999e-8},
    {1.3e-08, 1.2999999999999999e-8},
    {1e-06, 9.9999999999933329e-7},
    {0.01, 9.9993333599992383e-3},
    {0.2, 1.9475103336802806e-1},
    {0.5, 4.244363835020223e-1},
    {0.9, 5.4072431872629868e-1},
    {1.0, 5.3807950691276842e-1},
    {1.0001, 5.3807188639253966e-1},
    {1.5, 4.2824907108539863e-1},
    {2.0, 3.0134038892379197e-1},
    {2.7, 2.0237451091051397e-1},
    {3.5, 1.4962159308075648e-1},
    {4.0, 1.2934800123600512e-1},
    {4.0001, 1.2934452293289379e-1},
    {5.0, 1.0213407442427684e-1},
    {8.0, 6.3000198707553388e-2},
    {15.0, 3.3407906808639226e-2},
    {100.0, 5.0002500375093783e-3},
    {10000.0, 5.0000000250000004e-5},
    {67000000.0, 7.4626865671641799e-9},
    {67200000.0, 7.4404761904761913e-9},
    {100000000.0, 5.0000000000000002e-9},
    {1000000000000000.0, 5.0e-16},
    {1e+200, 5.0000000000000002e-201},
    {2e+307, 2.5e-308},
    {-1e-12, -9.9999999999999998e-13},
    {-0.01, -9.9993333599992383e-3},
    {-1.0, -5.3807950691276842e-1},
    {-2.7, -2.0237451091051397e-1},
    {-5.0, -1.0213407442427684e-1},
    {-10000.0, -5.0000000250000004e-5},
    {-1000000000000000.0, -5.0e-16},
};

const Ref kAsinh[] = {
    {1e-300, 1.0e-300},
    {1e-09, 1.0000000000000001e-9},
    {1.05e-08, 1.05e-8},
    {1.06e-08, 1.06e-8},
    {1e-06, 9.9999999999983329e-7},
    {0.02, 1.999866690660954e-2},
    {0.25, 2.4746646154726345e-1},
    {0.6, 5.6882489873224751e-1},
    {0.95, 8.4557269703972736e-1},
    {1.0, 8.8137358701954303e-1},
    {1.02, 8.9544524938971918e-1},
    {1.8, 1.3504407402749724},
    {3.0, 1.8184464592320668},
    {10.0, 2.9982229502979697},
    {1000.0, 7.6009027095419886},
    {1000000.0, 1.4508657738524469e+1},
    {94000000.0, 1.9051952520794223e+1},
    {95000000.0, 1.906253463012476e+1},
    {10000000000.0, 2.3718998110500402e+1},
    {1e+100, 2.3095165647996451e+2},
    {1e+308, 7.0988935582272602e+2},
    {-1e-300, -1.0e-300},
    {-1.06e-08, -1.06e-8},
    {-0.25, -2.4746646154726345e-1},
    {-1.0, -8.8137358701954303e-1},
    {-3.0, -1.8184464592320668},
    {-1000000.0, -1.4508657738524469e+1},
    {-10000000000.0, -2.3718998110500402e+1},
};

const Ref kAcosh[] = {
    {1.0, 0.0},
    {1.0000000000000002, 2.1073424255447016e-8},
    {1.0000001, 4.4721359190373473e-4},
    {1.001, 4.4717633608306848e-2},
    {1.1, 4.4356825438511538e-1},
    {1.5, 9.6242365011920689e-1},
    {2.0, 1.3169578969248167},
    {5.0, 2.2924316695611777},
    {30.0, 4.0940666686320851},
    {10000.0, 9.903487550036128},
    {1000000000.0, 2.1416413017506356e+1},
    {1e+160, 3.6910676205960725e+2},
    {1e+308, 7.0988935582272602e+2},
};

class SpecialFunctions : public test::TempDirTest {};

TEST_F(SpecialFunctions, GeneratedTablesHaveTheirIdentifyingCoefficientsAndTermCounts) {
  struct Table {
    const char* name;
    const double* cs;
    int length, used;
    double first;
    float eta;
  };
  const float fine = 0.1f * 1.1102230246251565e-16f; // a tenth of half the machine epsilon
  const float coarse = 1.1102230246251565e-16f;
  ASSERT_EQ(static_cast<double>(fine), 1.1102230411687688e-17);
  const Table tables[] = {
      {"erfcs", erfcs, 21, 12, -0.049046121234691806, fine},
      {"erfccs", erfccs, 59, 25, 0.07151793102029248, fine},
      {"erc2cs", erc2cs, 49, 24, -0.0696013466023095, fine},
      {"dawcs", dawcs, 21, 13, -0.006351734375145949, fine},
      {"daw2cs", daw2cs, 45, 29, -0.05688654410521553, fine},
      {"dawacs", dawacs, 75, 27, 0.016904856377657037, fine},
      {"asnhcs", asnhcs, 39, 20, -0.12820039911738187, fine},
      {"gamcs", gamcs, 42, 23, 0.00857119559098933, fine},
      {"algmcs", algmcs, 15, 6, 0.16663894804518634, coarse},
  };
  for (const Table& t : tables) {
    EXPECT_EQ(t.cs[0], t.first) << t.name;
    EXPECT_EQ(inchby(t.cs, t.length, t.eta), t.used) << t.name;
  }
}

TEST_F(SpecialFunctions, ErrorFunctionsMatchReferences) {
  expect_accurate("erffun", erffun, kErf);
  expect_accurate("erfcfn", erfcfn, kErfc);
}

TEST_F(SpecialFunctions, ErrorFunctionEdgeCases) {
  EXPECT_EQ(erffun(0.0), 0.0);
  EXPECT_EQ(erffun(1e-9), 1.1283791670955126e-09);
  EXPECT_EQ(erffun(-7.0), -1.0);
  EXPECT_EQ(erffun(1e300), 1.0);
  EXPECT_EQ(erfcfn(-10.0), 2.0);
  EXPECT_EQ(erfcfn(-1e300), 2.0);
  EXPECT_EQ(erfcfn(0.0), 1.0);
  // erf + erfc = 1 to rounding across every range of both.
  for (double x = -6.0; x <= 6.0; x += 0.0625) EXPECT_NEAR(erffun(x) + erfcfn(x), 1.0, 4e-16) << x;
  // The last representable erfc, about 2.2e-307, is still positive and normal.
  const double tiny = erfcfn(26.53);
  EXPECT_GT(tiny, 2.2250738585072014e-308);
  EXPECT_LT(tiny, 1e-306);
}

TEST_F(SpecialFunctions, ComplementaryErrorFunctionStopsWhereItUnderflows) {
  expect_abort([] { erfcfn(27.0); }, "ERFCFN", "X SO BIG ERFC UNDERFLOWS");
  expect_abort([] { erfcfn(26.54); }, "ERFCFN", "X SO BIG ERFC UNDERFLOWS");
}

TEST_F(SpecialFunctions, DawsonIntegralMatchesReferencesAndIsOdd) {
  expect_accurate("dawsni", dawsni, kDawson);
  for (double x : {1e-10, 0.3, 1.0, 2.5, 4.0, 7.0, 1e3, 1e9}) EXPECT_EQ(dawsni(-x), -dawsni(x));
  EXPECT_EQ(dawsni(1e8), 0.5e-8);
  EXPECT_EQ(dawsni(0.0), 0.0);
}

TEST_F(SpecialFunctions, DawsonIntegralBeyondItsRangeWarnsAndReturnsZero) {
  EXPECT_EQ(dawsni(1e308), 0.0);
  EXPECT_EQ(dawsni(-3e307), 0.0);
  EXPECT_EQ(test::drain(15), " DAWSNI: ABS(X) SO LARGE DAWSNI UNDERFLOWS\n"
                             " DAWSNI: ABS(X) SO LARGE DAWSNI UNDERFLOWS\n");
  // The run goes on and the next call is normal.
  EXPECT_NEAR(dawsni(1.0), 0.53807950691276842, 1e-16);
}

TEST_F(SpecialFunctions, InverseHyperbolicFunctionsMatchReferences) {
  expect_accurate("asinh", voran::asinh, kAsinh);
  expect_accurate("acosh", voran::acosh, kAcosh);
  for (double x : {1e-12, 0.5, 1.0, 3.0, 1e8, 1e200}) EXPECT_EQ(voran::asinh(-x), -voran::asinh(x));
  EXPECT_EQ(voran::asinh(0.0), 0.0);
  EXPECT_EQ(voran::acosh(1.0), 0.0);
}

TEST_F(SpecialFunctions, InverseHyperbolicCosineStopsBelowOne) {
  for (double x : {0.5, 1.0 - 1e-16, -2.0}) {
    const test::Outcome out = test::run([x] { voran::acosh(x); });
    EXPECT_TRUE(out.stopped) << x;
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(out.message, "ACOSH");
  }
}

} // namespace
} // namespace voran
