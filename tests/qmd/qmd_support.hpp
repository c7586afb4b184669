// Fresh QMD generator records for each test, run in a scratch directory with the generator's
// messages on a unit of its own, and the lines it printed there.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "numerics/random.hpp"
#include "qmd/qmd_events.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_state.hpp"
#include "records/aludat.hpp"
#include "records/dtevt.hpp"
#include "records/kstorbk.hpp"
#include "records/ludat1.hpp"
#include "records/ludta3.hpp"
#include "records/luopt1.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmddec.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran::test {

inline constexpr int kQmdOut = 78;

// Zeroes a record too large for a temporary on the stack.
template <typename R>
void zero_record(R& r) {
  static_assert(std::is_trivially_copyable_v<R>);
  std::memset(static_cast<void*>(&r), 0, sizeof(R));
}

// Every record of the generator as at program start (first calls still to come), except the
// once-per-process report flag.
inline void reset_qmd_records() {
  const bool ttvers = qmdkeep.ttvers;
  zero_record(bl1);
  zero_record(bl4);
  zero_record(cbk);
  zero_record(blocal);
  zero_record(a1);
  zero_record(kstorbk);
  savslt = Savslt();
  bl2 = Bl2();
  bl3 = Bl3();
  timbl = Timbl();
  nucloc = Nucloc();
  countb = Countb();
  cputim = Cputim();
  nnccss = Nnccss();
  nncms = Nncms();
  iounits = Iounits();
  resampling = Resampling();
  nlist1 = Nlist1();
  nlist2 = Nlist2();
  nlist3 = Nlist3();
  parmbl = Parmbl();
  prtpar = Prtpar();
  potblk = Potblk();
  qmdkeep = Qmdkeep();
  qmdkeep.ttvers = ttvers;
  qmdevt = Qmdevt();
  qmdfirst = Qmdfirst();
  qdfirst = Qdfirst();
  dtevt1.nhkk = 0;
}

inline std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

inline int count_with(const std::vector<std::string>& lines, const std::string& s) {
  int n = 0;
  for (const auto& l : lines) n += l.find(s) != std::string::npos;
  return n;
}

class QmdTest : public TempDirTest {
protected:
  // The generator's start-up sets the string package's decay switches, widths and options
  // (ldinit): they go back as the test found them.
  Saved<Aludat> aludat_{aludat};
  Saved<Ludta3> ludta3_{ludta3};
  Saved<Luopt1> luopt1_{luopt1};
  Saved<Ldsave> ldsave_{ldsave};
  Saved<Ludat1> ludat1_{ludat1};
  void SetUp() override {
    TempDirTest::SetUp();
    load_nuclear_data();
    reset_qmd_records();
    fl64in(4711, 12345, 0, 0);
    rt::OpenSpec how;
    how.file = "qmd.out";
    how.status = rt::Status::Replace;
    ASSERT_EQ(rt::open_unit(kQmdOut, how), 0);
  }
  // The generator's records go back to their start values (an error exit that asks for a new
  // attempt, a print unit of the test, ...), as the tests of other generators expect them.
  void TearDown() override {
    reset_qmd_records();
    TempDirTest::TearDown();
  }
  // The generator's lines so far (the unit stays open).
  std::vector<std::string> out() {
    rt::flush_unit(kQmdOut);
    return read_lines("qmd.out");
  }
  // irqmd with messages on the test's unit.
  void init(bool print = true, int insw23 = 0, bool file = false, int extra = -1) {
    irqmd(print ? kQmdOut : -1, print, extra, file, insw23, 0);
  }
  // Runs f and returns the stop it ended with (status -1: it returned).
  template <typename F>
  static rt::Stop stopped(F&& f) {
    try {
      f();
    } catch (const rt::Stop& s) { return s; }
    return rt::Stop{"", -1};
  }
};

} // namespace voran::test
