// Sorting short integer and real lists while recording where each element came from, and
// splitting the linear index of a multi-dimensional array into its separate indices.
#pragma once
#include <span>

namespace voran {

// Sorts ivect[0..len-1] into increasing order by exchange selection (quadratic: for short
// lists).  icorr[i] becomes the 1-based position in the input of the element now at i.
// Equal elements are never exchanged with each other, but the sort is not stable.
void iordin(std::span<int> ivect, std::span<int> icorr, int len);
// The same for reals.  Comparisons involving a NaN are false (and raise no floating-point
// exception), so a NaN is never moved by a comparison with it.
void rordin(std::span<double> rvect, std::span<int> icorr, int len);

// Splits the 1-based linear index indx of an array of dimensions ndim[0..nindx-1] (first index
// fastest) into the 1-based indices idim[0..nindx-1].  nindx outside 1..100, indx < 1 or indx
// beyond the array is reported on the listing and the error unit and gives all-zero indices.
void arrndx(int indx, int nindx, std::span<const int> ndim, std::span<int> idim);

} // namespace voran
