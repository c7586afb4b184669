// Lowest masses of an excitation of a hadron.
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "records/parmbl.hpp"

namespace voran {

// Minimal version: the contract of the two-body scattering services with the ground-state
// masses of the string package's table: light unflavoured mesons from 1.0 GeV (0.7 for the
// lowest excited mass), kaons and the eta' from 1.15 GeV (0.85), every other hadron 0.3 GeV
// above its ground state. The string-mass decision and final-state helpers replace it.
void emexc(int kf, float em1, float& epdmin, float& epmin, float& em1min) {
  const int kfa = std::abs(kf);
  if (kfa == 0 || kfa > 70) {
    errex("wrong kfa in emexc");
    return;
  }
  const Prtpar& c = prtpar;
  const float mground = ulmass(0, kfa);
  if (kfa == 17 || kfa == 23 || kfa == 24) {
    em1min = mground;
    epdmin = c.emrhdc;
    epmin = c.emrhdc - c.dltmas;
  } else if (kfa == 18 || kfa == 19 || kfa == 25) {
    em1min = mground;
    epdmin = c.emkdec;
    epmin = 0.85f;
  } else {
    em1min = em1 < mground ? em1 : mground;
    epmin = em1min;
    epdmin = em1min + c.dltmas;
  }
}

} // namespace voran
