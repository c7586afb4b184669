// Body input of the combinatorial geometry: the body list on the geometry scratch unit becomes
// the body records of `ma` and the parameter blocks of `fpd`, in the working form the tracking
// reads; the body sizes give the geometry tolerances.  Also the check that no two bodies and no
// two regions share a name.
#pragma once
#include <array>
#include <string_view>

#include "geometry/geometry_area.hpp"
#include "runtime/fstring.hpp"

namespace voran {

// Body types in input order; the position in this list (from 1) is the type index.  "END" is
// not a body: it closes the list.
inline constexpr int kBodyTypes = 20;
inline constexpr std::array<std::string_view, kBodyTypes + 1> chety = {
    "ARB", "SPH", "RCC", "REC", "TRC", "ELL", "BOX", "WED", "RPP", "ZCC", "ZEC",
    "XYP", "XZP", "YZP", "PLA", "XCC", "XEC", "YCC", "YEC", "QUA", "END"};
// Number of parameters the user gives for each type, minus 6.  A body occupies
// 6 + max(0, ibias) parameter words; the directive routines see ibias + 6 of them.
inline constexpr std::array<int, kBodyTypes> ibias = {24, -2, 1,  6,  2, 1,  6,  6,  0,  -3,
                                                      -2, -5, -5, -5, 0, -3, -2, -3, -2, 4};
// Largest magnitude of a body parameter (a coordinate or length in cm, or a coefficient of a
// quadric), and of an expansion factor or a translation.  The tracer squares and multiplies
// parameters and coordinates; below this bound those products stay far inside the double
// range, and beyond it a body describes nothing that could be transported through.
inline constexpr double kLargestParameter = 1.0e30;

// Type indexes by name.
namespace body {
inline constexpr int arb = 1, sph = 2, rcc = 3, rec = 4, trc = 5, ell = 6, box = 7, wed = 8,
                     rpp = 9, zcc = 10, zec = 11, xyp = 12, xzp = 13, yzp = 14, pla = 15, xcc = 16,
                     xec = 17, ycc = 18, yec = 19, qua = 20, end = 21;
} // namespace body

// Reads the body section of the scratch unit `in` (rewound here) into the body records of `ma`
// and the parameter blocks of `fpd`, applying the expansion, translation and transformation
// directives met among the bodies, and lists the bodies on `iout`.  Returns n = 8 numb + 1 (the
// first ma word after the body records), the number of scratch records read and the last fpd
// word used.  Sets the geometry tolerances of comeps and resets the tracer's starting state.
// `i1` (the geometry input unit) is not used.
void bodygn(const PoolInts& ma, const PoolDoubles& fpd, int& n, int& icread, int i1, int iout,
            int in, int& lfpdck);

// Stops the run when two bodies, or two regions, carry the same name.
void cmgchk();

// Name of a body of number-based input: the body number written into eight characters
// ("Body.#3", "Body#123", "Bod12345", ...), or the voxel names for the bodies of a voxel cage.
void numbered_body_name(int number, rt::FixedString<8>& bodnam);

} // namespace voran
