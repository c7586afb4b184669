// Services of the electron and positron transport that the shower set-up calls.
#pragma once

namespace voran {

// Migdal function xi of the current medium mdpmf as a function of x = s^2.
double xslpms(double x);
// Additive near-threshold correction (millibarn) of the pair energy-sharing distribution at
// photon energy ephot (MeV),
// energy fraction ufrac, element iz.
double prsuex(double ephot, double ufrac, int iz);
// Path length (cm) along which an electron of kinetic energy eke in grid bin lelke loses deltae
// in medium `medium`, the stopping power being dedxem at eke and srhemi times the table.
double fededx(int lelke, int medium, double eke, double dedxem, double deltae, double srhemi);

} // namespace voran
