// The bremsstrahlung data files.
#include "emshower/bremsstrahlung_data.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "lowneutron/data_helpers.hpp"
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

// Single-precision buffer of the two tables of one element.
std::array<float, 2 * kTable> chibuf;
std::array<bool, 101> lchi;

[[noreturn]] void read_error() {
  for (const int lu : {iounit::lunout, iounit::lunerr})
    rt::write(lu, "(A)", " *** End of (bremss) file or read error on unit 1 ***");
  rt::stop_error(" *** End of (bremss) file or read error on unit 1 ***");
}

[[noreturn]] void not_all() {
  for (const int lu : {iounit::lunout, iounit::lunerr})
    rt::write(lu, "(A)", " *** Not all element data on (bremms) file ***");
  rt::stop_error(" *** Not all element data on (bremms) file ***");
}

template <typename T>
void read_exact(T* p, int n) {
  const rt::IoItem item = rt::io_run(p, static_cast<std::size_t>(n));
  if (rt::read_binary_exact(lunbrm, std::span<const rt::IoItem>(&item, 1)) != rt::kIoOk)
    read_error();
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
  oauxfi(file, lunbrm, "UNFORMATTED OLD", ierr);
  if (ierr != 0) flabrt("BERSEL", "BREMSS FILE NOT FOUND");
  list_data_file("Bremsstrahlung", lunbrm);

  std::array<int, 7> head{};
  read_exact(head.data(), 7);
  if ((head[0] != 0) != cmpwyd.lbrslf) rt::stop_error("STOP LBRSLF");
  if ((head[1] != 0) != cmpwyd.lpored) rt::stop_error("STOP LPORED");
  if (head[2] != dimpar::nktl) rt::stop_error("STOP NKTL");
  if (head[3] != Rslbrm::nebin) rt::stop_error("STOP NEBIN");
  const int imrb0 = head[4], imrbe = head[5], imrbr = head[6];
  // The grid must be a positive energy and a positive number of points per decade.
  if (imrb0 <= 0 || imrbr <= 0 || imrbe < -30 || imrbe > 30)
    flabrt("BERSEL", "INVALID ENERGY GRID " + std::to_string(imrb0) + " " + std::to_string(imrbe) +
                         " " + std::to_string(imrbr));

  std::array<float, dimpar::nktl> grid{};
  read_exact(grid.data(), dimpar::nktl);
  for (int k = 1; k <= dimpar::nktl; ++k)
    r.bktild(k) = wrea8(grid[static_cast<std::size_t>(k - 1)]);
  r.emrb0 = imrb0 * std::pow(10.0, imrbe);
  r.emrbrt = std::pow(10.0, 1.0 / imrbr);
  r.almrb0 = std::log(r.emrb0);
  r.amrbrt = std::log(r.emrbrt);

  int nload = 0;
  for (int pass = 1; pass <= 100; ++pass) {
    std::array<int, 2> eh{};
    const rt::IoItem item = rt::io_run(eh.data(), 2);
    const int ios = rt::read_binary_exact(lunbrm, std::span<const rt::IoItem>(&item, 1));
    if (ios == rt::kIoEnd) not_all();
    if (ios != rt::kIoOk) read_error();
    const int iz = eh[1];
    if (iz < 1 || iz > 100) flabrt("BERSEL", "ELEMENT NUMBER OUT OF RANGE " + std::to_string(iz));
    if (loaded[static_cast<std::size_t>(iz)]) {
      std::vector<unsigned char> skip;
      for (int t = 0; t < 2; ++t)
        if (rt::read_binary_raw(lunbrm, skip) != rt::kIoOk) read_error();
      continue;
    }
    lchi[static_cast<std::size_t>(iz)] = eh[0] != 0;
    read_exact(chibuf.data(), kTable);
    read_exact(chibuf.data() + kTable, kTable);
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
  not_all();
}

} // namespace voran
