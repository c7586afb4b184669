// Collision search of the QMD generator inside a time step: the covariant closest-approach
// test of two members, the one-collision-per-particle sampling against the uncollided target,
// the collision list of the cluster, the choice of the next collision or decay, and the
// propagation of changed particles to the end of the step.
#pragma once

namespace voran {

// True when members i1, i2 reach their closest approach within the step at a distance inside
// their total cross section: c.m. energy srt, cross section sig (mb), time thit.
bool hit(int iorig, int i1, int i2, float& srt, float& sig, float& sigel, float& thit);

// The test of member ic against each member first..last except ic and skip, in order: each
// pair that collides is appended to the collision list (counted per member when count);
// false once the list overflowed (message overflow) or a resampling of the event is asked.
bool hit_scan(int iorig, int ic, int first, int last, int skip, bool count, const char* overflow);

// Lanes of the pair tests of hit_scan: 8 asks for the 256-bit path, which only a processor with
// AVX2 takes, anything else the 128-bit path; the width in use comes back.  Both paths list
// the same pairs (tests run each).
int hit_scan_lanes(int lanes);

// Cross-section factor for a pair with a nucleon still frozen in its nucleus.
void frzcor(float& enlrge, int i1, int i2);

// Collision of i1 with the uncollided target as a continuous medium; partner i2.
void hit34(int iorig, int i1, int& i2, float& sig, float& thit, int& iclyes);

// Rebuilds the collision list of the current cluster.
void coload();

// Repairs the collision list after i1 and i2 (<= 0: none) changed.
void cupdat(int i1, int i2);

// Next event of the step: iwhat 1 collision entry index, 2 decay of member index, 0 none.
void fndnxt(int& index, int& iwhat);

// Lanes of the comparisons of fndnxt, as hit_scan_lanes() sets those of hit_scan.
int fndnxt_lanes(int lanes);

// Moves the changed particles i1, i2 (negative: none) to the end of the step; iswprp 2 leaves
// the collision list alone.
void propag(int i1, int i2, int iswprp);

} // namespace voran
