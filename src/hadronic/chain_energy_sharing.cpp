// Energy sharing of a chain between its two ends before the fragmentation from both ends.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "hadronic/chain_choice.hpp"
#include "numerics/random.hpp"
#include "records/part.hpp"

namespace voran {

namespace {
// End masses of the last call, reused by chains of kind 6 and above.
struct EshrjtState {
  double amh0 = 0.0, amh1 = 0.0;
};
EshrjtState eshrjt_state;
} // namespace

void eshrjt(double echain, const EndFlavours& iqrkll, int iopt, int ie0kxv, double tm0kxv,
            const Inpdat::MesonTable& /*imps*/, const Inpdat::MesonTable& imve, int ie00, int ie01,
            int iude, int jh10, int ja10, const SideD& amhdll, const QuarkMasses& /*qrkmss*/,
            double /*dm0kxv*/, SideD& e0, SideD& p0) {
  const int ie0flg = ie0kxv % 10;
  const int je0flg = (ie0kxv % 100) / 10;
  p0(0) = p0(1) = -1e30;
  if (iopt == 1 || iopt == 2) {
    e0(0) = e0(1) = p0(0) = p0(1) = echain;
  } else if (ie0flg == 0) {
    e0(0) = e0(1) = p0(0) = p0(1) = 0.5 * echain;
  } else {
    const auto& am = part.am;
    double& amh0 = eshrjt_state.amh0;
    double& amh1 = eshrjt_state.amh1;
    const bool heavy = ie0flg == 2 || ie0flg == 4;
    if (iopt == 3) {
      if (heavy) {
        amh0 = am(imve(iqrkll(1, 0), 1));
        amh1 = am(imve(1, iqrkll(1, 1) - 6));
      } else {
        amh0 = amhdll(0);
        amh1 = amhdll(1);
      }
    } else if (iopt == 4) {
      if (heavy) {
        const int k = (iqrkll(1, ie00) - 1) % 6 + 1;
        amh0 = am(imve(k, iude));
        amh1 = am(jh10);
      } else {
        amh0 = amhdll(ie00);
        amh1 = amhdll(ie01);
      }
    } else if (iopt == 5) {
      const int a = std::min(iqrkll(1, 1), iqrkll(2, 1));
      const int b = std::min(iqrkll(1, 0), iqrkll(2, 0)) - 6;
      const int c = std::max(iqrkll(1, 0), iqrkll(2, 0)) - 6;
      if ((a + 10 * b == b + 10 * c && ie0flg != je0flg) || !heavy) {
        amh0 = amhdll(ie00);
        amh1 = amhdll(ie01);
      } else {
        amh0 = am(jh10);
        amh1 = am(ja10);
      }
    }
    const double w = echain, t = tm0kxv;
    if (heavy) {
      // The heavier end hadrons are kept only when the chain energy is well above their sum.
      const double m = amh0 + amh1;
      bool draw = false;
      double keep = 0.0;
      if (t < 5e-16) {
        draw = m >= 0.8 * w;
      } else if (m >= w - 2.0 * t) {
        draw = true;
        keep = std::max(0.5 + 0.5 * std::sin((w - m - t) * (0.5 * std::numbers::pi) / t), -5e-16);
      }
      if (draw && flrndm() >= keep) {
        amh0 = amhdll(ie00);
        amh1 = amhdll(ie01);
      }
    }
    const double m = amh0 + amh1;
    if (w <= m) {
      e0(ie00) = m > 0.0 ? w * amh0 / m : 0.5 * w; // massless ends share evenly
    } else if (t < 5e-16) {
      e0(ie00) = amh0 + 0.5 * (w - m);
    } else {
      double f = 1.0;
      if (ie0flg > 2) {
        // Between threshold and well above it the end energies move from the mass ratio to the
        // two-body values.
        const double sigma = std::max(0.25 * std::abs(amh1 - amh0), 0.1);
        const double g = std::exp(-(w - m) * (w - m) / (2.0 * sigma * sigma));
        const double r = ((amh1 - amh0) / m) * ((amh1 - amh0) / m);
        f = 2.0 * std::sqrt(0.25 + r - g * r);
      }
      e0(ie00) = 0.5 * w + (amh0 - amh1) * f * m / (2.0 * w);
      if (ie0flg == je0flg)
        p0(ie00) = p0(ie01) = std::sqrt(std::max(0.0, (e0(ie00) - amh0) * (e0(ie00) + amh0)));
    }
    e0(ie01) = w - e0(ie00);
  }
  if (je0flg == 0 || p0(0) < 5e-16 || p0(1) < 5e-16)
    p0(ie00) = p0(ie01) = std::min(e0(ie00), e0(ie01));
  if (iopt >= 3) p0(ie01) = -p0(ie01);
}

} // namespace voran
