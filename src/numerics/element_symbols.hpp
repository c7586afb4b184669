// Chemical symbols of the elements Z = 1..110 (the IUPAC symbols) and their atomic numbers.
// Symbols are two characters; a one-letter symbol is right-justified (" H", " C", " U").
#pragma once
#include <string_view>

#include "runtime/fstring.hpp"

namespace voran {

// Z of the two-character symbol so, in upper case ("FE"), lower case ("fe") or a capital and
// a small letter ("Fe"); a one-letter symbol may be left- or right-justified.  -1 when the
// symbol is not known.  Only the first two characters count; a shorter text is blank-padded.
int iztnum(std::string_view so);

// The mixed-case symbol of element iz in chsym and iz as the result; for iz outside 1..110,
// chsym = "??" and the result is -1.
int ichsyz(int iz, rt::FixedString<2>& chsym);

} // namespace voran
