// The Earth's magnetic field of cosmic-ray runs: a centred or tilted dipole and the
// International Geomagnetic Reference Field up to degree 6.  Positions in cm in the geometry's
// frame (Earth's centre at the origin, z along the rotation axis, x through longitude 0);
// fields as direction cosines and a strength in tesla.
#pragma once

namespace voran {

// Field at (x, y, z) for the option of the GCR-SPE card; idisc = 0.
void geofld(const double& x, const double& y, const double& z, double& btx, double& bty,
            double& btz, double& b, const int& nreg, int& idisc);
// Point-dipole field of moment atnucm.eardip along (udipol, vdipol, wdipol).
void dplfld(double x, double y, double z, double& btx, double& bty, double& btz, double& b);
// Reference field of the year 1999, its degree lowered with distance.
void earfld(double xf, double yf, double zf, double& btx, double& bty, double& btz, double& b);
// Gauss coefficients (nT) of year iyr (1945 on): igi(n, m + 1), ihi(n, m + 1), column-major
// 6 x 7.
void igrfdt(int iyr, int* igi, int* ihi);
// Synthesis up to degree mdg (2..6) at r reference radii, colatitude theta and east longitude
// phi (degrees); Cartesian and spherical components in nT.  theta is clamped off the poles.
void figrf(int mdg, const int* ig, const int* ih, double r, double& theta, double phi, double& bx,
           double& by, double& bz, double& br, double& btheta, double& bphi);

} // namespace voran
