// Photonuclear events from evaluated emission tables ("phnemi.bin"): the reaction channel, the
// residue and the emitted light particles (n, p, d, t, 3-He, alpha) with their energies and
// angles, for the nuclides whose evaluation covers the photon's energy.
#pragma once
#include <string>

namespace voran {

// Reads the tables of every nuclide of charge Z with want_z(Z) true from the file at path
// (called at START with the charges of the photonuclear materials). Returns the number of
// nuclides kept; a missing file keeps none and returns -1; a damaged file stops the run.
int load_evaluated_emission(const std::string& path, const bool* want_z, int nz);
// The tables of the run's photonuclear materials from "phnemi.bin" of the installation
// directory; a notice on the listing names what was kept.
void setup_evaluated_emission();
// Forgets every table (tests).
void clear_evaluated_emission();
// True when a table of (A, Z) covers the photon energy e (GeV).
bool evaluated_emission_covers(int a, int z, double e);
// The event of a real photon of energy e (GeV), direction t, on the target (ibtar, ichtar, amntar)
// of resnuc: products after np0 of genstk, light ions in fheavy, the residue in resnuc,
// de-excited by the gamma cascade. False when no table applies or the channel's particles cannot
// be drawn: then nothing is changed and the model makes the event.
bool evaluated_photonuclear_event(double e, double tx, double ty, double tz, double wee);
// Counters: events made, energy redraws, events handed back to the model after the redraw bound,
// events of channels without laws handed back, channels drawn (events made or handed back); the
// residue (A, Z) of the last channel drawn (0, 0 for a break-up into light particles, -1 before
// any draw).
struct EvaluatedEmissionCounts {
  long long events = 0, redraws = 0, exhausted = 0, no_law = 0, drawn = 0;
  int last_a = -1, last_z = -1;
};
EvaluatedEmissionCounts evaluated_emission_counts();
// The precompound fraction r of the Kalbach-Mann law of particle type t emitted with energy eps
// (MeV, centre of mass) by law set 0 of (A, Z) at the table's incident energy nearest e (GeV);
// -1 for an isotropic law or without a table.
double evaluated_emission_precompound(int a, int z, int t, double e, double eps);
// Share of the residue (ares, zres) among the channels of (A, Z) at photon energy e (GeV); -1
// without a table.
double evaluated_emission_share(int a, int z, double e, int ares, int zres);
// The spectrum of particle type t (0 n, 1 p, 2 d, 3 t, 4 3-He, 5 alpha) of law set s of (A, Z)
// at the table's incident energy nearest e (GeV): its n outgoing energies (MeV, centre of
// mass), their cumulative shares and the incident energy ein (GeV); false when there is none.
bool evaluated_emission_spectrum(int a, int z, int s, int t, double e, int& n, const double*& ep,
                                 const double*& cdf, double& ein);

} // namespace voran
