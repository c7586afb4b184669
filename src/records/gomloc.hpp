// Locations and counters of the built-in combinatorial geometry in the storage pool.
//
// Every start word is a 4-byte word position in blnkcm.  Double-word tables (fpd, the region
// volumes) begin on an odd word, so that element i of a double-word table beginning at word w is
// double word (w - 1) / 2 + i.  The region names begin one word after krnm (krnm is even): the
// name of region i occupies words krnm + 2i - 1 and krnm + 2i, i.e. double word krnm / 2 + i.
//
// Layout of the geometry area, in order (z = numr zones, r = irtru regions):
//   [voxel tables]  fpd (lfpd double words)  ma (ltma words)  locreg(z) numbod(z) iror(z)
//   mriz(r) mrcz(z) mmiz(r) mmcz(z) ir1(r) ir2(r) mrdn(r) nsor(z)  volumes(2r)
//   region names(2r)  lattice-cell names(2r)  lattice-cell table (from gltloc.klat)
#pragma once

namespace voran {

struct Gomloc {
  int kma = 0;   // start of ma: body records (8 words each), then the zone data
  int kfpd = 0;  // start of fpd, the double-precision body parameters (odd)
  int klcr = 0;  // start of locreg: position in ma of each zone's header word
  int knbd = 0;  // start of numbod: number of body references of each zone
  int kior = 0;  // start of iror: region of each zone
  int kriz = 0;  // start of mriz: per region, its number or its lattice code -(9000 + t)
  int krcz = 0;  // start of mrcz: mriz of each zone's region
  int kmiz = 0;  // start of mmiz: per region, its number or its cell code -(9000 + n)
  int kmcz = 0;  // start of mmcz: mmiz of each zone's region
  int kkr1 = 0;  // start of ir1: first zone of each region
  int kkr2 = 0;  // start of ir2: last zone of each region
  int krdn = 0;  // start of mrdn: nearest-boundary flag word of each region
  int knsr = 0;  // start of nsor: zone-search list of the tracking
  int kvol = 0;  // start of the region volumes (odd)
  int krnm = 0;  // word after which the region names begin (even)
  int naad = 0;  // during input the last word in use; afterwards the words the area uses
  int ldata = 0; // position in ma that follows the zone data
  int ltma = 0;  // length of ma in words
  int lfpd = 0;  // length of fpd in double words
  int numr = 0;  // number of code zones
  int irtru = 0; // number of regions
  int numb = 0;  // number of bodies
  int nir = 0;   // distinct region codes before the lattice input
};
inline Gomloc gomloc;

} // namespace voran
