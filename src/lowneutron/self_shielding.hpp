// Resonance self-shielding of the group constants (Bondarenko factors) for the run's materials.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace voran {

// The shielding factors of one nuclide in one group, at the background cross sections of the
// file (descending), and its infinitely dilute data there.
struct ShieldGroup {
  int group = 0;
  // Dilute cross sections (barn): elastic, inelastic, absorption, fission, multiplication,
  // total; neutron productions of the inelastic and multiplication classes.
  double dil[6] = {};
  double prod_in = 0, prod_mu = 0;
  // Factors per class (el, in, ab, fi, mu, flux-weighted total t, current-weighted total c).
  std::vector<double> f[7];
  int row_first = 0;       // first outgoing group of the elastic row
  std::vector<double> row; // elastic transfer, barn per outgoing group
  int gam_first = 0;
  std::vector<double> gam;             // photons of the absorption class, barn per gamma group
  double k_el[19] = {}, k_ab[19] = {}; // partial kermas of the two classes, barn GeV
  std::vector<int> res_a, res_z;       // residual nuclei of the absorption class
  std::vector<double> res_sig;
  double light[5] = {}; // light particles of the absorption class, barn
};

// An unresolved resonance range of a nuclide: shielded from resonance ladders sampled from its
// average parameters (the factors of its groups are theirs), or kept at infinite dilution.
struct ShieldUnresolved {
  double lo = 0, hi = 0; // eV
  bool ladders = false;
  double error = 0; // largest statistical error of the range's factors (relative)
};

struct ShieldNuclide {
  std::string name;
  int z = 0, a = 0;
  std::vector<ShieldGroup> groups; // ascending group numbers
  std::vector<ShieldUnresolved> unresolved;
  const ShieldGroup* at(int g) const;
};

// Interpolation of a factor table in ln(sigma0) over the file's grid (descending); beyond the
// ends the end values.
double shield_factor(const std::vector<double>& sigma0, const std::vector<double>& f, double s0);

// Background cross sections of the nuclides of one group of a mixture, by the usual iteration:
// sigma0_k = (sum over the others of N_j sigma_t,j f_t,j(sigma0_j) + background) / N_k, where
// background (1/cm) is the part of the mixture without factors.  dens: N_k (atoms/(barn cm));
// sigt: dilute totals; ft: their flux-weighted factor tables.  Returns the iterations taken, or
// -1 when the iteration does not settle within maxit (sigma0 then holds the last values).
int sigma0_iteration(const std::vector<double>& grid, std::span<const double> dens,
                     std::span<const double> sigt, std::span<const std::vector<double>* const> ft,
                     double background, std::span<double> sigma0, int maxit = 200);

// At START, after the library is read: makes for every used material (a simple material or a
// compound through its constituents) whose nuclides have factors in the file "selfshield.dat"
// beside the library the self-shielded copies of its media, ties the material (or each
// constituent slot) to them, and says at START which nuclides were shielded at what sigma0.
// used: per material, whether a region uses it.
void self_shield(const std::string& library, std::span<const bool> used);

// The line of the listing's material table for material im ("self-shielded: FE-56 sigma0 ...");
// empty when nothing of it is shielded.
std::string self_shield_note(int im);

} // namespace voran
