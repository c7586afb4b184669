// Effective charge of ions slowing down in matter: the mean charge seen by the electrons of the
// medium, the width of the distribution of charge states around it, and charge states drawn
// from that distribution.
#pragma once

namespace voran {

// Mean effective charge, with the sign of izproj, of an ion of charge izproj moving with
// eta = beta gamma in a medium of atomic number ztarg.
double zffctv(int izproj, double eta, double ztarg);
// The same charge for the step path: for charges of 4 and more interpolated in eta on nodes
// built per (charge, medium, Barkas switch) on first use, within 2e-7 of zffctv relative.
double zffctv_table(int izproj, double eta, double ztarg);
// Forgets the tables of zffctv_table, as at the start of a run (for tests).
void zffctv_table_reset();
// Width of the charge-state distribution of an ion of charge magnitude izabs whose
// root-mean-square effective charge is zffabs; zeffav returns the centre of the distribution
// and zsgmax the distance from the centre to the nearer of 0 and izabs, in widths.
double zffsgm(int izabs, double zffabs, double& zeffav, double& zsgmax);
// A random charge from the distribution of centre zeffav and width zffsig, cut at zsgmax widths.
double zffrnd(double zeffav, double zffsig, double zsgmax);
// An integer charge state (with the sign of izproj) drawn around the mean effective charge
// zeffct so that the mean square charge is kept; eta and ztarg are not used.
double zffcrt(int izproj, double zeffct, double eta, double ztarg);

} // namespace voran
