// Samplers that place a primary in space instead of at a beam spot: a flood source on a sphere
// whose inward directions make the fluence inside uniform and isotropic, and points uniform in
// the volume of a box shell, a cylindrical shell or a spherical shell.  Every sampler returns an
// offset from the centre of the source; the caller adds the centre and applies the beam frame.
// They run once per primary and neither allocate nor format.
#pragma once

namespace voran {

// A point (xxx, yyy, zzz) uniform on the unit sphere and an inward unit direction (uxxx, vyyy,
// wzzz) distributed with the cosine law about the inward normal.  Scaled by a radius R, every
// primary adds a fluence of 1/(pi R^2) everywhere inside the sphere.
void sflood(double& xxx, double& yyy, double& zzz, double& uxxx, double& vyyy, double& wzzz);

// The direction part of sflood for given random numbers: the point P = (cos phi0 sin theta0,
// sin theta0 sin phi0, cos theta0) and the direction whose cosine to the inward normal is
// sqrt(1 - xi) and whose azimuth about it has sine spsi and cosine cpsi.  At a pole (sin theta0
// <= 5e-16) the local frame is that of the z axis.
void sflood_point(double ctheta, double sphi, double cphi, double xi, double spsi, double cpsi,
                  double& xxx, double& yyy, double& zzz, double& uxxx, double& vyyy, double& wzzz);

// A point uniform in the shell between the outer box of full extents dxvlmx, dyvlmx, dzvlmx and
// the inner box of full extents dxvlmn, dyvlmn, dzvlmn, both centred on the origin.  A shell of
// zero thickness puts the points on the faces of the box in proportion to their areas.  The
// wall thicknesses and slab volumes are computed on the first call and when lnwxyz is true,
// and kept otherwise.
void rncrvl(double& xxx, double& yyy, double& zzz, double dxvlmn, double dxvlmx, double dyvlmn,
            double dyvlmx, double dzvlmn, double dzvlmx, bool lnwxyz);

// A point uniform in the shell between the cylinders of radii rvlmin, rvlmax and full heights
// dzvlmn, dzvlmx, centred on the origin with their axis along z.  A shell of zero thickness puts
// the points on the surface of the cylinder in proportion to the areas.  The derived dimensions
// are computed on the first call and when lnewrz is true, and kept otherwise.
void rncyvl(double& xxx, double& yyy, double& zzz, double rvlmin, double rvlmax, double dzvlmn,
            double dzvlmx, bool lnewrz);

// A point uniform in the spherical shell between radii rvlmin and rvlmax around the origin;
// equal radii give points on the sphere.
void rnspvl(double& xxx, double& yyy, double& zzz, double rvlmin, double rvlmax);

} // namespace voran
