// Fresh records of the photon/hadron generator for each test, its set-up without cards, and
// the text it prints on its output unit while a piece of code runs.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "photohadron/photohadron.hpp"
#include "records/chcmpt.hpp"
#include "records/po2cha.hpp"
#include "records/pocons.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/podgl1.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/pofcut.hpp"
#include "records/pofsrc.hpp"
#include "records/pogaup.hpp"
#include "records/pogcms.hpp"
#include "records/pohapa.hpp"
#include "records/pohdfl.hpp"
#include "records/pohdrn.hpp"
#include "records/pohpro.hpp"
#include "records/pohrcs.hpp"
#include "records/pohslt.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/popar1.hpp"
#include "records/popar2.hpp"
#include "records/popar3.hpp"
#include "records/poppdf.hpp"
#include "records/poprcs.hpp"
#include "records/popreg.hpp"
#include "records/porecu.hpp"
#include "records/posoft.hpp"
#include "records/postrg.hpp"
#include "records/posvdm.hpp"
#include "records/powght.hpp"
#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pydat4.hpp"
#include "records/pyjets.hpp"
#include "records/rm64cm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"

namespace voran::test {

inline constexpr int kScratchUnit = 78;

inline std::string scratch_path(const char* tag) {
  return (std::filesystem::temp_directory_path() /
          (std::string("photohadron_") + tag + "_" + std::to_string(::getpid()) + ".txt"))
      .string();
}

inline std::vector<std::string> file_lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Runs f with the generator's output on a scratch unit and returns the printed lines; a fatal
// stop inside f is recorded in `fatal`, any other stop in `stopped` (with its status).
template <typename F>
std::vector<std::string> printed(F&& f, bool* fatal = nullptr, int* status = nullptr) {
  const std::string path = scratch_path("out");
  rt::OpenSpec how;
  how.file = path;
  how.status = rt::Status::Replace;
  EXPECT_EQ(rt::open_unit(kScratchUnit, how), 0);
  const int old = poinou.lo;
  poinou.lo = kScratchUnit;
  bool fa = false;
  int st = -1;
  try {
    f();
  } catch (const WktFatal& s) {
    fa = true;
    st = s.status;
  } catch (const rt::Stop& s) { st = s.status; }
  poinou.lo = old;
  rt::close_unit(kScratchUnit);
  if (fatal)
    *fatal = fa;
  else
    EXPECT_FALSE(fa) << "unexpected fatal stop";
  if (status) *status = st;
  auto lines = file_lines(path);
  std::filesystem::remove(path);
  return lines;
}

inline int count_containing(const std::vector<std::string>& lines, const std::string& s) {
  int n = 0;
  for (const auto& l : lines) n += l.find(s) != std::string::npos;
  return n;
}

inline void reset_photohadron() {
  pocons = Pocons();
  pocut1 = Pocut1();
  podebg = Podebg();
  podgl1 = Podgl1();
  poevt1 = Poevt1();
  poevt2 = Poevt2();
  pofcut = Pofcut();
  pofsrc = Pofsrc();
  pogaup = Pogaup();
  pogcms = Pogcms();
  pohapa = Pohapa();
  pohdfl = Pohdfl();
  pohdrn = Pohdrn();
  pohpro = Pohpro();
  pohrcs = Pohrcs();
  poinou = Poinou();
  poloop = Poloop();
  pomdls = Pomdls();
  popar1 = Popar1();
  popar2 = Popar2();
  popar3 = Popar3();
  poppdf = Poppdf();
  poprcs = Poprcs();
  popreg = Popreg();
  porecu = Porecu(); // the pending sub-collisions of an event
  po2cha = Po2cha();
  postrg = Postrg();
  posvdm = Posvdm();
  powght = Powght();
  pydat1 = Pydat1();
  pydat2 = Pydat2();
  pydat3 = Pydat3();
  pydat4 = Pydat4();
  pyjets = Pyjets();
  pydat1.mstu(12) = 0;
  wkt_setpdf_clear();
  wkt_fitpar_forget();
}

// Fresh records and the generator set up without cards at print level `lpri` (output kept).
struct PhotohadronTest : ::testing::Test {
  int lpri = 0;
  // The random generator as at program start (first draw from the default seeds): the sampling
  // tests draw the same numbers whatever ran before them in the process.
  test::Saved<Rm64cm> rm64cm_{rm64cm};
  void SetUp() override {
    rm64cm = Rm64cm{};
    reset_photohadron();
    init_without_cards();
  }
  void init_without_cards() {
    int irej = lpri;
    printed([&] { wkt_init(-1, kScratchUnit, irej); });
    poinou.lpri = lpri;
  }
};

} // namespace voran::test
