// The library's media from its manifest, and the medium of a material's composition for a
// material whose own name names no medium of the library, or a medium of another element or
// isotope.
#include "lowneutron/library_media.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/qvzmat.hpp"
#include "runtime/io.hpp"

namespace voran {

bool library_media(const std::string& library, std::vector<LibraryMedium>& media) {
  media.clear();
  const std::size_t dot = library.rfind(".bin");
  if (dot == std::string::npos) return false;
  std::ifstream in(library.substr(0, dot) + ".manifest");
  constexpr std::string_view head = "media (name, Z, A or -2, T):";
  std::string line;
  bool table = false;
  for (int n = 0; n < 100000 && std::getline(in, line); ++n) {
    if (!table) {
      table = line.starts_with(head);
      continue;
    }
    // The table's lines are indented; the next section is not.
    if (!line.starts_with("  ")) break;
    std::istringstream words(line);
    LibraryMedium m;
    if (!(words >> m.name >> m.z >> m.a >> m.t) || m.name.size() > 8 || m.z < 1 || m.z > 110)
      continue;
    std::getline(words >> std::ws, m.text);
    if (media.size() < 2000) media.push_back(m);
  }
  return table;
}

namespace {

// The mass number of a library medium: 0 for a natural element; the manifest's A of a hydrogen
// medium also tells its binding (H-1 as 1, 11, 21 or 31).
int mass_number(const LibraryMedium& m) {
  if (m.a <= 0) return 0;
  if (m.z == 1 && m.a % 10 == 1) return 1;
  return m.a;
}

// "Z = 26" for a natural element, "Z = 26, A = 56" for a nuclide.
std::string z_and_a(int z, int a) {
  std::string t = "Z = " + std::to_string(z);
  if (a > 0) t += ", A = " + std::to_string(a);
  return t;
}

} // namespace

void media_by_composition(int itape, std::span<const int> requested) {
  const std::string library = rt::unit_name(itape);
  std::vector<LibraryMedium> lib;
  if (!library_media(library, lib)) return;
  const int tref = lowneu.nmgp == 260 ? 296 : 293;
  const int nmat = qvzmat.nmat;
  // The START lines of the materials whose names name no medium, and of those whose names name
  // a medium of another element or isotope.
  std::vector<std::string> unnamed, misnamed;
  for (const int jmed : requested) {
    if (jmed <= 0 || !lowneu.lmdnam(jmed)) continue;
    if (lowneu.id1med(jmed) != 0 || lowneu.id2med(jmed) != 0 || lowneu.id3med(jmed) != 0) continue;
    const std::string name(rt::trim_right(chlwnt.titlow(jmed).view().substr(0, 8)));
    int im = 0;
    for (int m = 3; m <= nmat && im == 0; ++m)
      if (lowneu.neumed(m) == jmed) im = m;
    if (im == 0 || qvzmat.icomp(im) > 0) continue;
    const int z = static_cast<int>(std::lround(qvzmat.ztar(im)));
    const int a = qvzmat.mssnum(im);
    // The media of the material's name: one of its atomic number and mass number (0 for the
    // natural element) is the material's; one of another is a slip (a card copied and its Z or
    // A changed, a natural element named as one of its nuclides), which would give the material
    // another nucleus's reactions at the material's atom density.
    const LibraryMedium* named = nullptr;
    bool fits = false;
    for (const LibraryMedium& m : lib) {
      if (m.name != name) continue;
      if (named == nullptr) named = &m;
      fits = fits || (m.z == z && mass_number(m) == std::max(a, 0));
    }
    if (fits) continue;
    // The medium of that composition at the reference temperature; of several (free carbon and
    // carbon bound in graphite), the first that is not bound in a compound or crystal.
    const LibraryMedium* take = nullptr;
    for (const LibraryMedium& m : lib) {
      if (m.z != z || m.t != tref || m.a != (a > 0 ? a : -2)) continue;
      const bool bound = m.text.find("bound") != std::string::npos;
      if (take == nullptr || (!bound && take->text.find("bound") != std::string::npos)) take = &m;
    }
    std::string line = "     " + name + " (" + z_and_a(z, a) + "): ";
    if (named != nullptr)
      line +=
          "the library medium " + name + " is of " + z_and_a(named->z, mass_number(*named)) + "; ";
    else
      line += "no library medium of that name, ";
    if (take == nullptr) {
      if (named == nullptr) continue; // the reader reports the medium missing
      // Not the named medium of another nucleus: the material's composition, which the library
      // lacks, so that the reader reports the medium missing with its cures.
      lowneu.id1med(jmed) = z;
      lowneu.id2med(jmed) = a > 0 ? a : -2;
      misnamed.push_back(line + "the library has no medium of " + z_and_a(z, a) +
                         ": none is taken");
      continue;
    }
    chlwnt.titlow(jmed) = take->name;
    lowneu.id1med(jmed) = take->z;
    lowneu.id2med(jmed) = take->a;
    lowneu.id3med(jmed) = take->t;
    line += "takes " + take->name + " at " + std::to_string(take->t) + " K";
    if (!take->text.empty()) line += " (" + take->text + ")";
    (named != nullptr ? misnamed : unnamed).push_back(line);
  }
  const std::string heads[2] = {
      " *** START: materials whose names name no medium of the low-energy neutron library " +
          library + " take the medium of their composition (a LOW-MAT card chooses another):",
      " *** START: materials named as a medium of the low-energy neutron library " + library +
          " of another element or isotope (a natural element named as one of its nuclides "
          "included) take the medium of their own composition instead (a LOW-MAT card of the "
          "material takes the named medium on purpose):"};
  const std::vector<std::string>* groups[2] = {&unnamed, &misnamed};
  for (int g = 0; g < 2; ++g) {
    if (groups[g]->empty()) continue;
    for (int unit : {iounit::lunstd, iounit::lunout}) {
      rt::write(unit, "(/,A)", heads[g]);
      for (const std::string& line : *groups[g]) rt::write(unit, "(A)", line);
    }
  }
  if (!unnamed.empty() || !misnamed.empty()) fflush();
}

} // namespace voran
