// Lightest hadrons the two ends of a chain can form, before the chain is fragmented.
#include "hadronic/chain_choice.hpp"
#include "hadronic/hadron_selection.hpp"
#include "records/part.hpp"

#include <algorithm>

namespace voran {

void hdllst(int kfa1, int kfa2, int kfa3, int kfa4, int iopt, const Inpdat::MesonTable& imps,
            int& ie00, int& ie01, int& iude, int& jh10, int& ja10, SideD& amhdll) {
  const auto& am = part.am;
  int dummy = 0;
  if (iopt == 3) {
    // Quark against antiquark: the lightest meson each end makes with a light partner.
    ie00 = 0;
    ie01 = 1;
    const int f = kfa2 - 6;
    amhdll(0) = std::min(am(imps(kfa1, 1)), am(imps(kfa1, 2)));
    amhdll(1) = std::min(am(imps(1, f)), am(imps(2, f)));
  } else if (iopt == 4) {
    // Single flavour against a pair: a meson on the single end, a baryon on the pair end, both
    // with the light flavour that gives the lighter baryon.
    int f1 = kfa1, f2 = kfa2, f3 = kfa3;
    if (kfa1 > 6) {
      f1 -= 6;
      f2 -= 6;
      f3 -= 6;
      ie00 = 1;
      ie01 = 0;
    } else {
      ie00 = 0;
      ie01 = 1;
    }
    int bu = 0, bd = 0, dd = 0;
    hselec(1, f2, f3, bu, jh10, dummy, true);
    hselec(2, f2, f3, bd, dd, dummy, true);
    double mb = am(bu);
    if (am(bu) > am(bd)) {
      iude = 2;
      jh10 = dd;
      mb = am(bd);
    } else {
      iude = 1;
    }
    amhdll(ie00) = am(imps(f1, iude));
    amhdll(ie01) = mb;
  } else if (iopt == 5) {
    // Pair against antipair: the antipair end is looked up as the baryon of its flavours.
    ie00 = 1;
    ie01 = 0;
    const int g3 = kfa3 - 6, g4 = kfa4 - 6;
    int bu = 0, bd = 0, dd = 0, au = 0, ad = 0, add = 0, ju = 0, jau = 0;
    hselec(1, kfa1, kfa2, bu, ju, dummy, true);
    hselec(2, kfa1, kfa2, bd, dd, dummy, true);
    hselec(1, g3, g4, au, jau, dummy, true);
    hselec(2, g3, g4, ad, add, dummy, true);
    if (am(bu) + am(au) > am(bd) + am(ad)) {
      iude = 2;
      jh10 = dd;
      ja10 = add;
      amhdll(1) = am(bd);
      amhdll(0) = am(ad);
    } else {
      iude = 1;
      jh10 = ju;
      ja10 = jau;
      amhdll(1) = am(bu);
      amhdll(0) = am(au);
    }
  } else if (iopt == 1) {
    ie00 = 0;
    ie01 = 1;
  } else {
    ie00 = 1;
    ie01 = 0;
  }
}

} // namespace voran
