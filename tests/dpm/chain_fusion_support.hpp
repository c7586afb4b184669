// Small events of chains for the chain-level stages: chain ends written as parton entries with
// their chain entry after them at a chosen transverse position, the printed lines of the
// generator's unit and of the standard output while code runs.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dpm/event_record.hpp"
#include "dpm_cards.hpp"
#include "photohadron/photohadron_support.hpp"
#include "records/dtevt.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"

namespace voran::test {

struct ChainEnd {
  int id;
  double px, py, pz;
};

inline double light_energy(const ChainEnd& e) {
  return std::sqrt(e.px * e.px + e.py * e.py + e.pz * e.pz);
}

// Appends the two ends (statuses -21, -22, massless) and the chain entry at (x, y) fm.
inline int add_chain(const ChainEnd& a, const ChainEnd& b, double x_fm, double y_fm, int ist1 = -21,
                     int ist2 = -22) {
  dt_evtput(ist1, a.id, 0, 0, a.px, a.py, a.pz, light_energy(a), 0, 0, 0);
  dt_evtput(ist2, b.id, 0, 0, b.px, b.py, b.pz, light_energy(b), 0, 0, 0);
  const int n = dtevt1.nhkk;
  dt_evtput(171, 88888, -2, -1, a.px + b.px, a.py + b.py, a.pz + b.pz,
            light_energy(a) + light_energy(b), 0, 0, 8);
  dtevt1.vhkk(1, n + 1) = x_fm * 1.0e-12;
  dtevt1.vhkk(2, n + 1) = y_fm * 1.0e-12;
  return n + 1;
}

// A chain of end flavours (i1, i2) with 40 GeV ends along +z and -z.
inline int simple_chain(int i1, int i2, double x_fm, double y_fm, double pt = 0.3) {
  return add_chain({i1, pt, 0.0, 40.0}, {i2, -pt, 0.1, -40.0}, x_fm, y_fm);
}

// Lines written on the generator's listing unit while f runs.
inline std::vector<std::string> listing(const std::function<void()>& f) {
  const std::string path = scratch_path("listing");
  rt::OpenSpec how;
  how.file = path;
  how.status = rt::Status::Replace;
  EXPECT_EQ(rt::open_unit(kScratchUnit, how), 0);
  const int old = dtqvza.lout;
  dtqvza.lout = kScratchUnit;
  f();
  dtqvza.lout = old;
  rt::close_unit(kScratchUnit);
  auto lines = file_lines(path);
  std::filesystem::remove(path);
  return lines;
}

// Lines written on the standard output while f runs.
inline std::vector<std::string> stdout_lines(const std::function<void()>& f) {
  rt::flush_unit(6);
  ::testing::internal::CaptureStdout();
  f();
  rt::flush_unit(6);
  const std::string out = ::testing::internal::GetCapturedStdout();
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < out.size()) {
    const std::size_t e = out.find('\n', pos);
    lines.push_back(out.substr(pos, e == std::string::npos ? std::string::npos : e - pos));
    if (e == std::string::npos) break;
    pos = e + 1;
  }
  return lines;
}

} // namespace voran::test
