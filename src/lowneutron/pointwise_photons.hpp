// Photons of point-wise reactions from the evaluations' photon production (the set's photon
// tables, record pwxgam).
#pragma once

namespace voran {

// Replaces the photons in genstk of a collision of incident energy ekin (GeV) and direction
// (u, v, w) in channel ich of point-wise set kpwxs by those of the set's photon table of the
// channel, of weight wgout: of each line and of the continuum a number whose mean is the table's,
// interpolated linearly in the incident energy between its two rows (the first or last row beyond
// them), the continuum's energies linear between its quantiles.  A line the table gives a
// Legendre law has its laboratory cosine about (u, v, w) from it (the coefficients of the two
// rows weighted by the line's numbers in them), a uniform azimuth; the other photons are
// isotropic in the laboratory.  Returns false, leaving genstk as it is, when the channel has no
// table.  Where the set's photons carry less than the excitation they replace, genstk.tv gets the
// set's share of the event's excitation (the energy the cascade's photons carried) at ekin
// (build_photon_kerma_shares), in the channels the share is made over.  With nheavy0 >= 0 (the
// heavy fragments before the event) the event's residual in fheavy recoils against the table's
// photons in place of the cascade's.
bool gmpwxs(int kpwxs, int ich, double ekin, double u, double v, double w, double wgout, int* igsec,
            int nheavy0 = -1);

// The photon energy per collision (GeV) of channel ich of set kpwxs at ekin: its table's lines
// and continuum, interpolated as gmpwxs draws them; 0 without a table.
double photon_mean_energy(int kpwxs, int ich, double ekin);

// The share of the excitation that the photons of set s leave to the kerma, at the energies of
// the shared grid (Pwxgam::share).  The reactions whose kerma the evaluation makes by its energy
// balance, those whose only particle out is the neutron (the levels, the continuum, its spectrum
// given in either frame, with or without angles), leave to the kerma whatever of their
// excitation their photons do not carry (the continuum given with its angles kept its
// kinematics' kerma before: silicon-28's was 0.976 of the heating at 14 MeV, 0.949 at 19 MeV;
// now 0.992 and 0.968);
// where, their sections weighting both, those channels' photons carry on average less than their
// excitation, each event of them deposits that share of its excitation: never negative, the
// balance right on average over those reactions at each energy (an excess of photons in one
// offsetting a shortfall in another, as the balance offsets them).  Where their photons carry
// more, nothing is taken back and the kerma is the recoils' own.  The reactions with charged
// particles out have the kerma of their products, as their kinematics give it, and so has
// capture, whose kerma is its recoil,
// as the evaluations' heating has it: a deposit of the share of Q + E A/(A+1) its photons leave
// made the kerma below the inelastic thresholds, where the recoils' is small, 1.1-2.7 times the
// heating (aluminium-27 at 9 keV, nickel-60 at 2 keV, iron-56 at 0.64 MeV).  The lithium
// isotopes and carbon-12, whose excited residuals break up, get none.  The channels whose
// residual keeps what its particles, drawn from their spectra, leave ((n,2n), (n,3n), one charged
// particle, a neutron and a charged particle) get shares of their own, each over its own
// excitation (copper-65's (n,2n) lost 0.23 of its 4.19 MeV at 14.1 MeV, boron-11's (n,n'alpha)
// 0.42, sodium-23's (n,p) 1.3, while they had none).
void build_photon_kerma_shares(int s);
// True when the share of set s applies to channel ich: the levels that do not break up, and the
// continuum where the set has its neutron spectrum.
bool kerma_share_channel(int s, int ich);

} // namespace voran
