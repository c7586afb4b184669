// Flight of a Delta(1232) formed in a pion-nucleon collision through the radial potential
// shells of the current nucleus: straight inside a shell, refracted at each boundary by the
// step in its well (energy and angular momentum about the centre conserved) or reflected where
// the step cannot be climbed, until it has flown its decay length.
#pragma once

namespace voran {

struct DeltaFlight {
  // In: start point and its shell, flight length (fm), the Delta's momentum along the pair
  // direction (px, py, pz)/ptres, its total energy and well at the start, the struck nucleon's
  // kind (1 proton, 2 neutron) and the pion's hadron-table index.
  double ximprd = 0, yimprd = 0, zimprd = 0, rimprd = 0;
  int isfprd = 1;
  double declen = 0;
  double delpla = 0;
  double pxres = 0, pyres = 0, pzres = 0, ptres = 0;
  double edelta = 0, vdlwll = 0;
  int itfrmi = 1;
  int kprin = 13;
  // Out: the decay point, its radius and shell, the path integral of the local Fermi momentum
  // (GeV/c fm); (pxres, pyres, pzres) take the Delta's final direction keeping their size,
  // ptres becomes the Delta's final momentum.
  double xinter = 0, yinter = 0, zinter = 0, rinter = 0;
  int isfcll = 1;
  double pfrmea = 0;
};

// Reflections at shell boundaries over the run.
struct Dltflc {
  int irflct = 0;
};
inline Dltflc dltflc;

// Flies the Delta of f; false when it leaves the nucleus before decaying (f's outputs are then
// undefined and the caller resamples the Delta).
bool delta_flight(DeltaFlight& f);

} // namespace voran
