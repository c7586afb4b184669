// The forward shapes of the group-wise neutron library, read at START.
//
// The file: the mark "VORFWD01"; the library's cosine bins, the forward bins, the cells per
// forward bin and the media (4-byte integers); per medium in the library's order its name (10
// characters), its three identifiers, its transfer entries and its rows; per row the entry (from
// 0), the bin (from 1), the cells' cumulative probabilities given the bin and their mean cosines
// (4-byte reals), all little-endian.
#include "lowneutron/forward_shapes.hpp"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "numerics/flabrt.hpp"
#include "records/forward_shapes.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunout;
using iounit::lunstd;

void say(const std::string& text) {
  for (int unit : {lunstd, lunout}) rt::write(unit, "(A)", text);
  fflush();
}

// A damaged table (rows out of range, cells not cumulative, the file cut short) stops the run.
[[noreturn]] void refuse(const std::string& path, const std::string& why) {
  say(" **** START: the forward shapes " + path + " are damaged: " + why + " ****");
  rt::stop_error("DAMAGED FORWARD SHAPES OF THE NEUTRON LIBRARY");
}

// No forward shapes for any medium.
void clear(Fwdshp& f) {
  for (int j = 1; j <= dimpar::mxxmdf; ++j) f.slot(j) = 0;
  f.row.clear();
  f.cum.clear();
  f.mean.clear();
  f.nrows = 0;
}

// A table of another library (other bins, or a medium whose name, identifiers or transfer
// entries differ) is not used: said, and the forward bins are drawn by the in-bin law.
void disown(Fwdshp& f, const std::string& path, const std::string& why) {
  clear(f);
  say(" *** START: the forward shapes " + path + " belong to another neutron library (" + why +
      "): not used; the cosine of a forward bin of 0.2 is drawn by the law of the bin's mean "
      "alone");
}

std::int32_t get_int(std::ifstream& in) {
  unsigned char b[4] = {};
  in.read(reinterpret_cast<char*>(b), 4);
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
      static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

float get_real(std::ifstream& in) {
  const std::int32_t i = get_int(in);
  float f = 0;
  std::memcpy(&f, &i, 4);
  return f;
}

// The transfer entries of low-energy medium jmed in the loaded library.
int entries(int jmed) {
  return lownpt.nansct > 0 ? (lownpt.janmtx(jmed) - lownpt.jangpr(jmed)) / lownpt.nansct : 0;
}

} // namespace

std::string forward_shapes_path(const std::string& library) {
  const std::size_t slash = library.rfind('/');
  const std::size_t dot = library.rfind('.');
  const bool ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (ext ? library.substr(0, dot) : library) + "_forward" + (ext ? library.substr(dot) : "");
}

void load_forward_shapes(const std::string& library) {
  Fwdshp& f = fwdshp;
  clear(f);
  int wanted = 0;
  for (int j = 1; j <= dimpar::mxxmdf; ++j)
    if (f.libmed(j) > 0) ++wanted;
  if (wanted == 0) return;
  const std::string path = forward_shapes_path(library);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    say(" *** START: no forward shapes of the neutron transfers (" + path +
        " missing): the cosine of a forward bin of 0.2 is drawn by the law of the bin's mean "
        "alone, which smooths the diffraction peaks of elastic scattering on heavy nuclei above a "
        "few MeV over it (at 14 MeV on lead up to 3 times the neutrons at 0.90-0.95)");
    return;
  }
  char mark[8] = {};
  in.read(mark, 8);
  if (!in || std::memcmp(mark, "VORFWD01", 8) != 0) refuse(path, "no mark VORFWD01");
  const int nbin = get_int(in), nfwd = get_int(in), ncell = get_int(in), nmed = get_int(in);
  if (!in || nmed < 1) refuse(path, "no header");
  if (nbin != lownpt.nansct || nfwd != Fwdshp::kBins || ncell != Fwdshp::kCells) {
    disown(f, path,
           "bins, forward bins and cells " + std::to_string(nbin) + ", " + std::to_string(nfwd) +
               ", " + std::to_string(ncell));
    return;
  }
  int media = 0;
  for (int im = 1; im <= nmed; ++im) {
    char name[11] = {};
    in.read(name, 10);
    const int id1 = get_int(in), id2 = get_int(in), id3 = get_int(in);
    const int nent = get_int(in), nrow = get_int(in);
    if (!in || nent < 0 || nrow < 0) refuse(path, "the file ends in medium " + std::to_string(im));
    int slot = 0;
    for (int j = 1; j <= dimpar::mxxmdf; ++j) {
      if (f.libmed(j) != im) continue;
      if (entries(j) != nent || lowneu.id1med(j) != id1 || lowneu.id2med(j) != id2 ||
          lowneu.id3med(j) != id3) {
        disown(f, path,
               "its medium " + std::to_string(im) + ", " + std::string(name) + " with " +
                   std::to_string(nent) + " transfer entries, is not the library's");
        return;
      }
      if (slot == 0) {
        slot = static_cast<int>(f.row.size()) + 1;
        f.row.resize(f.row.size() + static_cast<std::size_t>(nent) * Fwdshp::kBins, -1);
      }
      f.slot(j) = slot;
    }
    for (int r = 0; r < nrow; ++r) {
      const int e = get_int(in), b = get_int(in) - (nbin - Fwdshp::kBins) - 1;
      float cum[Fwdshp::kCells], mean[Fwdshp::kCells];
      for (float& c : cum) c = get_real(in);
      for (float& m : mean) m = get_real(in);
      if (!in) refuse(path, "the file ends in medium " + std::to_string(im));
      if (slot == 0) continue;
      if (e < 0 || e >= nent || b < 0 || b >= Fwdshp::kBins)
        refuse(path, "medium " + std::to_string(im) + " has a row of entry " + std::to_string(e) +
                         " and bin " + std::to_string(b + nbin - Fwdshp::kBins + 1));
      const double lo = -1 + 2.0 * (nbin - Fwdshp::kBins + b) / nbin;
      const double w = 2.0 / nbin / Fwdshp::kCells;
      bool ok = cum[Fwdshp::kCells - 1] == 1.0f;
      for (int c = 0; c < Fwdshp::kCells; ++c)
        ok = ok && cum[c] >= (c > 0 ? cum[c - 1] : 0.0f) && mean[c] >= lo + c * w - 1e-6 &&
             mean[c] <= lo + (c + 1) * w + 1e-6;
      if (!ok)
        refuse(path, "medium " + std::to_string(im) + " entry " + std::to_string(e) +
                         ": cells not cumulative or a mean cosine outside its cell");
      const std::size_t at = static_cast<std::size_t>(slot - 1) +
                             static_cast<std::size_t>(e) * Fwdshp::kBins +
                             static_cast<std::size_t>(b);
      f.row[at] = f.nrows++;
      f.cum.insert(f.cum.end(), cum, cum + Fwdshp::kCells);
      f.mean.insert(f.mean.end(), mean, mean + Fwdshp::kCells);
    }
    if (slot > 0) ++media;
  }
  int run_media = 0; // the run's media with them, the self-shielded copies among them
  for (int j = 1; j <= dimpar::mxxmdf; ++j) run_media += f.slot(j) > 0 ? 1 : 0;
  say(" *** START: forward shapes of the neutron transfers loaded (" +
      path.substr(path.rfind('/') + 1) + "): " + std::to_string(f.nrows) + " forward bins of " +
      std::to_string(media) + " library media (" + std::to_string(run_media) +
      " media of the run with their self-shielded copies) drawn in cells of " +
      std::to_string(2.0 / nbin / Fwdshp::kCells).substr(0, 4) +
      " of their own probabilities and mean cosines, where the law of a bin's mean misses the "
      "transfer's shape (forward elastic peaks)");
}

} // namespace voran
