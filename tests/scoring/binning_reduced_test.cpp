// Reduced-memory binnings: contributions find their cell among the recent entries or are
// appended, the list is compressed as it fills, and a full list ends the run.
#include <map>
#include <random>
#include <vector>

#include "runtime/io.hpp"
#include "scoring/binning_support.hpp"

namespace voran {
namespace {

using test::BinningTest;
using test::drain;

class ReducedMemory : public BinningTest {
protected:
  // A 30 x 30 x 10 mesh (9000 cells) keeping 1000 of them: (9000 / 1000 + 1) x 100.
  void SetUp() override {
    BinningTest::SetUp();
    usr({0, 208, 0, 10, 10, 10}, "RED");
    rot({10000.0 + single_, 0, 0, 1, 0, 0});
    usbset();
    ASSERT_EQ(usrbn.narmbn(1), 1000);
    drain(11);
  }
  static void add(int cell, double amount) { ubrmsm(1, usrbn.kbusbn(1) + cell - 1, amount); }
  static int cell_of(int i) { return blnkcm.iget(usrbn.kausbn(1) + i - 1); }
  static double value_of(int i) {
    const long k = usrbn.kbusbn(1) + i - 1;
    return usrbn.lsngbn(1) ? blnkcm.fget(k) : blnkcm.dget(k);
  }
  int single_ = 0;
};

TEST_F(ReducedMemory, AddsToRecentEntriesAndAppendsTheOthers) {
  add(7, 0.0);
  EXPECT_EQ(usrbn.nusdbn(1), 0) << "a zero contribution changes nothing";
  add(7, 1.5);
  add(7, 2.0);
  EXPECT_EQ(usrbn.nusdbn(1), 1);
  EXPECT_EQ(cell_of(1), 7);
  EXPECT_EQ(value_of(1), 3.5);
  // The newest 51 entries are searched: cell 7 followed by 50 others is still found...
  for (int c = 100; c < 150; ++c) add(c, 1.0);
  add(7, 1.0);
  EXPECT_EQ(usrbn.nusdbn(1), 51);
  EXPECT_EQ(value_of(1), 4.5);
  // ... behind 60 others it gets a second entry, which the next merge sums with the first.
  for (int c = 150; c < 160; ++c) add(c, 1.0);
  add(7, 0.25);
  EXPECT_EQ(usrbn.nusdbn(1), 62);
  EXPECT_EQ(cell_of(62), 7);
  EXPECT_EQ(merge_reduced_list(1), 62);
  EXPECT_EQ(usrbn.nusdbn(1), 61);
  EXPECT_EQ(cell_of(1), 7);
  EXPECT_EQ(value_of(1), 4.75);
  EXPECT_EQ(cell_of(61), 159);
  EXPECT_EQ(cell_of(62), 0);
  EXPECT_EQ(value_of(62), 0);
  EXPECT_EQ(drain(11), "");
}

TEST_F(ReducedMemory, StopsWhenAFullListCannotBeCompressed) {
  for (int c = 1; c <= 1000; ++c) add(c, 1.0);
  EXPECT_EQ(usrbn.nusdbn(1), 1000);
  // Passing nine tenths of the list compressed it once, with nothing to merge.
  EXPECT_EQ(ubrsav.icmpss(1), 1000 / 50 + 30 - 99);
  drain(15);
  const test::Outcome o = test::run([] { add(1001, 1.0); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  const std::string exceeded =
      " *** Maximum allocated bins exceeded for binning n.     1     1000\n";
  EXPECT_EQ(drain(11), exceeded + test::abort_lines("UBRMSM", "NARMBN EXCEEDED"));
  EXPECT_EQ(drain(15),
            " *** Binning     1      1000      1000      1000 successfully compressed ***\n" +
                exceeded + test::abort_lines("UBRMSM", "NARMBN EXCEEDED"));
}

TEST_F(ReducedMemory, CompressesAtNineTenthsAndWhenFull) {
  for (int c = 1; c <= 900; ++c) add(c, 1.0);
  EXPECT_EQ(drain(15), "");
  // Two entries of cell 1: the compression at 900 of 1000 merges them.
  blnkcm.iset(usrbn.kausbn(1) + 899, 1);
  add(901, 1.0);
  EXPECT_EQ(drain(15),
            " *** Binning     1       900       899      1000 successfully compressed ***\n");
  EXPECT_EQ(usrbn.nusdbn(1), 900);
  EXPECT_EQ(value_of(1), 2.0);
  EXPECT_EQ(ubrsav.icmpss(1), 50);
}

TEST_F(ReducedMemory, ReportsEntriesThatCannotComeFromPositiveScores) {
  add(5, 1.0);
  add(6, 2.0);
  add(5, -1.0);
  EXPECT_EQ(value_of(1), 0.0);
  merge_reduced_list(1);
  const std::string line =
      rt::format("(A,I10,1P,G20.12,0P,4I10)", " *** Problem with reduced memory binning", 5, 0.0, 2,
                 1, 2, 1) +
      "\n";
  EXPECT_EQ(drain(11), line);
  EXPECT_EQ(drain(15), line);
  EXPECT_EQ(usrbn.nusdbn(1), 2) << "the entry is kept";
}

// The merge as a pairwise pass from the front of the list, removing each later duplicate in
// turn: the result and the reports that the merge must reproduce.
struct Entry {
  int cell;
  double value;
};
std::vector<Entry> pairwise_merge(std::vector<Entry> e, int nb, std::string& report) {
  const int nusdmx = static_cast<int>(e.size());
  for (std::size_t jj = 0; jj < e.size(); ++jj) {
    if (e[jj].cell <= 0 || e[jj].value <= 0)
      report += rt::format("(A,I10,1P,G20.12,0P,4I10)", " *** Problem with reduced memory binning",
                           e[jj].cell, e[jj].value, nusdmx, int(jj + 1), int(e.size()), nb) +
                "\n";
    for (std::size_t kk = jj + 1; kk < e.size();) {
      if (e[kk].cell == e[jj].cell) {
        e[jj].value += e[kk].value;
        e.erase(e.begin() + kk);
      } else {
        ++kk;
      }
    }
  }
  return e;
}

TEST_F(ReducedMemory, MergesAsAPairwisePassWould) {
  std::mt19937 rng(12345);
  for (int trial = 0; trial < 20; ++trial) {
    const int n = 1 + static_cast<int>(rng() % 400);
    const int spread = 1 + static_cast<int>(rng() % 60);
    std::vector<Entry> list;
    for (int i = 0; i < n; ++i) {
      const int cell = static_cast<int>(rng() % spread) - (trial % 4 == 0 ? 2 : 0);
      const double v = std::ldexp(double(rng() % 1000) - (trial % 3 == 0 ? 100 : 0), -3);
      list.push_back({cell, v});
      blnkcm.iset(usrbn.kausbn(1) + i, cell);
      blnkcm.dset(usrbn.kbusbn(1) + i, v);
    }
    usrbn.nusdbn(1) = n;
    std::string report;
    const std::vector<Entry> want = pairwise_merge(list, 1, report);
    EXPECT_EQ(merge_reduced_list(1), n);
    ASSERT_EQ(usrbn.nusdbn(1), static_cast<int>(want.size())) << trial;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(cell_of(int(i) + 1), want[i].cell) << trial << " " << i;
      EXPECT_EQ(value_of(int(i) + 1), want[i].value) << trial << " " << i;
    }
    for (int i = static_cast<int>(want.size()); i < n; ++i) {
      EXPECT_EQ(cell_of(i + 1), 0);
      EXPECT_EQ(value_of(i + 1), 0.0);
    }
    EXPECT_EQ(drain(11), report) << trial;
    EXPECT_EQ(drain(15), report) << trial;
  }
}

class ReducedMemorySingle : public ReducedMemory {
protected:
  void SetUp() override {
    single_ = 1;
    ReducedMemory::SetUp();
  }
};

TEST_F(ReducedMemorySingle, KeepsValuesInSinglePrecision) {
  ASSERT_TRUE(usrbn.lsngbn(1));
  EXPECT_EQ(usrbn.kbusbn(1) % 2, 1) << "single-precision values start on an odd word";
  add(3, 1.0);
  add(3, 1e-8); // lost in single precision
  add(4, 0.1);
  add(3, 0.5);
  EXPECT_EQ(value_of(1), 1.5f);
  EXPECT_EQ(value_of(2), 0.1f);
  blnkcm.iset(usrbn.kausbn(1) + 2, 3); // a second entry of cell 3
  blnkcm.fset(usrbn.kbusbn(1) + 2, 0.25f);
  usrbn.nusdbn(1) = 3;
  merge_reduced_list(1);
  EXPECT_EQ(usrbn.nusdbn(1), 2);
  EXPECT_EQ(value_of(1), 1.75f);
}

TEST_F(ReducedMemory, ChecksCellAddresses) {
  const int k = usrbn.kbusbn(1);
  ubchck(k, 1);
  ubchck(k + 8999, 1);
  for (auto [addr, why] : {std::pair{k - 1, " IXYZ-0"}, {k + 9000, " IXYZ-1"}}) {
    const test::Outcome o = test::run([&] { ubchck(addr, 1); });
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(drain(11), test::abort_lines("UBCHCK", why));
  }
}

} // namespace
} // namespace voran
