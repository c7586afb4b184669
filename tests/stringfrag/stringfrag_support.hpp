// Fresh records of the string-fragmentation package for each test, and the text the package
// prints on its output unit while a piece of code runs.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pydat4.hpp"
#include "records/pyint4.hpp"
#include "records/pyjets.hpp"
#include "records/pypars.hpp"
#include "records/rm64cm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"
#include "support/saved.hpp"

namespace voran::test {

inline void reset_stringfrag() {
  pydat1 = Pydat1();
  pydat2 = Pydat2();
  pydat3 = Pydat3();
  pydat4 = Pydat4();
  pyint4 = Pyint4();
  pypars = Pypars();
  pyjets = Pyjets();
}

struct StringfragTest : ::testing::Test {
  void SetUp() override {
    reset_stringfrag();
    pydat1.mstu(12) = 0; // no banner unless a test asks for it
    // The run's generator as a run starts it: a case that showers or fragments draws one known
    // stream, whatever an earlier case of the process drew.
    rm64cm = Rm64cm{};
  }
  Saved<Rm64cm> rng_{rm64cm};
};

// Runs f with the package's output on a scratch unit and returns the printed lines; a stop
// inside f is recorded in `stopped`.
template <typename F>
std::vector<std::string> printed(F&& f, bool* stopped = nullptr) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("stringfrag_" + std::to_string(::getpid()) + ".txt"))
                               .string();
  constexpr int lu = 77;
  rt::OpenSpec how;
  how.file = path;
  how.status = rt::Status::Replace;
  EXPECT_EQ(rt::open_unit(lu, how), 0);
  const int old = pydat1.mstu(11);
  pydat1.mstu(11) = lu;
  bool st = false;
  try {
    f();
  } catch (const rt::Stop& s) {
    st = true;
    EXPECT_NE(s.status, 0);
  }
  pydat1.mstu(11) = old;
  rt::close_unit(lu);
  if (stopped) *stopped = st;
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::filesystem::remove(path);
  return lines;
}

inline bool contains_line(const std::vector<std::string>& lines, const std::string& want) {
  for (const auto& l : lines)
    if (l == want || l.rfind(want, 0) == 0) return true;
  return false;
}

} // namespace voran::test
