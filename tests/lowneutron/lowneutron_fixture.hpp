// Shared set-up of the low-energy neutron tests: every record the set-up and the library reader
// touch is kept and put back, each test runs in a directory of its own where it writes its
// library, and the run's stops come back as exceptions.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "records/blnkcm.hpp"
#include "records/global.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/lwnpwx.hpp"
#include "records/paprop.hpp"
#include "records/pwxang.hpp"
#include "records/pwxcos.hpp"
#include "records/pwxelm.hpp"
#include "records/pwxgam.hpp"
#include "records/pwxhnt.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "records/usrsnc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/neutron_library.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran::test {

class LowNeutronTest : public TempDirTest {
protected:
  static constexpr long kFirstWord = 1001; // the pool words below belong to nobody here

  void SetUp() override {
    TempDirTest::SetUp();
    test::fresh_lowneu();
    for (int m = 0; m <= dimpar::mxxmdf; ++m)
      for (int g = 1; g <= dimpar::mxgthn; ++g) lowneu.vllnth(g, m) = 220000;
    lowneu.ablnth.fill(1);
    lowneu.stlnth.fill(1);
    lownpt = Lownpt{};
    chlwnt = Chlwnt{};
    lwnpwx = Lwnpwx{};
    pwxang = Pwxang{};
    pwxhnt = Pwxhnt{};
    pwxcos = Pwxcos{};
    // the photon tables and the element sets of point-wise files an earlier test read
    test::fresh(pwxgam);
    test::fresh(pwxelm);
    addrcm.kblnkl = kFirstWord;
    paprop.am(8) = 0.93956563;
    thrscm.llownt = true;
    thrscm.ennmax = 0.02;
    thrscm.ethrij(8) = 1e-14;
    usrsnc.lursnc = false;
    qvzmat.nregs = 0;
  }
  void TearDown() override {
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
    TempDirTest::TearDown();
  }

  // Ties material m to a new requested low-energy medium with the given name and identifiers.
  int request(int m, std::string_view name, int id1 = 0, int id2 = 0, int id3 = 0) {
    const int jmed = ++lowneu.iclmed;
    lowneu.neumed(m) = jmed;
    chlwnt.titlow(jmed) = name;
    lowneu.id1med(jmed) = id1;
    lowneu.id2med(jmed) = id2;
    lowneu.id3med(jmed) = id3;
    return jmed;
  }
  // Media of the black hole and vacuum, as the set-up gives them before reading.
  void outer_media() {
    lowneu.neumed(1) = lowneu.iclmed + 1;
    lowneu.neumed(2) = lowneu.iclmed + 2;
  }

  // Runs f and returns the reason of the stop it must end with ("" when it returned).
  template <typename F>
  static std::string stop_of(F f) {
    try {
      f();
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, 0);
      rt::close_all_units();
      return s.message.empty() ? "stopped" : s.message;
    }
    return "";
  }
  static std::string listing() {
    rt::close_all_units();
    return slurp("fort.11");
  }
  static bool has(const std::string& text, const std::string& line) {
    return text.find(line) != std::string::npos;
  }

  Saved<Lowneu> s1_{lowneu};
  Saved<Lownpt> s2_{lownpt};
  Saved<Chlwnt> s3_{chlwnt};
  Saved<Lwnpwx> s4_{lwnpwx};
  Saved<Addrcm> s5_{addrcm};
  Saved<Paprop> s6_{paprop};
  Saved<Thrscm> s7_{thrscm};
  Saved<Usrsnc> s8_{usrsnc};
  Saved<Qvzmat> s9_{qvzmat};
  Saved<Qvzcmp> s10_{qvzcmp};
  Saved<Chqvzm> s11_{chqvzm};
  Saved<Global> s12_{global};
  Saved<Pwxang> s13_{pwxang};
  Saved<Pwxhnt> s14_{pwxhnt};
  Saved<Pwxcos> s15_{pwxcos};
  Saved<Pwxgam> s16_{pwxgam};
  Saved<Pwxelm> s17_{pwxelm};
};

// A library of nmgp neutron groups with the named media (identifiers Z, A, 296).
inline FixtureLibrary library_with(int nmgp, int ngam, std::initializer_list<FixtureMedium> media) {
  FixtureLibrary lib;
  lib.nmgp = nmgp;
  lib.ngam = ngam;
  lib.media = media;
  return lib;
}

} // namespace voran::test
