// Multiple Coulomb scattering of charged hadrons, muons and light ions over one transport step.
#pragma once
#include <cmath>
#include <limits>

namespace voran {

// std::log with the last result kept for a repeated argument (compared exactly; the kept NaN of
// a fresh record matches no argument, and a NaN argument is always computed).
struct KeptLog {
  double x = std::numeric_limits<double>::quiet_NaN(), lnx = 0;
  double log(double v) {
    if (v != x) {
      x = v;
      lnx = std::log(v);
    }
    return lnx;
  }
};

// One call of the step sequence, selected by iarg: 1 before the geometry step (true step ->
// chord to track, sampled deflection and lateral displacement), 2 / 3 after the whole chord
// (final direction, straight / in a field), 4 after a boundary cut the chord at pstep (new true
// step, energy and angle, or a restart / straight redo), 0 undo. See the transport loop for the
// calling order. eusplc is the total energy at mid-step (GeV), zpffct the charge number, rhof
// the density factor, dedx the energy loss per cm; nldrgn, nnwrgn the regions of the step.
void mulhad(int iarg, double& eusplc, int medium, int ipartj, double& uu, double& vv, double& ww,
            double zpffct, double& ttstep, double& pstep, double& sstep, double rhof, double dedx,
            bool& lmscat, bool& llda, bool& lagain, bool& lstnew, bool lemagn, int nldrgn,
            int nnwrgn);

// Entries 2 and 3 of mulhad alone (field: entry 3, the deflection around the bent chord): the
// final direction once the whole chord was travelled, with the cosine of the deflection in
// sstep. The transport takes it at the end of every scattered step.
void mulhad_final_direction(bool field, bool llda, double& uu, double& vv, double& ww,
                            double& sstep, bool& lagain, bool& lstnew);

} // namespace voran
