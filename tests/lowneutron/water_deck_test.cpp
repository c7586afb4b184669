// The water deck with low-energy neutrons at print level 4, run by the voran program against a
// small library written here (installation directory through VRUPRO): the listing must show the
// set-up lines of expect.txt in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "numerics/environment.hpp"
#include "support/neutron_library.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class WaterDeck : public test::TempDirTest {};

TEST_F(WaterDeck, PrintsTheLowEnergyNeutronSetUp) {
  namespace fs = std::filesystem;
  const fs::path here = fs::path(VORAN_SOURCE_DIR) / "tests/lowneutron/water_deck";
  // The installation directory: the build's data files and the fixture library (without the
  // self-shielding factors, which belong to the build's library).
  fs::create_directory("data");
  for (const auto& e : fs::directory_iterator(std::string(default_install_dir())))
    if (e.path().filename() != "neuxsc.bin" && e.path().filename() != "selfshield.dat" &&
        e.path().filename() != "selfshield.sha256")
      fs::create_symlink(e.path(), fs::path("data") / e.path().filename());
  test::FixtureLibrary lib;
  lib.nmgp = 260;
  lib.ngam = 42;
  lib.media = {{"HYDROGEN", 1, -2, 296, 20.0}, {"OXYGEN", 8, -2, 296, 4.0}};
  lib.write("data/neuxsc.bin");
  const std::string cmd = "VRUPRO=" + (fs::current_path() / "data/").string() + " " + VORAN_BINARY +
                          " < " + (here / "deck.inp").string() + " > stdout.txt 2> stderr.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp("stderr.txt");
  std::istringstream listing(slurp("fort.11")), expect(slurp((here / "expect.txt").string()));
  std::string want, line;
  int found = 0;
  while (std::getline(expect, want)) {
    if (want.empty()) continue;
    bool ok = false;
    while (!ok && std::getline(listing, line)) ok = line == want;
    const std::string kept = test::scratch_root() + "/voran_water_deck.lis";
    if (!ok) fs::copy_file("fort.11", kept, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(ok) << "missing line (or out of order): '" << want << "' (listing kept in " << kept
                    << ")";
    ++found;
  }
  EXPECT_GT(found, 10);
}

} // namespace
} // namespace voran
