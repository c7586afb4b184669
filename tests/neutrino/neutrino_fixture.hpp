// Fixture of the neutrino tests: a scratch directory, the neutrino records and the random
// state put back after each test, a fixed random sequence, the generators initialised without
// tables, and the stop message of a call that ends the run.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "neutrino/generator_setup.hpp"
#include "numerics/random.hpp"
#include "records/chcmpt.hpp"
#include "records/ndnicm.hpp"
#include "records/nikncm.hpp"
#include "records/nuxsnc.hpp"
#include "records/rm64cm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran::test {

class NeutrinoTest : public TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fl64in(19283, 11, 0, 0);
    nuevin(0);
    rt::close_all_units();
  }
  // No installation directory to find the installed tables in.
  void no_installation() {
    chcmpt.hfldir = "/nonexistent/";
    comput.kfldir = 13;
  }
  template <typename F>
  static std::string stop_message(F f, int* status = nullptr) {
    try {
      f();
    } catch (const rt::Stop& s) {
      if (status) *status = s.status;
      return s.message;
    }
    return "(no stop)";
  }
  Saved<Nikncm> nikncm_{nikncm};
  Saved<Nurscm> nurscm_{nurscm};
  Saved<Nuinfo> nuinfo_{nuinfo};
  Saved<Nuncom> nuncom_{nuncom};
  Saved<Nuxsnc> nuxsnc_{nuxsnc};
  Saved<Ndnicm> ndnicm_{ndnicm};
  Saved<Rm64cm> rm64cm_{rm64cm};
  Saved<Chcmpt> chcmpt_{chcmpt};
  Saved<Comput> comput_{comput};
};

} // namespace voran::test
