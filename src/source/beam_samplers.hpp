// Phase-space samplers of the beam: each reads the beam description in beamcm and writes one
// group of members of the top entry npqvza of the main stack.  They run once per primary, keep
// no state and neither allocate nor format.
//
// Order of use: stbmpm (not for an isotope beam), then stbmps, stbmdv, stbmpl, with ldirec false
// before stbmps.
#pragma once

namespace voran {

// Momentum pmoqvz from the momentum spread: Gaussian (FWHM dpbeam, deviates beyond 12 standard
// deviations redrawn) or flat (full width dpbeam); draws are repeated until the momentum is
// positive.
void stbmpm();

// Position from the beam spot (flat or Gaussian x and y, or a flat annulus), or from a flood or
// volume source; offsets taken in the beam frame.  A flood source also sets the direction and
// ldirec true; a volume source or a plain spot sets ldirec false, an annulus leaves it unchanged.
// The box and cylinder sources keep the dimensions of their first primary for the run.
void stbmps(bool& ldirec);

// Direction from the divergence (flat cone, isotropic above 2 pi, or Gaussian projected
// angles), turned about the beam direction and taken in the beam frame; nothing when ldirec.
void stbmdv(bool ldirec);

// Polarisation from the POLARIZA settings; runs after the direction is set.
void stbmpl();

// The point every primary starts from when the beam has neither a spot nor a source volume nor
// a flood: (xbeam, ybeam, zbeam), with the beam direction in geometry coordinates (divergence
// left out).  False, with nothing written, when the position is drawn for each primary.
bool beam_fixed_start(double& x, double& y, double& z, double& u, double& v, double& w);

} // namespace voran
