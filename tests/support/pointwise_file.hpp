// Point-wise neutron data files for tests, written record by record in the reader's layout: per
// set the header (ZA code, temperature, channels), the energy range, the channel directory, one
// record of energy-cross-section pairs per channel, the elastic Legendre block, the capture-gamma
// and discrete-inelastic level blocks and the eight secondary-energy blocks (inelastic continuum,
// (n,np), (n,n alpha), (n,nd), (n,nt), (n,n 3He), (n,2n), (n,3n)).
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace voran::test {

struct PwxChannel {
  int channel = 0;
  std::vector<std::pair<float, float>> points; // energy (GeV), cross section (barn)
};

struct PwxEmission {
  int ne = 0, nd = 0, descriptor = 0;
  std::vector<float> rows; // ne rows of nd values
};

struct PwxSet {
  int za = 0, temp = 293;
  float emin = 1e-14f, emax = 0.02f;
  std::vector<PwxChannel> channels; // increasing channel numbers
  int nl = 0, third = 0;
  std::vector<std::vector<float>> elastic; // per energy: energy, then nl coefficients
  int ncapture = 0;
  std::vector<float> capture; // ncapture (ncapture + 1) / 2 values
  int ninelastic = 0;
  std::vector<float> inelastic;
  std::array<PwxEmission, 8> emission{};
  // Directory entries written in place of the counted ones when not empty (damaged files).
  std::vector<int> directory_override;
};

// The ZA codes of the point-wise files "ZA-293.pwx" in directory dir, increasing.
inline std::vector<int> pointwise_codes_in(const std::filesystem::path& dir) {
  std::vector<int> codes;
  for (const auto& f : std::filesystem::directory_iterator(dir)) {
    const std::string n = f.path().filename().string();
    if (n.ends_with("-293.pwx")) codes.push_back(std::stoi(n.substr(0, n.find('-'))));
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

class PwxWriter {
public:
  explicit PwxWriter(const std::string& path) : f_(path, std::ios::binary | std::ios::trunc) {}

  void set(const PwxSet& s) {
    const int nrc = static_cast<int>(s.channels.size());
    ints({s.za, s.temp, nrc});
    reals({s.emin, s.emax});
    std::vector<int> dir;
    int cum = 0;
    for (const auto& c : s.channels) {
      cum += static_cast<int>(c.points.size());
      dir.insert(dir.end(), {c.channel, static_cast<int>(c.points.size()), cum});
    }
    ints(s.directory_override.empty() ? dir : s.directory_override);
    for (const auto& c : s.channels) {
      std::vector<float> v;
      for (const auto& [e, x] : c.points) v.insert(v.end(), {e, x});
      reals(v);
    }
    ints({static_cast<int>(s.elastic.size()), s.nl, s.third});
    for (const auto& row : s.elastic) reals(row);
    ints({s.ncapture});
    if (s.ncapture > 0) reals(s.capture);
    ints({s.ninelastic});
    if (s.ninelastic > 0) reals(s.inelastic);
    for (const auto& b : s.emission) {
      ints({b.ne, b.nd, b.descriptor});
      if (b.ne > 0) reals(b.rows);
    }
  }

  // One record of integers or of reals (the angular-law files ".pwa" are written with these).
  void ints(const std::vector<int>& v) { record(v.data(), 4 * v.size()); }
  void reals(const std::vector<float>& v) { record(v.data(), 4 * v.size()); }

private:
  void record(const void* p, std::size_t bytes) {
    const auto n = static_cast<std::uint32_t>(bytes);
    f_.write(reinterpret_cast<const char*>(&n), 4);
    f_.write(static_cast<const char*>(p), static_cast<std::streamsize>(bytes));
    f_.write(reinterpret_cast<const char*>(&n), 4);
  }
  std::ofstream f_;
};

} // namespace voran::test
