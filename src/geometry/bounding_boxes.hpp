// Bodies seen from the zone optimisation: a stored body converted back to its input form, and
// an axis-aligned box that contains it.
//
// A box is six numbers: lower x, upper x, lower y, upper y, lower z, upper z; -1e30 and 1e30
// stand for unbounded sides.
#pragma once
#include <span>

#include "geometry/geometry_area.hpp"
#include "runtime/fstring.hpp"

namespace voran {

// Input form of body `ibody` of the current geometry: type index 1..20, its mnemonic and the
// parameters in the order of the input card (up to 30 values).  A body number outside
// 1..numb gives type 0, a blank mnemonic and no parameters (bdyfea untouched).
void getbdy(int ibody, int& jtype, rt::FixedString<3>& chtype, std::span<double> bdyfea,
            int& nbdyfe);
// The same on the given body records `ma` and parameter words `fpd`.
void lstbdy(int ibody, int& jtype, rt::FixedString<3>& chtype, std::span<double> bdyfea,
            int& nbdyfe, const PoolInts& ma, const PoolDoubles& fpd);

// Axis-aligned box (six numbers) containing body `ibody`, widened by 100 times the accuracy
// parameter on every bounded side.
void bdybbx(int ibody, std::span<double> bounds);

// Grows the box to contain the ellipse with centre (xx, yy, zz) and semi-axes ra along u and
// rb along v, where ellrot holds u and v interleaved: ellrot(2k-1) = u_k, ellrot(2k) = v_k.
void bbxell(std::span<double> bounds, std::span<const double> ellrot, double xx, double yy,
            double zz, double ra, double rb);

// Grows the box to contain the point (xx, yy, zz).
void bbxpoi(std::span<double> bounds, double xx, double yy, double zz);

} // namespace voran
