// Recombination of quark-antiquark chains: chains whose ends on one side were made from one
// entry are joined pairwise into diquark-antidiquark chains, a Poisson-distributed number of the
// chains of each group left as they are.
#include <cstdlib>

#include "dpm/chain_fusion.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtqvza.hpp"

namespace voran {

namespace {
constexpr int kListMax = 248; // chains of one list
struct RecombState {
  int idxqa[kListMax] = {};
  int idxaq[kListMax] = {};
  int idxjn[kListMax] = {};
};
RecombState rec;
} // namespace

void dt_scn4cr(int nch, int* idxch, int nchmin, int mode) {
  const auto& r = dtevt1;
  for (int i = 1; i <= nch; ++i) {
    if (idxch[i - 1] <= 0) continue;
    const int m = r.jmohkk(1, r.jmohkk(mode, idxch[i - 1]));
    int njoin = 1;
    rec.idxjn[0] = i;
    for (int j = i + 1; j <= nch; ++j) {
      if (idxch[j - 1] <= 0) continue;
      if (r.jmohkk(1, r.jmohkk(mode, idxch[j - 1])) == m) rec.idxjn[njoin++] = j;
    }
    if (njoin <= nchmin + 1) continue;
    const int nj = static_cast<int>(0.5 * (njoin - nchmin));
    for (int p = 0; p < nj; ++p) {
      const int a = rec.idxjn[2 * p], b = rec.idxjn[2 * p + 1];
      int irej1 = 0;
      dt_join(idxch[a - 1], idxch[b - 1], irej1);
      if (irej1 == 0) {
        idxch[a - 1] = 0;
        idxch[b - 1] = 0;
      }
    }
  }
}

void dt_com2cr() {
  const auto& r = dtevt1;
  dtsta1.icchai(1, 9) += 1;
  int nqa = 0, naq = 0;
  // A list that is full leaves the further chains of its kind out of this event's scan.
  for (int i = dtevt2.npoint(3); i <= r.nhkk; ++i) {
    if (i < 1 || r.idhkk(i) != 88888 || dtevt2.idres(i) != 0) continue;
    const int e1 = r.idhkk(r.jmohkk(1, i)), e2 = r.idhkk(r.jmohkk(2, i));
    if (std::abs(e1) > 6 || std::abs(e2) > 6) continue;
    if (e1 > 0) {
      if (nqa < kListMax) rec.idxqa[nqa++] = i;
    } else if (naq < kListMax) {
      rec.idxaq[naq++] = i;
    }
  }
  const int nchmin = idt_npoiss(dtchai.cutof);
  dt_scn4cr(nqa, rec.idxqa, nchmin, 1);
  dt_scn4cr(nqa, rec.idxqa, nchmin, 2);
  dt_scn4cr(naq, rec.idxaq, nchmin, 1);
  dt_scn4cr(naq, rec.idxaq, nchmin, 2);
}

} // namespace voran
