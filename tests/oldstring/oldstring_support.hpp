// Fresh records of the older string package for each test, the text it prints on a unit while
// a piece of code runs, and a saved state of the run's generator for reruns.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "numerics/random.hpp"
#include "oldstring/oldstring.hpp"
#include "records/aludat.hpp"
#include "records/ludat1.hpp"
#include "records/ludat2.hpp"
#include "records/ludat4.hpp"
#include "records/ludta3.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/lupobk.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran::test {

// Starts the run's generator afresh from two seeds.
inline void reseed(int is1 = 98765, int is2 = 12345) { fl64in(is1, is2, 0, 0); }

inline void reset_oldstring() {
  ludat1 = Ludat1();
  ludat2 = Ludat2();
  ludta3 = Ludta3();
  ludat4 = Ludat4();
  aludat = Aludat();
  lujets = Lujets();
  luopt1 = Luopt1();
  lupobk = Lupobk();
  luspbk = Luspbk();
  zdisbk = Zdisbk();
  su3mix = Su3mix();
  ldsave = Ldsave();
  lupos_reset();
}

struct OldstringTest : ::testing::Test {
  void SetUp() override {
    reset_oldstring();
    ludat1.mst(19) = 0; // no banner unless a test asks for it
    reseed();
  }
  // The package's records as a process starts with them (the set-up of a test writes the widths
  // and switches of decays that other generators read).
  void TearDown() override { reset_oldstring(); }
};

// Runs f with the unit `unit` on a scratch file and returns the lines written there; a stop
// inside f is recorded in `stopped`.
template <typename F>
std::vector<std::string> printed_on(int unit, F&& f, bool* stopped = nullptr) {
  const std::string path =
      (std::filesystem::temp_directory_path() /
       ("oldstring_" + std::to_string(::getpid()) + "_" + std::to_string(unit) + ".txt"))
          .string();
  rt::OpenSpec how;
  how.file = path;
  how.status = rt::Status::Replace;
  EXPECT_EQ(rt::open_unit(unit, how), 0);
  bool st = false;
  try {
    f();
  } catch (const rt::Stop& s) {
    st = true;
    EXPECT_NE(s.status, 0);
  }
  rt::close_unit(unit);
  if (stopped) *stopped = st;
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::filesystem::remove(path);
  return lines;
}

// Number of random numbers that f draws from the run's generator.
template <typename F>
long draws_of(F&& f) {
  int s1, s2, n1, n2;
  fl64ut(s1, s2, n1, n2);
  f();
  int t1, t2, m1, m2;
  fl64ut(t1, t2, m1, m2);
  return (static_cast<long>(m2) - n2) * 1000000000L + (m1 - n1);
}

} // namespace voran::test
