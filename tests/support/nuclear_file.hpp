// Small and defective variants of "nuclear.bin" for tests: the build's file is split into its
// records (labels R1..R106 in file order, level records "L"), records are changed in place, and
// the file is written back with the same record framing, optionally cut short or with a broken
// marker.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "run/environment.hpp"

namespace voran::test {

class NuclearFile {
public:
  struct Record {
    std::string label;
    std::vector<unsigned char> bytes;
  };

  // The build's generated file.
  static std::string build_file() { return std::string(default_install_dir()) + "nuclear.bin"; }

  explicit NuclearFile(const std::string& path = build_file()) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot open " + path);
    const std::vector<unsigned char> all((std::istreambuf_iterator<char>(f)),
                                         std::istreambuf_iterator<char>());
    std::size_t pos = 0;
    int n = 0;
    while (pos + 8 <= all.size()) {
      std::uint32_t len;
      std::memcpy(&len, all.data() + pos, 4);
      Record r{"R" + std::to_string(++n), {}};
      r.bytes.assign(all.begin() + static_cast<long>(pos) + 4,
                     all.begin() + static_cast<long>(pos) + 4 + len);
      recs_.push_back(std::move(r));
      pos += 8 + len;
    }
    if (recs_.size() != 106) throw std::runtime_error("the build's file has level records");
  }

  Record& rec(const std::string& label) {
    for (Record& r : recs_)
      if (r.label == label) return r;
    throw std::runtime_error("no record " + label);
  }

  // Element i (0-based) of type T of a record.
  template <typename T>
  T get(const std::string& label, std::size_t i) {
    T v;
    std::memcpy(&v, rec(label).bytes.data() + i * sizeof(T), sizeof(T));
    return v;
  }
  template <typename T>
  void set(const std::string& label, std::size_t i, T v) {
    Record& r = rec(label);
    if ((i + 1) * sizeof(T) > r.bytes.size()) throw std::runtime_error("beyond " + label);
    std::memcpy(r.bytes.data() + i * sizeof(T), &v, sizeof(T));
  }
  // Element (a, slot) of a grid record (330, 34), 1-based.
  static std::size_t cell(int a, int slot) {
    return (a - 1) + 330 * static_cast<std::size_t>(slot - 1);
  }

  // Gives nucleus (a, slot) a level block of n levels whose real words are 1, 2, ... and whose
  // integer words are -1, -2, ..., after the blocks added before.
  void add_levels(int a, int slot, int n) {
    const long s = n <= 50 ? n * (n + 1L) / 2 : 1275 + 51L * (n - 50);
    const long m = n + s;
    const int at = get<int>("R50", 0);
    set<int>("R50", 0, static_cast<int>(at + 2 * m));
    set<int>("R52", cell(a, slot), n);
    set<int>("R55", cell(a, slot), at);
    Record real{"L", std::vector<unsigned char>(4 * m)},
        ints{"L", std::vector<unsigned char>(4 * m)};
    for (long k = 0; k < m; ++k) {
      const float x = static_cast<float>(k + 1);
      const std::int32_t j = static_cast<std::int32_t>(-(k + 1));
      std::memcpy(real.bytes.data() + 4 * k, &x, 4);
      std::memcpy(ints.bytes.data() + 4 * k, &j, 4);
    }
    levels_.push_back({cell(a, slot), {real, ints}});
  }

  // Writes the records; stops before record `cut` when given, and writes a wrong trailing
  // marker on record `bad_marker`.
  void write(const std::string& path, const std::string& cut = "",
             const std::string& bad_marker = "") {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    auto put = [&](const Record& r) {
      const std::uint32_t len = static_cast<std::uint32_t>(r.bytes.size());
      const std::uint32_t tail = r.label == bad_marker ? len + 4 : len;
      f.write(reinterpret_cast<const char*>(&len), 4);
      f.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<long>(len));
      f.write(reinterpret_cast<const char*>(&tail), 4);
    };
    for (const Record& r : recs_) {
      if (r.label == cut) return;
      put(r);
      if (r.label == "R55") {
        // Level blocks in the reader's loop order (A fastest within a slot is the storage
        // order; the reader loops A outer, slot inner).
        std::vector<const Level*> order;
        for (const Level& l : levels_) order.push_back(&l);
        std::sort(order.begin(), order.end(), [](const Level* x, const Level* y) {
          const std::size_t ax = x->cell % 330, ay = y->cell % 330;
          return ax != ay ? ax < ay : x->cell / 330 < y->cell / 330;
        });
        for (const Level* l : order) {
          put(l->recs[0]);
          put(l->recs[1]);
        }
      }
    }
  }

private:
  struct Level {
    std::size_t cell;
    Record recs[2];
  };
  std::vector<Record> recs_;
  std::vector<Level> levels_;
};

} // namespace voran::test
