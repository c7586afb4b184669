// Fixtures of the tests of the material and compound input: a temporary directory whose listing
// and error units can be read back, the message of the last stop, and the material records as a
// run has them at START, restored after each test.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "nuclear/nuclear_data.hpp"
#include "records/isotop.hpp"
#include "records/qvzmat.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran::test {

// A test in a fresh temporary directory that keeps the message of the last stop.
class ReaderTest : public TempDirTest {
protected:
  // Runs f; returns the stop status (0 when it returned) and keeps the message.
  template <typename F>
  int status(F&& f) {
    try {
      f();
    } catch (const rt::Stop& s) {
      stop_message_ = s.message;
      return s.status;
    }
    return 0;
  }
  std::string listing() {
    rt::flush_all_units();
    return slurp("fort.11");
  }
  std::string errors() {
    rt::flush_all_units();
    return slurp("fort.15");
  }

  std::string stop_message_;
};

// The material records restored after each test, with the isotope tables read as at START.
class MaterialRecordsTest : public TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    load_nuclear_data();
  }

private:
  Saved<Qvzmat> saved_mat_{qvzmat};
  Saved<Qvzcmp> saved_cmp_{qvzcmp};
  Saved<Chqvzm> saved_nam_{chqvzm};
  Saved<Isotop> saved_iso_{isotop};
};

} // namespace voran::test
