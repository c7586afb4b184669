// The equation of state of the QMD dynamics: the interaction-type digits become model switches
// and the Skyrme parameters with the Gaussian pair kernel give every coefficient of the
// density-dependent potential and its forces.
#include <cmath>

#include "numerics/flabrt.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_state.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

void seteos() {
  Parmbl& pm = parmbl;
  Potblk& pb = potblk;
  const Nlist2& l2 = nlist2;
  const Iounits& io = iounits;
  const float emnuc = prtpar.emnuc;
  const float pi = prtpar.pi;

  const int it = l2.inttyp;
  const int intdel = (it % 1000) / 100;
  const int intbar = (it % 100) / 10;
  const int ictoff = it % 10;
  if (intdel < 0 || intdel > 2)
    errex("wrong interaction type as input");
  else if (intdel != 0)
    pm.ida(35) = intdel;
  if (intbar < 0 || intbar > 3)
    errex("wrong interaction type as input");
  else if (intbar != 0)
    pm.ida(13) = intbar;
  if (ictoff < 0 || ictoff > 2)
    errex("wrong interaction type as input");
  else if (ictoff != 0)
    pm.ida(12) = ictoff;

  const bool potential = !l2.switch_(6);
  if (io.ioflag && potential) {
    if (pm.ida(13) == 1) rt::write_l(io.iou, "-8- potential between nucleons and deltas only");
    if (pm.ida(13) == 2) rt::write_l(io.iou, "-8- potential between non-strange baryons only");
    if (pm.ida(13) == 3) rt::write_l(io.iou, "-8- potential between all baryons");
    if (pm.ida(12) == 1) rt::write_l(io.iou, "-8- relative momentum dependence in 2body potential");
    if (pm.ida(12) == 2)
      rt::write_l(io.iou, "-8- no relative momentum dependence in 2body potential");
  }

  // The kernel sets are 0, 1 and 2; any other leaves the kernel undefined and every
  // coefficient below would divide by zero.
  const int set = pm.ida(32);
  if (set < 0 || set > 2) flabrt("seteos", " ida(32) must be 0, 1 or 2");
  pb.al = 8.66f;
  pb.sal = 21.0f;
  if (set == 0) {
    pb.alpot = 4.33f;
    pb.salpot = 7.525f;
  } else {
    pb.alpot = 2.2f;
    pb.salpot = (set == 1 ? 0.15f : 0.17f) * std::pow(2.2f * pi, 1.5f);
  }

  const bool old_sets = set == 0 || set == 1;
  if (l2.ieos == 1) {
    pb.alpha = old_sets ? -0.124f : -0.1466f;
    pb.beta = old_sets ? 0.0705f : 0.0988f;
    pb.gamma = 2.0f;
  } else if (l2.ieos == 2) {
    pb.alpha = old_sets ? -0.356f : -0.4365f;
    pb.beta = old_sets ? 0.303f : 0.385f;
    pb.gamma = 1.1666666f;
  } else {
    if (io.ioflag) rt::write_l(io.iou, "-8- error in seteos  select of eos  aborted");
    flabrt("seteos", old_sets ? " error in seteos  select of eos  aborted"
                              : "-8- error in seteos  select of eos  aborted");
  }

  float alprep = 0;
  pb.pr2max = 0;
  if (pm.ida(12) == 1) {
    pb.pr2max = 0.5f * emnuc * 0.27f;
    alprep = 0.08f + pb.alpha;
  }

  if (potential && io.ioflag) {
    rt::write_l(io.iou, "-8-");
    rt::write(io.iou, "(1x,'qmd skyrme   alpha=',f7.3,'  beta=',f7.3,' gamma=',f7.3)", pb.alpha,
              pb.beta, pb.gamma);
    if (l2.ieos == 2) rt::write(io.iou, "(1x,'soft e.o.s')");
    if (l2.ieos == 1) rt::write(io.iou, "(1x,'stiff e.o.s')");
  }

  pb.dstint = 25.0f;
  pb.glk = std::exp(-pb.dstint / pb.al) * pb.al / pb.dstint;
  pb.gm1 = pb.gamma - 1.0f;
  pb.eosc1 = 2.0f * pb.alpha / (pb.alpot * pb.salpot);
  pb.eosc2 = 4.0f / (1.0f + pb.gamma) * pb.beta * pb.gamma / (pb.alpot * pb.salpot);
  pb.coef1 = pb.alpha * emnuc / pb.salpot;
  pb.coef2 = 2.0f / (1.0f + pb.gamma) * pb.beta * emnuc;
  if (pm.ida(12) == 1) {
    pb.eosc3 = 2.0f * alprep / (pb.alpot * pb.salpot);
    pb.coef3 = emnuc * alprep / pb.salpot;
  } else {
    pb.eosc3 = pb.eosc1;
    pb.coef3 = pb.coef1;
  }
}

} // namespace voran
