// A body list on the geometry scratch unit, written as the geometry reader writes it, and read
// into a test geometry area by the body input.  The fixture keeps the records the body input
// and the region input change and restores them afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cfenv>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/area_support.hpp"
#include "geometry/body_input.hpp"
#include "geometry/normalised_records.hpp"
#include "records/ci7frm.hpp"
#include "records/cmnear.hpp"
#include "records/comeps.hpp"
#include "records/global.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/parem.hpp"
#include "records/rtdfcm.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/io.hpp"

namespace voran::test {

// The floating-point traps of a run, on while the object lives.
struct FpTraps {
  FpTraps() { feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); }
  ~FpTraps() { fedisableexcept(FE_ALL_EXCEPT); }
  FpTraps(const FpTraps&) = delete;
  FpTraps& operator=(const FpTraps&) = delete;
};

// One line of the body section: a body (type, name, parameters in input order, number for
// number-based input) or, when `line` is set, a comment or directive line copied as it is.
struct ListEntry {
  std::string type;
  std::string name;
  std::vector<double> par = {};
  int number = 0;
  std::string line = {};
};

inline ListEntry text_line(std::string s) { return ListEntry{"", "", {}, 0, std::move(s)}; }

class BodyListTest : public GeometryAreaTest {
protected:
  static constexpr int kScratch = iounit::lungeo;
  static constexpr int kGeoOut = 22; // geometry output unit of the tests

  void SetUp() override {
    GeometryAreaTest::SetUp();
    comeps_ = comeps;
    parem_ = parem;
    cmnear_ = cmnear;
    vxlgcm_ = vxlgcm;
    ci7frm_ = ci7frm;
    chrtdf_ = std::make_unique<Chrtdf>(chrtdf);
    comeps = Comeps{};
    parem = Parem{};
    vxlgcm = Vxlgcm{};
  }
  void TearDown() override {
    comeps = comeps_;
    parem = parem_;
    cmnear = cmnear_;
    vxlgcm = vxlgcm_;
    ci7frm = ci7frm_;
    chrtdf = *chrtdf_;
    GeometryAreaTest::TearDown();
  }

  // Writes the list and its end record to the scratch unit and lays out fpd and ma for it the
  // way the reader does.
  void write_list(const std::vector<ListEntry>& list, bool named) {
    global.lnmgeo = named;
    long lfpd = 4;
    int nbody = 0, seq = 0;
    for (const ListEntry& e : list) {
      if (!e.line.empty()) {
        rt::write(kScratch, "(A)", e.line);
        continue;
      }
      ++seq;
      if (named)
        geoscr::write_body_named(kScratch, e.type, rt::FixedString<8>(e.name), seq, e.par);
      else
        geoscr::write_body_numbered(kScratch, e.type, e.number, e.par, "TEST");
      // Body blocks: the name and three reserved words, then at least six parameter words.
      if (e.type.size() == 3 && e.type != "END") {
        const long words = std::max<long>(6, static_cast<long>(e.par.size()));
        lfpd += (nbody == 0 ? 0 : 4) + words;
        ++nbody;
      }
    }
    geoscr::write_body_end(kScratch, named);
    gomloc.kfpd = static_cast<int>(kFirstWord);
    gomloc.lfpd = static_cast<int>(lfpd);
    gomloc.kma = gomloc.kfpd + 2 * gomloc.lfpd;
    gomloc.ltma = 8 * nbody + 1;
    gomloc.ldata = gomloc.ltma;
  }

  // Runs the body input on the scratch unit; the body echo goes to unit kGeoOut.
  void run() {
    n_ = icread_ = lfpdck_ = -1;
    bodygn(ma_view(), fpd_view(), n_, icread_, 0, kGeoOut, kScratch, lfpdck_);
    rt::flush_all_units();
  }

  static std::vector<std::string> lines_of(const std::string& file) {
    rt::flush_all_units();
    std::vector<std::string> out;
    std::istringstream in(slurp(file));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  static std::vector<std::string> echo() { return lines_of("fort." + std::to_string(kGeoOut)); }
  static std::vector<std::string> listing() { return lines_of("fort.11"); }
  static bool has_line(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  }

  // Stored parameter word w (from 1) and record word j (1..8) of body k.
  static double stored(int k, int w) { return fpd_view().get(ma_view().get(8 * k - 1) + 1 + w); }
  static int record(int k, int j) { return ma_view().get(8 * k - 8 + j); }

  int n_ = 0, icread_ = 0, lfpdck_ = 0;

private:
  Comeps comeps_;
  Parem parem_;
  Cmnear cmnear_;
  Vxlgcm vxlgcm_;
  Ci7frm ci7frm_;
  std::unique_ptr<Chrtdf> chrtdf_;
};

} // namespace voran::test
