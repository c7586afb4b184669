// Records of the geometry scratch unit (lungeo, 16).
//
// The geometry reader copies the user's bodies and regions, whatever dialect and precision they
// were written in, to the scratch unit in one normalised form; the body input and the region
// input rewind it and read it back.  Order on the unit: the body section (comment lines,
// "$" directive lines and body records, then the body end record), the region section (comment
// lines and region records, then "  END"), then the interpreted echo of the region input.
//
// Bodies, name-based geometry:
//   head      "(2X,A3,1X,A8,1X,I9)"  type, name, sequence number
//   values    six to a record in fields of 22 columns (format by magnitude, below)
// Bodies, number-based geometry:
//   first     "(2X,A3,1X,I4)" type and number, then up to six values in fields of 20 columns
//   further   ten blank columns, then up to six values in fields of 20 columns
// A value field that is not written (past a type's parameter count) reads back as zero.
// Regions, number-based: the user's fixed region card, copied unchanged.
// Regions, name-based: "(A8,1X,I5,1X,7(A8,1X))" name, NAZ and seven zone-list elements, then
// "(9(A8,1X))" records of nine; the elements are "|", "+", "-" and body names.
#pragma once
#include <span>
#include <string_view>

#include "runtime/fstring.hpp"

namespace voran::geoscr {

// Formats of reading back.
inline constexpr std::string_view kBodyHeadNamed = "( 2X, A3, 1X, A8, 1X, I9 )";
inline constexpr std::string_view kBodyValuesNamed = "( 6D22.15 )";
inline constexpr std::string_view kBodyFirstNumbered = "( 2X, A3, I5, 6D20.13 )";
inline constexpr std::string_view kBodyValuesNumbered = "( 10X, 6D20.13 )";
inline constexpr std::string_view kRegionNarrow = "( 2X, A3, I5, 9(A2,I5) )";
inline constexpr std::string_view kRegionWide = "( 2X, A3, I5, 7(A2,I7) )";

// Largest body number that the number-based record carries.
inline constexpr int kMaxNumberedBody = 9999;

// The edit descriptor of value v in a field of 22 columns (named) or 20 columns (numbered),
// chosen so that the most significant digits fit.
std::string_view value_format(double v, bool named);
// The text of value v in its field (22 or 20 columns).
std::string value_field(double v, bool named);

// Name-based body: head record and ceil(n/6) value records (at least one).
void write_body_named(int lun, std::string_view type, const rt::FixedString<8>& name, int seq,
                      std::span<const double> par);
// Number-based body: the first record with up to six values, further records of six.  A number
// outside 0..9999 stops the run through flabrt with the routine name `chrout`.
void write_body_numbered(int lun, std::string_view type, int number, std::span<const double> par,
                         std::string_view chrout);
// Body end record of either form.
void write_body_end(int lun, bool named);
// Name-based region: first record with the name, NAZ and up to seven elements, then records
// of nine elements (each element cut to eight characters).
void write_region_named(int lun, const rt::FixedString<8>& name, int naz,
                        std::span<const rt::FixedString<10>> elements);
// Region end record "  END" (both forms).
void write_region_end(int lun);

} // namespace voran::geoscr
