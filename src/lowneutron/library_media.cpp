// The library's media from its manifest, and the medium of a material's composition for a
// material whose own name names no medium of the library.
#include "lowneutron/library_media.hpp"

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

void media_by_composition(int itape, std::span<const int> requested) {
  const std::string library = rt::unit_name(itape);
  std::vector<LibraryMedium> lib;
  if (!library_media(library, lib)) return;
  const int tref = lowneu.nmgp == 260 ? 296 : 293;
  const int nmat = qvzmat.nmat;
  bool said = false;
  for (const int jmed : requested) {
    if (jmed <= 0 || !lowneu.lmdnam(jmed)) continue;
    if (lowneu.id1med(jmed) != 0 || lowneu.id2med(jmed) != 0 || lowneu.id3med(jmed) != 0) continue;
    const std::string name(rt::trim_right(chlwnt.titlow(jmed).view().substr(0, 8)));
    bool held = false;
    for (const LibraryMedium& m : lib) held = held || m.name == name;
    if (held) continue;
    int im = 0;
    for (int m = 3; m <= nmat && im == 0; ++m)
      if (lowneu.neumed(m) == jmed) im = m;
    if (im == 0 || qvzmat.icomp(im) > 0) continue;
    const int z = static_cast<int>(std::lround(qvzmat.ztar(im)));
    const int a = qvzmat.mssnum(im);
    // The medium of that composition at the reference temperature; of several (free carbon and
    // carbon bound in graphite), the first that is not bound in a compound or crystal.
    const LibraryMedium* take = nullptr;
    for (const LibraryMedium& m : lib) {
      if (m.z != z || m.t != tref || m.a != (a > 0 ? a : -2)) continue;
      const bool bound = m.text.find("bound") != std::string::npos;
      if (take == nullptr || (!bound && take->text.find("bound") != std::string::npos)) take = &m;
    }
    if (take == nullptr) continue;
    chlwnt.titlow(jmed) = take->name;
    lowneu.id1med(jmed) = take->z;
    lowneu.id2med(jmed) = take->a;
    lowneu.id3med(jmed) = take->t;
    std::string what = take->name + " at " + std::to_string(take->t) + " K";
    if (!take->text.empty()) what += " (" + take->text + ")";
    std::string line = "     " + name + " (Z = " + std::to_string(z);
    if (a > 0) line += ", A = " + std::to_string(a);
    line += "): no library medium of that name, takes " + what;
    for (int unit : {iounit::lunstd, iounit::lunout}) {
      if (!said)
        rt::write(unit, "(/,A)",
                  " *** START: materials whose names name no medium of the low-energy neutron "
                  "library " +
                      library +
                      " take the medium of their composition (a LOW-MAT card chooses another):");
      rt::write(unit, "(A)", line);
    }
    said = true;
  }
  if (said) fflush();
}

} // namespace voran
