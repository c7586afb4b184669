// Fresh records of the dual-parton-model generator's set-up for each test, a seeded host
// sequence, the text printed on the generator's unit while code runs, and a scratch working
// directory for the files the generator writes there.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dpm/glauber.hpp"
#include "dpm/kinematics.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "photohadron/photohadron_support.hpp" // file_lines and the photon/hadron reset
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "records/dtltra.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "records/dtvdmp.hpp"
#include "records/potabl.hpp"
#include "records/rm64cm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran::test {

inline constexpr int kDpmScratchUnit = 77;

// Host numbers drawn so far.
inline long long host_draws() {
  return static_cast<long long>(rm64cm.ntot2) * 1000000000LL + rm64cm.ntot;
}

// A stand-in for the photon/hadron generator's proton-proton tables (combination 1) on 18
// energies of the 1-2-5 series from 2 GeV to 1e6 GeV: total and inelastic cross sections of
// the Donnachie-Landshoff fit, no diffraction, and the elastic slope 8.5 (1 + 0.065 ln s),
// which the interpolation in ln(ecm) reproduces exactly between the points.
inline Potabl photohadron_test_table() {
  Potabl t;
  const double mant[3] = {2.0, 5.0, 10.0};
  t.isimax = 18;
  for (int i = 1; i <= 18; ++i) {
    const double e = mant[(i - 1) % 3] * std::pow(10.0, (i - 1) / 3);
    const double s = e * e;
    const double tot = 21.70 * std::pow(s, 0.0808) + 56.08 * std::pow(s, -0.4525);
    const double b = 8.5 + 0.5 * std::log(s);
    t.sigecm(1, i) = e;
    t.sigtab(1, 1, i) = tot;
    t.sigtab(1, 28, i) = tot - tot * tot / (16.0 * 3.141592653589793 * b * 0.38938);
    t.sigtab(1, 39, i) = 8.5 * (1.0 + 0.065 * std::log(s));
  }
  return t;
}

inline void reset_dpm_setup(int seed = 4711) {
  dtglgp = Dtglgp();
  dtglxs = Dtglxs();
  dtglam = Dtglam();
  dtmodl = Dtmodl();
  dtdiha = Dtdiha();
  dtcomp = Dtcomp();
  dtqvza = Dtqvza();
  dtprta = Dtprta();
  dtltra = Dtltra();
  dtgpro = Dtgpro();
  dtvdmp = Dtvdmp();
  dt_xsglau_reset_cache();
  dt_xshn_reset();
  dt_sigtbl_reset();
  potabl = photohadron_test_table();
  reset_particle_tables();
  derive_particle_properties();
  shxini(1);
  pisgrd();
  fl64in(seed, 12345, 0, 0);
}

// Runs f with the generator's listing (lout) on a scratch file at print level 5 and returns
// the lines written; a stop inside f sets *stopped.
template <typename F>
std::vector<std::string> dpm_printed(F&& f, bool* stopped = nullptr) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("dpm_out_" + std::to_string(::getpid()) + ".txt"))
          .string();
  rt::OpenSpec how;
  how.file = path;
  how.status = rt::Status::Replace;
  EXPECT_EQ(rt::open_unit(kDpmScratchUnit, how), 0);
  const int old_lout = dtqvza.lout, old_lpri = dtqvza.lpri;
  dtqvza.lout = kDpmScratchUnit;
  dtqvza.lpri = 5;
  bool st = false;
  try {
    f();
  } catch (const rt::Stop&) { st = true; }
  dtqvza.lout = old_lout;
  dtqvza.lpri = old_lpri;
  rt::close_unit(kDpmScratchUnit);
  if (stopped)
    *stopped = st;
  else
    EXPECT_FALSE(st) << "unexpected stop";
  auto lines = file_lines(path);
  std::filesystem::remove(path);
  return lines;
}

// A fresh scratch directory as the working directory for the life of the object.
class ScratchCwd {
public:
  explicit ScratchCwd(const char* tag)
      : old_(std::filesystem::current_path()),
        dir_(std::filesystem::temp_directory_path() /
             (std::string("dpm_") + tag + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~ScratchCwd() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  const std::filesystem::path& dir() const { return dir_; }

private:
  std::filesystem::path old_, dir_;
};

} // namespace voran::test
