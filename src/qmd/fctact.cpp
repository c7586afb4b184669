// Parametrised meson-meson rearrangement cross sections: 31 units with a threshold, a rise and
// a power-law fall, and the map from a channel block and sub-channel to its unit.
#include <cmath>

#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"

namespace voran {

namespace {

// Threshold (GeV) and parameters a (mb), b (1/GeV), c (1/GeV^2), d (GeV), e of each unit.
constexpr float xmin[31] = {0.99f,   0.99f,  1.39f,   1.546f,  1.546f, 1.79f,   1.79f,  1.914f,
                            1.6777f, 1.514f, 1.2777f, 0.99f,   1.39f,  1.39f,   1.39f,  1.792f,
                            1.5557f, 1.79f,  1.546f,  1.546f,  0.276f, 0.276f,  1.514f, 1.8017f,
                            1.5676f, 1.914f, 2.038f,  1.6777f, 1.39f,  1.5654f, 1.2777f};
constexpr float par[31][5] = {
    {0.0496f, 0.9664f, 0.9717f, 1.5285f, -0.3368f}, {0.0688f, 0.9673f, 0.9724f, 1.5303f, -0.3296f},
    {0.3717f, 1.2782f, 1.1125f, 1.4592f, -1.368f},  {1.3562f, 1.5325f, 1.157f, 1.6747f, -1.8971f},
    {1.3808f, 1.4883f, 1.2045f, 1.6506f, -1.6213f}, {1.1329f, 1.3409f, 1.0993f, 1.4629f, -1.8432f},
    {1.0561f, 1.076f, 1.0083f, 1.3433f, -1.4162f},  {1.6333f, 1.6699f, 1.3007f, 1.9609f, -1.7665f},
    {2.4496f, 2.1528f, 1.2514f, 1.8029f, -1.788f},  {1.1051f, 1.5724f, 1.2141f, 1.6655f, -2.0837f},
    {1.4993f, 1.4053f, 1.1072f, 1.4924f, -1.6585f}, {1.6303f, 2.477f, 1.3499f, 1.1591f, -2.4693f},
    {1.2547f, 1.484f, 1.1716f, 1.5817f, -1.7916f},  {1.2013f, 1.5627f, 1.1629f, 1.5581f, -1.8396f},
    {1.2013f, 1.5627f, 1.1629f, 1.5581f, -1.8396f}, {2.3714f, 2.3333f, 1.3555f, 1.9017f, -1.8627f},
    {3.2197f, 2.3056f, 1.1654f, 1.7033f, -1.4781f}, {2.5925f, 2.6074f, 1.3392f, 1.6376f, -1.7021f},
    {6.4184f, 6.4412f, 2.3909f, 1.7606f, -2.6324f}, {7.8194f, 6.9883f, 2.4196f, 1.7288f, -2.7481f},
    {3.5109f, 3.3602f, 2.3839f, 1.0591f, -1.9918f}, {5.7171f, 3.884f, 2.1747f, 1.0108f, -2.3779f},
    {2.6782f, 2.2225f, 1.2666f, 1.6661f, -1.7847f}, {5.0686f, 4.2596f, 1.7766f, 1.9624f, -1.5748f},
    {2.8077f, 2.6044f, 1.3822f, 1.5931f, -1.9576f}, {3.8932f, 3.3462f, 1.65f, 2.1747f, -1.9046f},
    {4.3529f, 3.9049f, 1.733f, 2.0365f, -1.9882f},  {3.8845f, 7.3616f, 2.3917f, 2.9604f, -2.2731f},
    {3.4868f, 2.7246f, 1.4156f, 1.5358f, -1.649f},  {5.1783f, 6.3326f, 2.431f, 2.8886f, -1.8918f},
    {2.5771f, 2.4656f, 1.314f, 2.0519f, -1.6447f}};

// Units of the sub-channels of blocks 1..6 (0: no such sub-channel).
constexpr int units[6][7] = {{1, 2, 3, 4, 5, 6, 7},        {9, 8, 11, 10, 0, 0, 0},
                             {12, 18, 13, 15, 14, 17, 16}, {19, 20, 21, 22, 0, 0, 0},
                             {31, 23, 28, 26, 0, 0, 0},    {30, 24, 27, 29, 25, 0, 0}};
constexpr int nfine[6] = {7, 4, 7, 4, 4, 5};

int iunit_saved = 1; // unit of the last valid address

} // namespace

float fctact(float x, int iunit) {
  if (iunit < 1 || iunit > 31) {
    errex("fctact: wrong iunit");
    return 0;
  }
  const float dx = x - xmin[iunit - 1];
  if (dx <= 0) return 0;
  const float* q = par[iunit - 1];
  float sig = q[0] * (1 - std::exp(-q[1] * dx - q[2] * dx * dx));
  if (x > q[3]) sig *= std::pow(x / q[3], q[4]);
  if (sig < 0) errex("fctact gives negative x section, abort");
  return sig;
}

float spspsv(int iblock, int ifine, float srt) {
  static constexpr const char* wrong[6] = {
      "sppsv:iblock=1,wrong ifine in input", "sppsv:iblock=2,wrong ifine in input",
      "sppsv:iblock=3,wrong ifine in input", "sppsv:iblock=4,wrong ifine in input",
      "sppsv:iblock=5,wrong ifine in input", "sppsv:iblock=6,wrong ifine in input"};
  if (iblock < 1 || iblock > 6) {
    errex("sppsv:wrong iblock in input");
  } else if (ifine < 1 || ifine > nfine[iblock - 1]) {
    errex(wrong[iblock - 1]);
  } else {
    iunit_saved = units[iblock - 1][ifine - 1];
  }
  return fctact(srt, iunit_saved);
}

} // namespace voran
