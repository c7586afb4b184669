// The event dump of the USERDUMP card: one routine body with six entries that the transport
// calls at the moments a user may want to record.  The default body writes trajectories,
// energy deposits and the source particles of each history to one sequential binary file
// (unit mgddcm.iodraw, name chmgdd.cfdraw, opened with status NEW at the first call that
// writes).  Each record is framed by 4-byte length markers; integers are 4-byte, reals single
// precision.  Record groups:
//   trajectory (mgdraw):  [ntrack, mtrack, jtrack, etrack, wtrack]                    20 bytes
//                         [x,y,z of points 0..ntrack, dtrack(1..mtrack), ctrack]
//   deposit (endraw):     [0, icode, jtrack, etrack, wtrack]                          20 bytes
//                         [xsco, ysco, zsco, rull]                                    16 bytes
//   source (sodraw):      [-ncase, npqvza, nstmax, tkesum, weipri]                    20 bytes
//                         per stack entry [code, energy, weight, x, y, z, tx, ty, tz] 36 bytes
// A user who wants another dump links an own version of these six functions.
#pragma once

namespace voran {

// At a transport step of the particle described by trackr in region mreg.
void mgdraw(const int& icode, const int& mreg);
// At a boundary crossing from mreg into newreg at (xsco, ysco, zsco).
void bxdraw(const int& icode, const int& mreg, const int& newreg, const double& xsco,
            const double& ysco, const double& zsco);
// At the end of a history.
void eedraw(const int& icode);
// At a local energy deposit rull at (xsco, ysco, zsco) in region mreg.
void endraw(const int& icode, const int& mreg, const double& rull, const double& xsco,
            const double& ysco, const double& zsco);
// After the primaries of a history are on the stack, when source particles are dumped.
void sodraw();
// At an interaction, decay or stop at (xsco, ysco, zsco).
void usdraw(const int& icode, const int& mreg, const double& xsco, const double& ysco,
            const double& zsco);

} // namespace voran
