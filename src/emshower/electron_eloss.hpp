// Energy loss of electrons and positrons in the shower media: the restricted stopping power and
// its non-ionising companions at one energy, the path over which a given energy is lost, and the
// mean stopping power over a step, all read from the per-medium tables on the logarithmic
// kinetic-energy grid. Energies in MeV, lengths in cm, stopping powers in MeV/cm.
#pragma once

#include <cmath>

#include "emshower/electron_services.hpp" // fededx

namespace voran {

// The last end-of-step energy whose logarithm sgdedx took, and that logarithm: a step without
// loss fluctuations ends at that very energy, whose energy bin needs the same logarithm.
struct EndEnergyLog {
  double x = -1.0; // never an energy
  double lx = 0.0;
};
inline EndEnergyLog sgdedx_end_log;

// std::log(x) for x > 0: the kept logarithm where x is sgdedx's last end energy.
inline double end_energy_log(double x) {
  return x == sgdedx_end_log.x ? sgdedx_end_log.lx : std::log(x);
}

// Restricted stopping power (nominal density) of an electron (iwyd <= 0) or positron (iwyd >= 1)
// of kinetic energy enkwyd in shower medium medcur. An energy at or below the lower end of the
// tables, (eepmin - m)/ekrat^2, is evaluated there and sets lcutff. dedxnc, dedxnr, dedxdp: the
// electron NIEL, restricted NIEL and DPA stopping powers when luniel, lrniel, lredpa, else 0.
double epdedx(int iwyd, int medcur, double enkwyd, bool luniel, bool lrniel, bool lredpa,
              bool& lcutff, double& dedxnc, double& dedxnr, double& dedxdp);

// The restricted stopping power of epdedx (without the non-ionising parts) as the sub-steps of
// the continuous loss take it: where the table lies in the storage pool, from cells of 1/512 of
// an octave linear in the energy itself (within 5e-7 of the look-up where |dln S/dln E| <= 1),
// else from the look-up.
double epdedx_by_energy(int iwyd, int medcur, double enkwyd, bool& lcutff);

// e^x of the log energy x of node j of shower medium m, kept by node for the grid walks of the
// step-length control: always the exponential of x itself, whatever the slot held before.
double node_exp(double x, int j, int m);

// Mean stopping power over the true step wydaux.tustep of an electron (iesgn < 0) or positron
// starting at wydaux.eke (grid index lelke) with stopping power dedx0 (times srhemi). deniel,
// denire, derdpa: in, the NIEL, restricted NIEL and DPA stopping powers at eke; out, their means
// over the step (0 for a switch that is off).
double fdedxm(int medium, int iesgn, int lelke, bool luniel, bool lrniel, bool lredpa, double dedx0,
              double& deniel, double& denire, double& derdpa);

// Majorant of the discrete cross section over the step planned in wydaux (eke, tustep, srhemi,
// srhemo) for an electron (lelec < 0) or positron: sig0 (cross section per cm over srhemo, times
// the biasing factor xlbmed) is raised to its largest value over the energies the step passes,
// sig = sig0 x srhemo, wydaux.tstep = demfp/sig, and tustep is shortened when the interaction
// comes first. dedxem: in, the stopping power of the prediction (dedx0, the one at eke, times
// srhemi); out, the mean stopping power over the final step, or unchanged when nothing rose.
void sgdedx(int mmat, int lelec, int lelke, double dedx0, double& dedxem, double& sig0, double& sig,
            double demfp, double xlbmed);

// Energy lost by an electron (iq = -1) or positron (iq = +1) of kinetic energy eke over the
// true path rcm (cm, times the ionisation density factor) in shower medium `medium`, dedx0 the
// restricted stopping power at eke (nominal density): exact for 1/S linear in energy between
// sub-steps, sampled where the medium asks for fluctuations. deniel, denire, derdpa: in, the
// NIEL, restricted NIEL and DPA stopping powers at eke; out, their integrals over the step
// (when NIEL is scored). A particle that stops in the step loses 0.999999999999999 x eke.
double emenio(int iq, double eke, double rcm, double dedx0, double& deniel, double& denire,
              double& derdpa, int medium);

// The stopping power of one medium and charge by energy (electron_eloss.cpp).
struct EnergyCells;
// The tables and limits of the stopping power of one medium and charge.
struct StoppingTables {
  long dedx, niel, rniel, dpa; // pool addresses of the tables
  double e1, e0, elow;
  int mx;
  EnergyCells* cells; // the stopping power by energy (none: the look-up in ln E)
};
// What the continuous loss reads of one shower medium for one charge, apart from the tables'
// values: the tables and their grid, the largest loss fraction of a sub-step, the material, the
// loss below which primary ionisations are sampled and the fluctuation switch. The steps of a
// particle in one medium read it once (loss_medium) instead of at every step.
struct LossMedium {
  int iq = 0, medium = 0; // the charge and medium it was read for (medium 0: none)
  StoppingTables st{};
  bool inpool = false; // the stopping-power table lies in the storage pool
  double defrac = 0;
  int mat = 0;
  double tiny_loss = 0;
  bool fluctuating = false;
};
LossMedium loss_medium(int iq, int medium);
// emenio for the charge and medium of lm, as loss_medium(iq, medium) reads them now.
double emenio(const LossMedium& lm, double eke, double rcm, double dedx0, double& deniel,
              double& denire, double& derdpa);

// Fraction (1/96 to 1) of the planned true step ttstep that holds the minimum number of elastic
// collisions of the multiple-scattering theory, for kinetic energy eke, stopping power dedxem
// and the region's scattering density factor rhof.
double omegae(double eke, double ttstep, double dedxem, int medium, double rhof);

} // namespace voran
