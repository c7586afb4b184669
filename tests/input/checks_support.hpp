// Helpers of the tests of the card readers and START checks: shared records restored after each
// test, the outcome of a call that may end the run, and the text a unit received.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran::test {

// How a call ended: normally, or by a stop with its status and message.
struct Outcome {
  bool stopped = false;
  int status = 0;
  std::string message;
};
template <typename F>
Outcome run(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const rt::Stop& s) { return {true, s.status, s.message}; }
  return {};
}

// Everything written on `unit` since the last call (the unit is closed and its file removed).
inline std::string drain(int unit) {
  rt::close_unit(unit);
  const std::string name = "fort." + std::to_string(unit);
  std::ifstream f(name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  f.close();
  std::string text = ss.str();
  std::error_code ec;
  std::filesystem::remove(name, ec);
  return text;
}

// The abort lines of routine `who` with reason `why`, as the listing and error unit show them.
inline std::string abort_lines(const std::string& who, const std::string& why) {
  return " Abort called from " + who + " reason " + why + " Run stopped!\n STOP " + why + "\n";
}

} // namespace voran::test
