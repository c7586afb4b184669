// Unfolding of a collision point of the cascade into the position of the struck nucleon: a
// displacement drawn from an exponential or a Gaussian kernel of length almeff, the new point
// weighted by the density of the radial shell it falls in, so that it always lies inside the
// nucleus.  fm.
#pragma once

namespace voran {

// Shell structure: masfbn shells (at least 2), radsft[0..masfbn] their boundaries, dradsf the
// common width of shells 2..masfbn, rhosft[1..masfbn] their densities.  kunmod: 0, 1 the
// exponential kernel, 2, 3 the Gaussian, 4 the exponential with probability
// exp(-(almbro/0.4 fm)^2/2) and otherwise the Gaussian (almbro the projectile's reduced
// wavelength).  exclrd is not used.
void unfldg(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol,
            double& xnew, double& ynew, double& znew, double& rnew, double almeff, int masfbn,
            const double* radsft, double dradsf, const double* rhosft, double exclrd, double almbro,
            int kunmod);
void unfldp(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol,
            double& xnew, double& ynew, double& znew, double& rnew, double almeff, int masfbn,
            const double* radsft, double dradsf, const double* rhosft);
void unflng(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol,
            double& xnew, double& ynew, double& znew, double& rnew, double sigeff, int masfbn,
            const double* radsft, double dradsf, const double* rhosft);

// The kernel mode unfldg used last (1 exponential, 2 or 3 Gaussian, 0 or less exponential).
int unfldg_mode();
// Probability that a displacement of the exponential kernel is below its truncation (10
// lengths).
double unfldp_prora0();

} // namespace voran
