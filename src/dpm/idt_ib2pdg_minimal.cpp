// PDG codes of the quarks and diquarks of chain ends.
#include <cstdlib>

#include "dpm/hadron_codes.hpp"

namespace voran {

// Minimal version: quark id1 (id2 = 0) or spin-1 diquark (id1, id2) of the internal numbering
// (1 u, 2 d, 3 s, 4 c, 5 b, 6 t; u and d swap against the PDG numbering) as a PDG code, 0 for a
// quark-antiquark pair; the quark-code conversions of the particle table replace it.
int idt_ib2pdg(int id1, int id2, int /*mode*/) {
  auto pdg = [](int f) {
    const int a = std::abs(f);
    const int q = a == 1 ? 2 : a == 2 ? 1 : a;
    return f < 0 ? -q : q;
  };
  if (id2 == 0) return pdg(id1);
  if (id1 == 0) return pdg(id2);
  if ((id1 > 0) != (id2 > 0)) return 0;
  const int a = std::abs(pdg(id1)), b = std::abs(pdg(id2));
  const int code = (a > b ? a : b) * 1000 + (a > b ? b : a) * 100 + 3;
  return id1 < 0 ? -code : code;
}

} // namespace voran
