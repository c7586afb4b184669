// The element of a compound struck by an interaction: cumulative per-component sums of the
// elements' macroscopic cross sections in the compound and the choice of one component from
// them. The cross-section lookups give each element's macroscopic cross section at the
// element's own density, rho_e N_A sigma_e / A_e; scaled by the element's partial density over
// its own density it becomes n_e sigma_e, atoms per volume of the element in the compound times
// its cross section per atom. The sum over the components is the compound's own macroscopic
// cross section, the value its tables hold.
#pragma once
#include <array>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/qvzmat.hpp"

namespace voran {

inline constexpr int kMaxCompoundComponents = 80; // components that enter one choice

struct ComponentChoice {
  std::array<double, kMaxCompoundComponents> sum{};
  int first = 0; // first qvzcmp slot of the compound
  int n = 0;     // components
  double total = 0;

  // Slots of material m; stops the run when the work table cannot hold them.
  void start(int m) {
    first = qvzmat.icomp(m);
    n = qvzcmp.icompl(m);
    if (n > kMaxCompoundComponents)
      flabrt("KASKAD", "COMPOUND WITH MORE THAN 80 COMPONENTS: COMPONENT-SUM TABLE EXCEEDED");
    total = 0;
  }
  // Adds component c (0-based) whose element has the macroscopic cross section sigma (1/cm)
  // at its own density: its share is sigma times the element's partial density in the
  // compound over its own density.
  void add(int c, double sigma) {
    const int slot = first + c;
    const double rho = qvzmat.rho(qvzcmp.matnum(slot));
    if (rho > 0) total += sigma * qvzcmp.contnt(slot) / rho;
    sum[c] = total;
  }
  // The first component whose cumulative sum reaches a uniform fraction of the total.
  int choose() const {
    const double r = flrndm() * total;
    for (int c = 0; c < n; ++c)
      if (sum[c] >= r) return c;
    return n - 1;
  }
  int material(int c) const { return qvzcmp.matnum(first + c); }
  double share(int c) const { return c == 0 ? sum[0] : sum[c] - sum[c - 1]; }
  // The share of component c turned back into the macroscopic cross section of its element
  // at the element's own density.
  double element_sigma(int c) const {
    const double partial = qvzcmp.contnt(first + c);
    return partial > 0 ? share(c) * qvzmat.rho(material(c)) / partial : 0.0;
  }
};

} // namespace voran
