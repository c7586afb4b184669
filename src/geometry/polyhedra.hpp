// Convex polyhedra (ARB bodies): the vertices and face descriptions of the input are replaced
// by the face planes that the tracking uses.
#pragma once
#include <span>

namespace voran {

// f: the 30 parameter words of an ARB body. On input, words 1..24 hold vertices 1..8 (x, y, z)
// and words 25..30 the face descriptions, each read as an integer whose last four decimal
// digits name the vertices of the face (a zero units digit for a triangle; the first all-zero
// description ends the face list). On output, words 4i-3..4i hold the plane a x + b y + c z + d
// = 0 of face i with (a, b, c) a unit vector and every vertex off the face on the positive
// side, the unused plane words 0, word 25 the smallest distance between two distinct vertices
// and word 26 the number of faces; the planes are listed on unit iout.
// A faulty description (fewer than three vertices, a vertex number that names no vertex, three
// plane vertices on a line, vertices on both sides of a face or none off it) is reported on
// iout and adds 1 to ierr; the planes are then incomplete and the body must not be used.
void albert(std::span<double, 30> f, int& ierr, int iout);

} // namespace voran
