// Region and body names.
//
// Regions and bodies carry eight-character names, compared exactly over the eight characters
// (blank padded).  Region names of the built-in geometry live in the pool table located by
// gomloc.krnm; the name of body K is the eight-character word fpd(ma(8K - 1) - 2).  Regions
// nregcg + 1 .. nregs of qvzmat are dummy regions without a stored name: region nregcg + D is
// called DUMMY00D, DUMMY0DD, DUMMYDDD or DUMMDDDD.  Every service reports success with the error
// code 0 and failure with 1.
#pragma once
#include "geometry/geometry_area.hpp"
#include "runtime/fstring.hpp"

namespace voran {

// Name of region `nreg` (stored, external-geometry or dummy name).  Failure: blank name.
void geor2n(int nreg, rt::FixedString<8>& regnam, int& ierr);
// Number of the region called `regnam`; -1 and ierr = 1 when no region has that name.
void geon2r(const rt::FixedString<8>& regnam, int& nreg, int& ierr);
// Name of region `ir` from the name table `rgnm`; blank when ir is not 1..irtru.
void reg2nm(int ir, rt::FixedString<8>& regnam, const PoolNames& rgnm);
// Name of region `ireg` from the geometry area's name table.
void gtrgnm(int ireg, rt::FixedString<8>& regnam);
// Name of body `ibody` from the body records `ma` and the parameter words `chfpd` seen as
// names; blank when ibody is not 1..numb.
void bdy2nm(int ibody, rt::FixedString<8>& bodnam, const PoolInts& ma, const PoolNames& chfpd);
// Name of body `ibody` from the geometry area.
void gtbdnm(int ibody, rt::FixedString<8>& bodnam);
// Number of the body called `bodnam`.  Failure: ierr = 1, ibody unchanged and bodnam
// overwritten with the marker "@#@#@#@#" (callers that report the failure keep a copy).
void nm2bdy(rt::FixedString<8>& bodnam, int& ibody, int& ierr);

// Region name of an external geometry (user routine; the default is the region number,
// left-aligned).
void rg2nwr(int ir, rt::FixedString<8>& regnam);

} // namespace voran
