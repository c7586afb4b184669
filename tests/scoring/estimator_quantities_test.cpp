// The table of quantities that tests/estimator_quantities/run_quantities.py scores with every
// estimator card: it must hold every generalised particle of the program's own list, so that a
// quantity added to the list cannot be left out of the runs.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "particles/particles.hpp"
#include "records/paprop.hpp"

namespace voran {
namespace {

struct Table {
  std::set<std::string> quantities;
  std::set<std::string> sets;
};

Table read_table() {
  Table t;
  std::ifstream in(std::string(VORAN_SOURCE_DIR) + "/tests/estimator_quantities/quantities.txt");
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line.substr(0, line.find('#')));
    std::string first, second;
    if (!(ls >> first)) continue;
    if (first == "rule") continue;
    if (first == "set") {
      ls >> second;
      t.sets.insert(second);
      continue;
    }
    t.quantities.insert(first);
  }
  return t;
}

TEST(EstimatorQuantities, TableNamesEveryGeneralisedParticle) {
  reset_particle_tables();
  const Table t = read_table();
  ASSERT_FALSE(t.quantities.empty()) << "tests/estimator_quantities/quantities.txt not read";
  int named = 0;
  for (int i = 1; i <= mxgnpr; ++i) {
    std::string name = chpprp.gnname(i).str();
    name.erase(name.find_last_not_of(' ') + 1);
    if (name == "BLANK") continue;
    ++named;
    EXPECT_TRUE(t.quantities.count(name))
        << "generalised particle " << 200 + i << " " << name << " is missing from quantities.txt";
  }
  EXPECT_GT(named, 40);
  // Every fluence-to-dose conversion set is attached once.
  EXPECT_EQ(t.sets, (std::set<std::string>{"EAP74", "ERT74", "EWT74", "EAPMP", "ERTMP", "EWTMP",
                                           "AMB74", "AMBGS"}));
}

} // namespace
} // namespace voran
