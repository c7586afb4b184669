#include "numerics/bessel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <span>
#include <string>

#include "input/checks_support.hpp"
#include "numerics/bessel_tables.hpp"
#include "numerics/chebyshev.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::abort_lines;
using test::drain;
using test::run;

using Fn = double (*)(double);

// Reference values of the modified Bessel functions computed with mpmath at 50 digits from
// the exact double arguments listed, rounded to 17 significant digits.  The arguments sit in
// every range of the evaluation and on both sides of the switch points 2, 3 and 8.
struct Ref {
  double x;
  double value;
};

// clang-format off
const Ref k_besi0d[] = {
    {1e-300, 1.0000000000000000e+00},
    {1e-09, 1.0000000000000000e+00},
    {3e-08, 1.0000000000000002e+00},
    {0.1, 1.0025015629340956e+00},
    {0.5, 1.0634833707413236e+00},
    {0.7, 1.1263030183068092e+00},
    {1.0, 1.2660658777520084e+00},
    {1.3, 1.4692777979442508e+00},
    {2.0, 2.2795853023360673e+00},
    {2.5, 3.2898391440501231e+00},
    {2.9999999999999996, 4.8807925858650227e+00},
    {3.0, 4.8807925858650245e+00},
    {3.0000000000000004, 4.8807925858650254e+00},
    {3.7, 8.7386175241693973e+00},
    {4.5, 1.7481171855609276e+01},
    {5.5, 4.2694645151847787e+01},
    {6.0, 6.7234406976477970e+01},
    {7.0, 1.6859390851028971e+02},
    {7.999999999999999, 4.2756411572180446e+02},
    {8.0, 4.2756411572180480e+02},
    {8.000000000000002, 4.2756411572180548e+02},
    {10.0, 2.8157166284662544e+03},
    {15.0, 3.3964937329791387e+05},
    {25.0, 5.7745606064663105e+09},
    {40.0, 1.4894774793419900e+16},
    {100.0, 1.0737517071310738e+42},
    {300.0, 4.4758473679350518e+128},
    {709.5, 2.0297630600755370e+306},
};
const Ref k_ebsi0d[] = {
    {1e-300, 1.0000000000000000e+00},
    {1e-09, 9.9999999900000003e-01},
    {3e-08, 9.9999997000000063e-01},
    {0.1, 9.0710092578230106e-01},
    {0.5, 6.4503527044915010e-01},
    {0.7, 5.5930552650706833e-01},
    {1.0, 4.6575960759364043e-01},
    {1.3, 4.0042491273881237e-01},
    {2.0, 3.0850832255367105e-01},
    {2.5, 2.7004644161220276e-01},
    {2.9999999999999996, 2.4300035416182542e-01},
    {3.0, 2.4300035416182539e-01},
    {3.0000000000000004, 2.4300035416182539e-01},
    {3.7, 2.1604944167297371e-01},
    {4.5, 1.9419827762838229e-01},
    {5.5, 1.7448325638192988e-01},
    {6.0, 1.6665743263981658e-01},
    {7.0, 1.5373774467288126e-01},
    {7.999999999999999, 1.4343178185685032e-01},
    {8.0, 1.4343178185685032e-01},
    {8.000000000000002, 1.4343178185685029e-01},
    {10.0, 1.2783333716342860e-01},
    {15.0, 1.0389953144882272e-01},
    {25.0, 8.0196773547436706e-02},
    {40.0, 6.3278279875235335e-02},
    {100.0, 3.9944379299096680e-02},
    {300.0, 2.3042558415085460e-02},
    {709.5, 1.4979952425661492e-02},
    {10000.0, 3.9894726746047323e-03},
    {100000000.0, 3.9894228090011052e-05},
};
const Ref k_besi1d[] = {
    {1e-300, 5.0000000000000001e-301},
    {1e-09, 5.0000000000000003e-10},
    {3e-08, 1.5000000000000002e-08},
    {0.1, 5.0062526047092694e-02},
    {0.5, 2.5789430539089631e-01},
    {0.7, 3.7187967777700864e-01},
    {1.0, 5.6515910399248503e-01},
    {1.3, 7.9732931497926895e-01},
    {2.0, 1.5906368546373291e+00},
    {2.5, 2.5167162452886984e+00},
    {2.9999999999999996, 3.9533702174026080e+00},
    {3.0, 3.9533702174026093e+00},
    {3.0000000000000004, 3.9533702174026111e+00},
    {3.7, 7.4357457965353371e+00},
    {4.5, 1.5389222753735924e+01},
    {5.5, 3.8588164616327390e+01},
    {6.0, 6.1341936777640235e+01},
    {7.0, 1.5603909286995545e+02},
    {7.999999999999999, 3.9987313678255975e+02},
    {8.0, 3.9987313678256010e+02},
    {8.000000000000002, 3.9987313678256078e+02},
    {10.0, 2.6709883037012546e+03},
    {15.0, 3.2812492197020637e+05},
    {25.0, 5.6578651298787012e+09},
    {40.0, 1.4707396163259352e+16},
    {100.0, 1.0683693903381625e+42},
    {300.0, 4.4683813850369548e+128},
    {709.5, 2.0283321373980744e+306},
};
const Ref k_ebsi1d[] = {
    {1e-09, 4.9999999950000006e-10},
    {3e-08, 1.4999999550000008e-08},
    {0.1, 4.5298446808809324e-02},
    {0.5, 1.5642080318487170e-01},
    {0.7, 1.8466998276274732e-01},
    {1.0, 2.0791041534970844e-01},
    {1.3, 2.1729758784988115e-01},
    {2.0, 2.1526928924893765e-01},
    {2.5, 2.0658464953126657e-01},
    {2.9999999999999996, 1.9682671329730086e-01},
    {3.0, 1.9682671329730086e-01},
    {3.0000000000000004, 1.9682671329730084e-01},
    {3.7, 1.8383785802735622e-01},
    {4.5, 1.7095882229749212e-01},
    {5.5, 1.5770100901675652e-01},
    {6.0, 1.5205145930850589e-01},
    {7.0, 1.4228923470959867e-01},
    {7.999999999999999, 1.3414249329269817e-01},
    {8.0, 1.3414249329269817e-01},
    {8.000000000000002, 1.3414249329269817e-01},
    {10.0, 1.2126268138445552e-01},
    {15.0, 1.0037417504516666e-01},
    {25.0, 7.8576113319292776e-02},
    {40.0, 6.2482229074442064e-02},
    {100.0, 3.9744153025130249e-02},
    {300.0, 2.3004122040268950e-02},
    {709.5, 1.4969392004075932e-02},
    {10000.0, 3.9892731959836622e-03},
    {100000000.0, 3.9894227890539909e-05},
};
const Ref k_besk0d[] = {
    {1e-300, 6.9089145941387210e+02},
    {1e-09, 2.0839197352604824e+01},
    {3e-08, 1.7437999970942673e+01},
    {1e-05, 1.1628856980944363e+01},
    {0.1, 2.4270690247020164e+00},
    {0.5, 9.2441907122766587e-01},
    {0.7, 6.6051985991510165e-01},
    {1.0, 4.2102443824070834e-01},
    {1.3, 2.7824764630002696e-01},
    {1.5, 2.1380556264752573e-01},
    {1.9999999999999998, 1.1389387274953347e-01},
    {2.0, 1.1389387274953344e-01},
    {2.0000000000000004, 1.1389387274953337e-01},
    {2.5, 6.2347553200366189e-02},
    {3.0, 3.4739504386279249e-02},
    {3.7, 1.5630659921626659e-02},
    {5.0, 3.6910983340425942e-03},
    {5.5, 2.1387085659502875e-03},
    {7.0, 4.2479574186923179e-04},
    {7.999999999999999, 1.4647070522281553e-04},
    {8.0, 1.4647070522281539e-04},
    {8.000000000000002, 1.4647070522281512e-04},
    {12.0, 2.2008253973114916e-06},
    {15.0, 9.8195364823964346e-08},
    {40.0, 8.3928611000995672e-19},
    {50.0, 3.4101677497894956e-23},
    {200.0, 1.2256819797765334e-88},
    {700.0, 4.6697764316853771e-306},
};
const Ref k_ebsk0d[] = {
    {1e-300, 6.9089145941387210e+02},
    {1e-09, 2.0839197373444019e+01},
    {3e-08, 1.7438000494082679e+01},
    {1e-05, 1.1628973270095617e+01},
    {0.1, 2.6823261022628944e+00},
    {0.5, 1.5241093857739094e+00},
    {0.7, 1.3301236562420558e+00},
    {1.0, 1.1444630798068951e+00},
    {1.3, 1.0209731613415871e+00},
    {1.5, 9.5821005329489650e-01},
    {1.9999999999999998, 8.4156821507077151e-01},
    {2.0, 8.4156821507077140e-01},
    {2.0000000000000004, 8.4156821507077129e-01},
    {2.5, 7.5954869032809957e-01},
    {3.0, 6.9776159804385174e-01},
    {3.7, 6.3221805919874063e-01},
    {5.0, 5.4780756431351896e-01},
    {5.5, 5.2332473155241566e-01},
    {7.0, 4.6584509609301589e-01},
    {7.999999999999999, 4.3662301860158614e-01},
    {8.0, 4.3662301860158609e-01},
    {8.000000000000002, 4.3662301860158609e-01},
    {12.0, 3.5819487848907822e-01},
    {15.0, 3.2100235350577622e-01},
    {40.0, 1.9755558495729816e-01},
    {50.0, 1.7680715585742934e-01},
    {200.0, 8.8567458339296662e-02},
    {700.0, 4.7362369454613570e-02},
    {10000.0, 1.2532984717699286e-02},
    {100000000.0, 1.2533141357488575e-04},
};
const Ref k_besk1d[] = {
    {1e-300, 9.9999999999999990e+299},
    {1e-09, 9.9999999999999988e+08},
    {3e-08, 3.3333333333333068e+07},
    {1e-05, 9.9999999939355708e+04},
    {0.1, 9.8538447808706060e+00},
    {0.5, 1.6564411200033009e+00},
    {0.7, 1.0502835353129181e+00},
    {1.0, 6.0190723019723458e-01},
    {1.3, 3.7254749563196216e-01},
    {1.5, 2.7738780045684380e-01},
    {1.9999999999999998, 1.3986588181652246e-01},
    {2.0, 1.3986588181652243e-01},
    {2.0000000000000004, 1.3986588181652235e-01},
    {2.5, 7.3890816347747065e-02},
    {3.0, 4.0156431128194184e-02},
    {3.7, 1.7628035102223261e-02},
    {5.0, 4.0446134454521646e-03},
    {5.5, 2.3255690088490053e-03},
    {7.0, 4.5418248688489695e-04},
    {7.999999999999999, 1.5536921180500128e-04},
    {8.0, 1.5536921180500115e-04},
    {8.000000000000002, 1.5536921180500085e-04},
    {12.0, 2.2907574647671878e-06},
    {15.0, 1.0141729369762092e-07},
    {40.0, 8.4971319548610387e-19},
    {50.0, 3.4441022267175555e-23},
    {200.0, 1.2287423734729859e-88},
    {700.0, 4.6731107967079664e-306},
};
const Ref k_ebsk1d[] = {
    {1e-300, 9.9999999999999990e+299},
    {1e-09, 1.0000000009999999e+09},
    {3e-08, 3.3333334333333082e+07},
    {1e-05, 1.0000099994435512e+05},
    {0.1, 1.0890182683049696e+01},
    {0.5, 2.7310097082117859e+00},
    {0.7, 2.1150113128480523e+00},
    {1.0, 1.6361534862632583e+00},
    {1.3, 1.3669872842522537e+00},
    {1.5, 1.2431658735525530e+00},
    {1.9999999999999998, 1.0334768470686886e+00},
    {2.0, 1.0334768470686886e+00},
    {2.0000000000000004, 1.0334768470686884e+00},
    {2.5, 9.0017442390787805e-01},
    {3.0, 8.0656348012878687e-01},
    {3.7, 7.1300650104957608e-01},
    {5.0, 6.0027385878831263e-01},
    {5.5, 5.6904797438905086e-01},
    {7.0, 4.9807157509547656e-01},
    {7.999999999999999, 4.6314909287049616e-01},
    {8.0, 4.6314909287049610e-01},
    {8.000000000000002, 4.6314909287049605e-01},
    {12.0, 3.7283175336970986e-01},
    {15.0, 3.3153489496662908e-01},
    {40.0, 2.0000996725443349e-01},
    {50.0, 1.7856655855881556e-01},
    {200.0, 8.8788601585003679e-02},
    {700.0, 4.7396187653494543e-02},
    {10000.0, 1.2533611351270506e-02},
    {100000000.0, 1.2533141420154281e-04},
};
// clang-format on

struct Family {
  const char* name;
  Fn fn;
  std::span<const Ref> refs;
};

const Family kFamilies[] = {
    {"besi0d", besi0d, k_besi0d}, {"ebsi0d", ebsi0d, k_ebsi0d}, {"besi1d", besi1d, k_besi1d},
    {"ebsi1d", ebsi1d, k_ebsi1d}, {"besk0d", besk0d, k_besk0d}, {"ebsk0d", ebsk0d, k_ebsk0d},
    {"besk1d", besk1d, k_besk1d}, {"ebsk1d", ebsk1d, k_ebsk1d},
};

double relerr(double got, double want) { return std::fabs(got - want) / std::fabs(want); }

TEST(BesselAccuracy, AgreesWithHighPrecisionReferenceBelow1em13) {
  for (const Family& f : kFamilies) {
    double worst = 0.0;
    for (const Ref& r : f.refs) {
      const double err = relerr(f.fn(r.x), r.value);
      EXPECT_LT(err, 1e-13) << f.name << "(" << r.x << ")";
      worst = std::fmax(worst, err);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3e", worst);
    ::testing::Test::RecordProperty(std::string("worst_relative_error_") + f.name, text);
  }
}

// I0 is even and I1 odd: the functions take |x| and restore the sign exactly, in every range.
TEST(BesselAccuracy, FirstKindSymmetryInEveryRange) {
  for (double x : {1e-300, 1e-9, 3e-8, 0.5, 2.9999999999999996, 3.0, 3.0000000000000004, 5.0, 8.0,
                   8.0000000000000018, 50.0, 709.5, 1e8}) {
    EXPECT_EQ(ebsi0d(-x), ebsi0d(x)) << x;
    if (x <= 709.5) {
      EXPECT_EQ(besi0d(-x), besi0d(x)) << x;
      EXPECT_EQ(besi1d(-x), -besi1d(x)) << x;
    }
    if (x > 1e-300) { EXPECT_EQ(ebsi1d(-x), -ebsi1d(x)) << x; }
  }
}

// The plain and scaled forms compute each other; across the switch points they must agree to
// rounding.
TEST(BesselAccuracy, PlainAndScaledFormsAgreeAcrossSwitchPoints) {
  const double xs[] = {0.5,
                       std::nextafter(2.0, 0.0),
                       2.0,
                       std::nextafter(2.0, 3.0),
                       std::nextafter(3.0, 0.0),
                       3.0,
                       std::nextafter(3.0, 4.0),
                       std::nextafter(8.0, 0.0),
                       8.0,
                       std::nextafter(8.0, 9.0),
                       20.0};
  for (double x : xs) {
    for (double sx : {x, -x}) {
      EXPECT_NEAR(besi0d(sx) / (std::exp(x) * ebsi0d(sx)), 1.0, 1e-15) << sx;
      EXPECT_NEAR(besi1d(sx) / (std::exp(x) * ebsi1d(sx)), 1.0, 1e-15) << sx;
    }
    EXPECT_NEAR(besk0d(x) / (std::exp(-x) * ebsk0d(x)), 1.0, 1e-15) << x;
    EXPECT_NEAR(besk1d(x) / (std::exp(-x) * ebsk1d(x)), 1.0, 1e-15) << x;
  }
}

// The generated tables carry as many significant terms as the evaluation needs for full
// double precision; a regenerated table that lost accuracy changes these counts.
TEST(BesselTables, TermCountsForDoublePrecision) {
  struct Count {
    const double* table;
    int size;
    int used;
  };
  const Count counts[] = {
      {bi0cs, 18, 11},  {ai0cs, 46, 22},  {ai02cs, 69, 24}, {bi1cs, 17, 11},
      {ai1cs, 46, 22},  {ai12cs, 69, 24}, {bk0cs, 16, 10},  {ak0cs, 38, 17},
      {ak02cs, 33, 14}, {bk1cs, 16, 10},  {ak1cs, 38, 18},  {ak12cs, 33, 14},
  };
  static_assert(std::size(bi0cs) == 18 && std::size(ai02cs) == 69 && std::size(ak12cs) == 33);
  const float eta = static_cast<float>(0.1 * 1.1102230246251565e-16);
  for (const Count& c : counts) EXPECT_EQ(inchby(c.table, c.size, eta), c.used) << c.table[0];
}

class BesselLimits : public test::TempDirTest {};

TEST_F(BesselLimits, ValuesAtZeroAndUnderflowWithoutMessage) {
  EXPECT_EQ(besi0d(0.0), 1.0);
  EXPECT_EQ(ebsi0d(0.0), 1.0);
  EXPECT_EQ(besi1d(0.0), 0.0);
  EXPECT_EQ(ebsi1d(0.0), 0.0);
  EXPECT_EQ(besi1d(1e-308), 0.0); // I1 ~ x/2 underflows
  EXPECT_EQ(besk0d(800.0), 0.0);  // beyond the K underflow limit 705.1
  EXPECT_EQ(besk1d(800.0), 0.0);
  EXPECT_EQ(besk0d(705.2), 0.0);
  EXPECT_GT(besk0d(705.1), 0.0);
  // The scaled forms stay finite where the plain ones overflow or underflow.
  EXPECT_NEAR(ebsk0d(800.0) * std::sqrt(800.0), std::sqrt(2.0 * std::acos(-1.0)) / 2.0, 1e-3);
  EXPECT_GT(ebsi0d(1e300), 0.0);
  EXPECT_EQ(drain(15), "");
}

// Arguments for which the function cannot be represented end the run through the abort
// routine, naming the routine.
TEST_F(BesselLimits, ImpossibleArgumentsStopTheRun) {
  const double tiny = 1e-308; // below twice the smallest normalised number
  struct Case {
    Fn fn;
    double x;
    const char* routine;
    const char* reason;
  };
  const Case cases[] = {
      {besi0d, 710.0, "BESI0D", "ABS(X) SO BIG I0 OVERFLOWS"},
      {besi0d, -710.0, "BESI0D", "ABS(X) SO BIG I0 OVERFLOWS"},
      {besi1d, 710.0, "BESI1D", "ABS(X) SO BIG I1 OVERFLOWS"},
      {besi1d, -710.0, "BESI1D", "ABS(X) SO BIG I1 OVERFLOWS"},
      {ebsi1d, tiny, "EBSI1D", "ABS(X) SO SMALL I1 UNDERFLOWS"},
      {ebsi1d, -tiny, "EBSI1D", "ABS(X) SO SMALL I1 UNDERFLOWS"},
      {besk0d, 0.0, "BESK0D", "X IS ZERO OR NEGATIVE"},
      {ebsk0d, -2.0, "EBSK0D", "X IS ZERO OR NEGATIVE"},
      {besk1d, 0.0, "BESK1D", "X IS ZERO OR NEGATIVE"},
      {ebsk1d, -1.0, "EBSK1D", "X IS ZERO OR NEGATIVE"},
      {besk1d, tiny, "BESK1D", "X SO SMALL K1 OVERFLOWS"},
      {ebsk1d, tiny, "EBSK1D", "X SO SMALL K1 OVERFLOWS"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    const test::Outcome out = run([&] { c.fn(c.x); });
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(out.stopped) << c.routine << "(" << c.x << ")";
    EXPECT_NE(out.status, 0) << c.routine;
    EXPECT_EQ(drain(15), abort_lines(c.routine, c.reason)) << c.routine << "(" << c.x << ")";
  }
  // Just inside the limits the functions still return finite values.
  EXPECT_TRUE(std::isfinite(besi0d(709.7)));
  EXPECT_TRUE(std::isfinite(besk1d(3e-308)));
  EXPECT_TRUE(std::isfinite(ebsi1d(5e-308)));
}

} // namespace
} // namespace voran
