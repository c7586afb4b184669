// The known compounds (records/knwncm.hpp): compounds that a deck may name without defining
// them, and the test that tells the stopping-power set-up whether a compound is one of them.
// The three operations share the table (mass-fraction entries are turned into atom fractions
// in place on first use) and the count of placeholder materials.
#pragma once
#include <string_view>

namespace voran {

// State shared by the three operations.
struct Kwcsav {
  int ikmstp = 0; // placeholder materials created by inmkwc in this run
};
inline Kwcsav kwcsav;

// For an eight-character name that no material has: when it names a known compound, appends a
// placeholder material (atomic number minus its own index, the compound's density) and
// returns its index; otherwise returns 0.
int inmkwc(std::string_view matnck);

// Whether an eight-character name is that of a known compound (nothing is created).
bool is_known_compound(std::string_view name);

// Sets material matsug (or, for matsug <= 0, a new material) up as the known compound named
// matnck, reusing the element materials that exist and creating the missing ones; the
// compound's slots follow the highest slot in use. Returns the compound's material index, or 0
// when the name is no known compound.
int istkwc(std::string_view matnck, int matsug);

// -k when compound material mmat is known compound k (name, density, mean atomic weight and
// atom fractions all agree), 0 otherwise and for every element material.
int ickkwc(int mmat);

} // namespace voran
