// Test versions of the user hooks of the optical photons for the optical test program: the
// wavelength shifter re-emits what a test asks for, the special-boundary hook records its calls
// and may kill, the production hooks count, and the user refraction index is set by the test.
// They replace the library's defaults in this program only.
#pragma once
#include <utility>
#include <vector>

namespace voran::test {

struct OpticalHooks {
  // wvlnsh: what the next call re-emits (entry, delay), then nothing.
  std::vector<std::pair<double, double>> reemit;
  struct Absorbed {
    double ekin, atrack;
    int ltrack, ipropp;
  };
  std::vector<Absorbed> absorbed; // every absorption the shifter saw
  // ophbdx: the (mreg, newreg) of every call; kill the photon when asked.
  std::vector<std::pair<int, int>> special;
  bool kill = false;
  // pshckp and ustckv.
  long pushed = 0;
  double pushed_energy = 0;
  int ustckv_calls = 0, last_nprod = 0;
  // rfrndx: the user refraction index.
  double user_index = 1;
};
inline OpticalHooks optical_hooks;

} // namespace voran::test
