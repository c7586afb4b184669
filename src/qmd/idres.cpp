// Identifier of a meson resonance of the resonance model by its index, as the coherent sums and
// the width and decay modes of the resonance model compare it.
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"

namespace voran {

namespace {
constexpr int ident[29] = {5,  30, 31, 32, 33, 34, 9,  6,  10, 11, 12, 13, 14, 15, 16,
                           17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 35};
} // namespace

int idres(int i, int jswi) {
  if (jswi != 1 && jswi != -1) {
    errex("idres:wrong jswi");
    return -1;
  }
  if (i < 0 || i > 28) {
    errex("idres:wrong jswi/i combination");
    return -1;
  }
  return ident[i];
}

} // namespace voran
