// The combinatorial-geometry reader: the geometry block from its optional VOXELS card to the
// lattice cards, turned into the geometry area of the storage pool.
//
// The user's cards are read once, checked and counted, and copied in one normalised form to the
// geometry scratch unit (lungeo); once the counts are known the tables are laid out in the pool
// and the body and region inputs read the normalised images back.  Two dialects are read:
// numbered bodies and regions in fixed columns (the default), or names in free format
// (global.lnmgeo).  The sections, in order: the VOXELS card and its voxel file, the title card
// (volume flag, debug level, title), the bodies up to END (with "$" directives among them), the
// regions up to END, the region volumes, the LATTICE cards.
#pragma once

namespace voran {

// Reads the geometry from unit `lingeo` and prints on `lougeo`.  On entry `nadd` is the first
// word of the geometry area; on return it is the number of words the area uses.  `lingeo`
// follows the preprocessor through included files.  Every fault stops the run.
void qvzcgi(int& nadd, int& lingeo, int lougeo);

} // namespace voran
