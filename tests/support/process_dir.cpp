// Every test process works in a scratch directory of its own. The tests run as separate
// processes side by side, and the program writes its listing and error units to fixed file names
// (fort.11, fort.15) in the working directory: a shared directory would let one test read what
// another wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "records/rm64cm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop_report.hpp"
#include "support/saved.hpp"
#include "support/scratch.hpp"

namespace voran::test {
namespace {

// The scratch directory of this process and the process that made it. A process that ends by
// std::exit (the child of a death test) never reaches TearDown: an exit handler removes the
// directory then, but only in the process that made it (a forked child shares its parent's).
std::filesystem::path scratch;
pid_t scratch_owner = 0;
void remove_scratch() {
  if (scratch.empty() || ::getpid() != scratch_owner) return;
  std::error_code ec;
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(scratch, ec);
}

class ProcessDirectory : public ::testing::Environment {
public:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    const std::string made = make_scratch_dir("voran_tests_");
    if (made.empty()) std::abort();
    dir_ = made;
    std::filesystem::current_path(dir_);
    scratch = dir_;
    scratch_owner = ::getpid();
    std::atexit(remove_scratch);
  }
  void TearDown() override {
    rt::close_all_units();
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    scratch.clear();
  }

private:
  std::filesystem::path old_, dir_;
};

[[maybe_unused]] const auto* const registered =
    ::testing::AddGlobalTestEnvironment(new ProcessDirectory);

// Every case starts with the listing and error units of the process directory closed and their
// files gone, as in a process of its own: a case that compares what it wrote there does not see
// the lines of the cases that ran before it in any order. Units a case connected to a file of
// its own (or in a directory of its own) are left alone. The stop report starts as in a new
// process too: no card noted and no listing lines kept, whatever card a stop caught by an
// earlier case was at (a reader that explains its card's layout reads the card noted last).
class FreshListingUnits : public ::testing::EmptyTestEventListener {
public:
  void OnTestStart(const ::testing::TestInfo&) override {
    rt::set_report_units(-1, -1);
    std::error_code ec;
    if (scratch.empty() || std::filesystem::current_path(ec) != scratch) return;
    for (const int unit : {11, 15}) {
      const std::string name = "fort." + std::to_string(unit);
      if (rt::unit_opened(unit)) {
        if (rt::unit_name(unit) != name) continue;
        rt::close_unit(unit);
      }
      std::filesystem::remove(name, ec);
    }
  }
};

[[maybe_unused]] const auto* const listener = [] {
  auto* l = new FreshListingUnits;
  ::testing::UnitTest::GetInstance()->listeners().Append(l);
  return l;
}();

// Every case starts with the random-number generator as in a process of its own: never
// initialised, so that its first draw takes the default seeds. A case draws the numbers it would
// draw alone, whatever the cases before it in the process drew or seeded and left behind.
class FreshGenerator : public ::testing::EmptyTestEventListener {
public:
  void OnTestStart(const ::testing::TestInfo&) override { fresh(rm64cm); }
};

[[maybe_unused]] const auto* const generator_listener = [] {
  auto* l = new FreshGenerator;
  ::testing::UnitTest::GetInstance()->listeners().Append(l);
  return l;
}();

} // namespace
} // namespace voran::test
