// Model switches, particle constants and numerical tolerances of the QMD generator, with their
// initial values; the initialisation saves da and ida and every event start restores them.
#pragma once
#include "runtime/array.hpp"

namespace voran {

namespace parmbl_init {
// Spin class by string-package code |k|: baryons (41..80) carry 2, 3 or 4.
constexpr rt::Vec<int, 90> kspin() {
  rt::Vec<int, 90> v{};
  for (int k = 1; k <= 90; ++k) {
    int c = -1;
    if ((k >= 17 && k <= 26) || k == 37 || k == 38 || (k >= 83 && k <= 86)) c = 0;
    if ((k >= 27 && k <= 36) || k >= 87) c = 1;
    if (k >= 41 && k <= 56) c = 2;
    if (k >= 57 && k <= 60) c = 3;
    if (k >= 61 && k <= 80) c = 4;
    v.data()[k - 1] = c;
  }
  return v;
}
template <typename T, int N>
constexpr rt::Vec<T, N> vec(const T (&a)[N]) {
  rt::Vec<T, N> v{};
  for (int i = 0; i < N; ++i) v.data()[i] = a[i];
  return v;
}
inline constexpr float da[22] = {0.0f,  0.52f, 1.12f, 1.0f,  1.0f,  1.0f, 0.5f, 1.0f,
                                 41.0f, 35.3f, 0.0f,  0.25f, -0.1f, 1.0f, 1.0f, 1.0f,
                                 0.8f,  0.8f,  0.2f,  1.0f,  1.0f,  1.0f};
inline constexpr int ida[60] = {0, 0, 1, 1, 3, 2, 1, 3, 1, 0, 0, 1, 3, 0, 0, 2, 1, 2, 2, 0,
                                1, 3, 1, 2, 1, 2, 1, 0, 3, 1, 1, 2, 0, 0, 2, 2, 0, 3, 1, 1,
                                1, 0, 1, 1, 1, 0, 0, 1, 3, 1, 1, 1, 0, 1, 2, 0, 1, 0, 0, 0};
} // namespace parmbl_init

struct Parmbl {
  rt::Vec<float, 22> da = parmbl_init::vec(parmbl_init::da);
  rt::Vec<int, 60> ida = parmbl_init::vec(parmbl_init::ida);
  rt::Vec<int, 90> kspin = parmbl_init::kspin();
};
inline Parmbl parmbl;

// Particle constants (GeV, fm, fm^-3); const_, const1, const2 are the Delta threshold constants
// that the initialisation computes.
struct Prtpar {
  float emnuc = 0.938f, emdelt = 1.232f, empion = 0.138f, emrho = 0.77f, emeta = 0.55f;
  float widdlt = 0.12f, emstrm = 2.0f, emctst = 2.5f, emkap = 0.494f, emka0 = 0.498f;
  float emlamb = 1.116f, emsigp = 1.189f, emsig0 = 1.192f, emsigm = 1.197f, emkdec = 1.15f;
  float emydec = 1.5f, emrhdc = 1.0f, tprd = 1.0f, tpar1 = 0.65f, tpar2 = 0.0f, tpar3 = 0.0f;
  float ekelmi = 0.05f, dltmas = 0.3f, widn1 = 0.1f, widn2 = 0.1f, widrho = 0.154f;
  float emmnn2 = 1.3f, emmnd2 = 1.5f, gmprop = 0.1f, rho0 = 0.16f;
  float cst = -2.26f, cst1 = -1.1542150f, cst2 = 2.7250111f, emnres = 1.44f, wdnres = 0.2f;
  float ekinmi = 0.001f, r0cor = 0.88f, hc = 1.2398f, pi = 3.1415927f, pi2 = 6.2831855f;
  float pscal1 = 0.238f, pscal2 = 0.318f, p0ref = 0.227f;
  float const1 = 0.0f, const2 = 0.0f, const_ = 0.0f;
  float enhcnd = 1.5f, snnlim = 4.1f, snpilm = 1.9f;
};
inline Prtpar prtpar;

// Lower bounds and tolerances.
struct Cvalbk {
  float cvalu1 = 1.0f, cvalu2 = 1.0e-35f, cvalu3 = 0.1f, cvalu4 = 1.0e-20f, cvalu5 = 0.0f,
        cvalu6 = 1.0e-4f, cvalu7 = 1.0e-6f, cvalu0 = 0.0f;
};
inline Cvalbk cvalbk;

} // namespace voran
