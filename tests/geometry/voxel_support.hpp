// Voxel files written byte by byte for the tests (length markers, little-endian integers and
// doubles), a geometry input file holding the "VOXELS" card, and a fixture that keeps the voxel
// records and the pool words the voxel tables take.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/voxel_input.hpp"
#include "records/blnkcm.hpp"
#include "records/chvxlg.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran::test {

struct VoxelFile {
  std::string title = "test phantom";
  int nx = 1, ny = 1, nz = 1;
  int nreg = 0;  // largest region index of the organ table
  int mxorg = 0; // largest organ number
  double dx = 1, dy = 1, dz = 1;
  std::vector<std::int16_t> organs;  // organ of each voxel, x fastest
  std::vector<std::int16_t> regions; // region index of organs 1..mxorg
  std::vector<std::string> cards;    // input cards, one record each

  // Fills the organs from organ(ix, iy, iz), each index from 1.
  void paint(const std::function<int(int, int, int)>& organ) {
    organs.clear();
    for (int iz = 1; iz <= nz; ++iz)
      for (int iy = 1; iy <= ny; ++iy)
        for (int ix = 1; ix <= nx; ++ix)
          organs.push_back(static_cast<std::int16_t>(organ(ix, iy, iz)));
  }

  static std::string record(const void* p, std::size_t n) {
    const std::uint32_t len = static_cast<std::uint32_t>(n);
    std::string r(reinterpret_cast<const char*>(&len), 4);
    r.append(static_cast<const char*>(p), n);
    r.append(reinterpret_cast<const char*>(&len), 4);
    return r;
  }
  // The records of the file, in order.
  std::vector<std::string> records() const {
    std::vector<std::string> out;
    std::string t = title;
    t.resize(80, ' ');
    out.push_back(record(t.data(), 80));
    const std::int32_t head[5] = {nx, ny, nz, nreg, mxorg};
    out.push_back(record(head, sizeof head));
    const double size[3] = {dx, dy, dz};
    out.push_back(record(size, sizeof size));
    out.push_back(record(organs.data(), 2 * organs.size()));
    out.push_back(record(regions.data(), 2 * regions.size()));
    for (std::string c : cards) {
      c.resize(80, ' ');
      out.push_back(record(c.data(), 80));
    }
    return out;
  }
  std::string bytes() const {
    std::string all;
    for (const auto& r : records()) all += r;
    return all;
  }
};

// The test phantom of the geometry tests: 3 x 3 x 3 voxels of 2 cm from (-3, -3, -3), the
// bottom layer air (organ 0), the two upper layers two organs in a chequer pattern, organ 1 in
// region index 1 and organ 2 in region index 2, so three voxel regions.
inline VoxelFile two_organ_phantom() {
  VoxelFile f;
  f.title = "two organs on a 3 x 3 x 3 grid";
  f.nx = f.ny = f.nz = 3;
  f.nreg = 2;
  f.mxorg = 2;
  f.dx = f.dy = f.dz = 2.0;
  f.paint([](int ix, int iy, int iz) { return iz == 1 ? 0 : (ix + iy + iz) % 2 == 0 ? 1 : 2; });
  f.regions = {1, 2};
  return f;
}

inline constexpr int kVoxelLinGeo = 21; // geometry input unit of the tests
inline constexpr int kVoxelLouGeo = 22; // geometry output unit of the tests
inline constexpr int kVoxelFirstWord = 400001;

// Keeps the voxel records, the pool addresses and the run flags of the test's caller, starts
// from an empty voxel geometry, and clears the pool words the voxel tables took.
struct VoxelState {
  Vxlgcm vxlgcm_ = vxlgcm;
  Chvxlg chvxlg_ = chvxlg;
  Addrcm addrcm_ = addrcm;
  Global global_ = global;
  VoxelState() {
    vxlgcm = Vxlgcm{};
    chvxlg = Chvxlg{};
    addrcm.kblnkl = 0;
    addrcm.kvobgn = addrcm.kvolst = 0;
    global.lfrfmt = false;
  }
  ~VoxelState() {
    if (addrcm.kvolst >= kVoxelFirstWord) blnkcm.zero_words(kVoxelFirstWord, addrcm.kvolst + 1);
    vxlgcm = vxlgcm_;
    chvxlg = chvxlg_;
    addrcm = addrcm_;
    global = global_;
  }
  VoxelState(const VoxelState&) = delete;
  VoxelState& operator=(const VoxelState&) = delete;
};

inline void write_text(const std::string& name, const std::string& text) {
  std::ofstream f(name, std::ios::binary);
  f << text;
}

// Writes the geometry input text and opens it on the test's geometry input unit.
inline void open_geometry(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  write_text("geo.inp", text);
  rt::close_unit(kVoxelLinGeo);
  rt::OpenSpec how;
  how.file = "geo.inp";
  how.status = rt::Status::Old;
  ASSERT_EQ(rt::open_unit(kVoxelLinGeo, how), 0);
}

// A fixed-format VOXELS card.
inline std::string fixed_card(double x0, double y0, double z0, const std::string& what4,
                              double what5, double what6, const std::string& sdum) {
  return rt::format("(A8,2X,3F10.3,A10,2F10.1,A8)", rt::FixedString<8>("VOXELS"), x0, y0, z0,
                    rt::FixedString<10>(what4), what5, what6, rt::FixedString<8>(sdum));
}

// Runs the voxel input on the geometry input unit; returns ngeom afterwards.
inline int read_voxels(int ngeom = kVoxelFirstWord - 1) {
  int lingeo = kVoxelLinGeo;
  bool lsuccs = false;
  vxlinp(ngeom, lingeo, kVoxelLouGeo, lsuccs);
  EXPECT_TRUE(lsuccs);
  rt::flush_all_units();
  return ngeom;
}

inline std::string text_of(int unit) {
  rt::flush_all_units();
  std::ifstream f("fort." + std::to_string(unit), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Runs `f`, which must stop the run with an error status.
template <typename F>
void expect_stop(F&& f) {
  try {
    f();
    ADD_FAILURE() << "the run did not stop";
  } catch (const rt::Stop& s) { EXPECT_NE(s.status, 0); }
  rt::flush_all_units();
}

class VoxelTest : public TempDirTest {
protected:
  static constexpr int kLinGeo = kVoxelLinGeo;
  static constexpr int kLouGeo = kVoxelLouGeo;
  static constexpr int kFirstWord = kVoxelFirstWord;

  // The next line the geometry reader would see.
  static std::string next_geometry_line() {
    std::string rec;
    if (rt::read_record(kLinGeo, rec) != 0) return "<end>";
    return rec;
  }
  static int organ_of(int m) { return blnkcm.hget(vxlgcm.jvobgn + m); }
  static int region_of_organ(int k) { return blnkcm.hget(vxlgcm.jvrbgn + k); }

private:
  VoxelState state_;
};

} // namespace voran::test
