// The media of the group-wise neutron library as the manifest beside it lists them, and the
// library medium that a material gets from its composition when its name names none.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace voran {

// One medium of the library: its name, atomic number, mass number (-2 for the natural element),
// temperature in K and the manifest's description ("natural, 54:5.845% 56:91.754% ...",
// "nuclide", "H-1 bound in water").
struct LibraryMedium {
  std::string name;
  int z = 0, a = 0, t = 0;
  std::string text;
};

// The media table ("media (name, Z, A or -2, T):") of the manifest beside the library file
// `library` (its name with ".manifest" for ".bin"), in the library's order; false when the
// manifest or its table is missing.
bool library_media(const std::string& library, std::vector<LibraryMedium>& media);

// For each requested medium of `requested` (media indices; 0 or negative entries ignored) that
// the set-up named after its material, an element or a material of one isotope, and whose name
// the library on unit itape does not hold, or holds only as a medium of another atomic number
// (or, for a material of one isotope, of another mass number): ties it to the library medium of
// the material's composition, the natural element of its atomic number or, for a material of one
// isotope, the nuclide of its atomic and mass numbers, at the library's reference temperature
// (296 K with 260 groups, else 293 K), and names at START, on standard output and in the
// listing, the medium each such material takes. A material named as a medium of another nucleus
// whose own composition the library lacks takes none (the reader then reports it missing, with
// its cures); other media it cannot tie stay as they are.
void media_by_composition(int itape, std::span<const int> requested);

} // namespace voran
