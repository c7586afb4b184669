// The bremsstrahlung data files.
#include "emshower/bremsstrahlung_data.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "lowneutron/data_helpers.hpp"
#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/rslbrm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr int lunbrm = iounit::lunrdb;
constexpr int kTable = dimpar::nktl * Rslbrm::nebin;
constexpr std::string_view kRoutine = "BERSEL";
// The reduced cross section beta^2 k dsigma/dk / Z^2 in millibarn stays within a few tens of
// millibarn at every energy; a thousand times more can only be a damaged value.
constexpr double kChiMax = 1e4;

// Single-precision buffer of the two tables of one element.
std::array<float, 2 * kTable> chibuf;
std::array<bool, 101> lchi;

// The file being read and the number of its records read so far.
const char* brfile = "";
int brrec = 0;

// The file's own line on the listing and unit 15, then the stop naming file and record.
[[noreturn]] void read_error(int ios) {
  for (const int lu : {iounit::lunout, iounit::lunerr})
    rt::write(lu, "(A)", " *** End of (bremss) file or read error on unit 1 ***");
  data_read_fault(kRoutine, brfile, brrec, ios);
}

template <typename T>
void read_exact(T* p, int n) {
  ++brrec;
  const rt::IoItem item = rt::io_run(p, static_cast<std::size_t>(n));
  const int ios = rt::read_binary_exact(lunbrm, std::span<const rt::IoItem>(&item, 1));
  if (ios != rt::kIoOk) read_error(ios);
}

} // namespace

void bersel() {
  auto& r = rslbrm;
  for (int iz = 1; iz <= 100; ++iz) r.indchi(iz) = 0;
  std::array<bool, 101> loaded{};
  const char* file = cmpwyd.lbrslf ? (cmpwyd.lpored ? "brems_fin.bin" : "brems_bas.bin")
                                   : (cmpwyd.lpored ? "brems_pos.bin" : "brems_egs.bin");
  rt::close_unit(lunbrm);
  int ierr = 0;
  oauxfi(file, lunbrm, "UNFORMATTED OLD READONLY", ierr);
  if (ierr != 0) flabrt("BERSEL", "BREMSS FILE NOT FOUND");
  brfile = file;
  brrec = 0;
  list_data_file("Bremsstrahlung", lunbrm);

  std::array<int, 7> head{};
  read_exact(head.data(), 7);
  auto bad_head = [file](std::string_view what) { data_file_fault(kRoutine, file, 1, what); };
  if ((head[0] != 0) != cmpwyd.lbrslf) bad_head("SCREENING FLAG (LBRSLF) NOT THE ONE ASKED FOR");
  if ((head[1] != 0) != cmpwyd.lpored) bad_head("POSITRON FLAG (LPORED) NOT THE ONE ASKED FOR");
  if (head[2] != dimpar::nktl) bad_head("NUMBER OF PHOTON ENERGIES (NKTL) WRONG");
  if (head[3] != Rslbrm::nebin) bad_head("NUMBER OF ELECTRON ENERGIES (NEBIN) WRONG");
  const int imrb0 = head[4], imrbe = head[5], imrbr = head[6];
  // The grid must be a positive energy and a positive number of points per decade.
  if (imrb0 <= 0 || imrbr <= 0 || imrbe < -30 || imrbe > 30)
    bad_head("INVALID ENERGY GRID " + std::to_string(imrb0) + " " + std::to_string(imrbe) + " " +
             std::to_string(imrbr));

  // The reduced photon energies k/T: from 0 to 1, increasing.
  std::array<float, dimpar::nktl> grid{};
  read_exact(grid.data(), dimpar::nktl);
  check_data_values(kRoutine, file, brrec, grid, 0.0, 1.0, "REDUCED PHOTON ENERGY");
  for (std::size_t k = 1; k < grid.size(); ++k)
    if (!(grid[k] > grid[k - 1]))
      data_file_fault(kRoutine, file, brrec,
                      "REDUCED PHOTON ENERGIES NOT INCREASING AT VALUE " + std::to_string(k + 1));
  for (int k = 1; k <= dimpar::nktl; ++k)
    r.bktild(k) = wrea8(grid[static_cast<std::size_t>(k - 1)]);
  r.emrb0 = imrb0 * std::pow(10.0, imrbe);
  r.emrbrt = std::pow(10.0, 1.0 / imrbr);
  r.almrb0 = std::log(r.emrb0);
  r.amrbrt = std::log(r.emrbrt);

  int nload = 0;
  for (int pass = 1; pass <= 100; ++pass) {
    std::array<int, 2> eh{};
    read_exact(eh.data(), 2);
    const int iz = eh[1];
    check_data_values(kRoutine, file, brrec, std::span<const int>(&eh[1], 1), 1, 100,
                      "ELEMENT NUMBER");
    if (loaded[static_cast<std::size_t>(iz)]) {
      std::vector<unsigned char> skip;
      for (int t = 0; t < 2; ++t) {
        ++brrec;
        const int ios = rt::read_binary_raw(lunbrm, skip);
        if (ios != rt::kIoOk) read_error(ios);
      }
      continue;
    }
    lchi[static_cast<std::size_t>(iz)] = eh[0] != 0;
    // Both tables are checked before any value is converted.
    read_exact(chibuf.data(), kTable);
    check_data_values(kRoutine, file, brrec, std::span<const float>(chibuf.data(), kTable), 0.0,
                      kChiMax, "REDUCED CROSS SECTION");
    read_exact(chibuf.data() + kTable, kTable);
    check_data_values(kRoutine, file, brrec, std::span<const float>(chibuf.data() + kTable, kTable),
                      0.0, kChiMax, "REDUCED CROSS SECTION");
    for (int l = 1; l <= 2; ++l)
      for (int i = 1; i <= Rslbrm::nebin; ++i)
        for (int k = 1; k <= dimpar::nktl; ++k)
          r.chitab(k, i, l, iz) = wrea8(
              chibuf[static_cast<std::size_t>((l - 1) * kTable + (i - 1) * dimpar::nktl + k - 1)]);
    r.indchi(iz) = iz;
    loaded[static_cast<std::size_t>(iz)] = true;
    if (++nload == 100) {
      rt::close_unit(lunbrm);
      return;
    }
  }
  for (const int lu : {iounit::lunout, iounit::lunerr})
    rt::write(lu, "(A)", " *** Not all element data on (bremms) file ***");
  data_file_fault(kRoutine, file, brrec, "NOT ALL 100 ELEMENTS IN THE FILE");
}

} // namespace voran
