// Built-in envelope tables of the deep-inelastic Q^2 and x sampling (written by
// data/generators/gen_dis_envelopes.cpp).
#pragma once

namespace voran::nuenv {

inline constexpr int nrow = 140; // energies per Lorentzian table
inline constexpr int nflat = 35; // energies of the flat-x factor

// One Lorentzian table: ascending neutrino energies (GeV), heights A and widths B.
struct Set {
  double e[nrow], a[nrow], b[nrow];
};

// [channel: 0 charm, 1 deep inelastic, 2 combined resonance and deep inelastic]
// [variable: 0 Q^2, 1 x][current: 0 neutral, 1 charged][flavour: nu_e, anti-nu_e, nu_mu,
// anti-nu_mu, nu_tau, anti-nu_tau][target: 0 proton, 1 neutron]; charm has no neutral current.
extern const Set sets[3][2][2][6][2];
// Energies of the flat-x factor and the factor per [current][flavour][target].
extern const double flat_energy[nflat];
extern const double flat[2][6][2][nflat];

} // namespace voran::nuenv
