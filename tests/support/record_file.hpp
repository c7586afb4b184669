// A sequential unformatted file split into its records (numbered from 1), for writing small and
// defective variants of the build's data files at test time.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "numerics/environment.hpp"
#include "support/file_bytes.hpp"

namespace voran::test {

class RecordFile {
public:
  // A file of the build's installation data directory.
  static std::string build_file(const std::string& name) {
    return std::string(default_install_dir()) + name;
  }

  explicit RecordFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot open " + path);
    const std::vector<unsigned char> all = file_bytes(f);
    std::size_t pos = 0;
    while (pos + 8 <= all.size()) {
      std::uint32_t len;
      std::memcpy(&len, all.data() + pos, 4);
      recs_.emplace_back(all.begin() + static_cast<long>(pos) + 4,
                         all.begin() + static_cast<long>(pos) + 4 + len);
      pos += 8 + len;
    }
  }

  std::size_t size() const { return recs_.size(); }
  std::vector<unsigned char>& rec(int n) { return recs_.at(static_cast<std::size_t>(n - 1)); }

  // Element i (0-based) of type T of record n.
  template <typename T>
  T get(int n, std::size_t i) {
    T v;
    if ((i + 1) * sizeof(T) > rec(n).size()) throw std::runtime_error("beyond the record");
    std::memcpy(&v, rec(n).data() + i * sizeof(T), sizeof(T));
    return v;
  }
  template <typename T>
  void set(int n, std::size_t i, T v) {
    if ((i + 1) * sizeof(T) > rec(n).size()) throw std::runtime_error("beyond the record");
    std::memcpy(rec(n).data() + i * sizeof(T), &v, sizeof(T));
  }

  // Writes the records before record `cut` (all when 0).
  void write(const std::string& path, int cut = 0) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    int n = 0;
    for (const auto& r : recs_) {
      if (++n == cut) return;
      const std::uint32_t len = static_cast<std::uint32_t>(r.size());
      f.write(reinterpret_cast<const char*>(&len), 4);
      f.write(reinterpret_cast<const char*>(r.data()), static_cast<long>(len));
      f.write(reinterpret_cast<const char*>(&len), 4);
    }
  }

private:
  std::vector<std::vector<unsigned char>> recs_;
};

} // namespace voran::test
