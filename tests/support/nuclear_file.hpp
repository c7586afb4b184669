// Small and defective variants of "nuclear.bin" for tests: the build's file is split into its
// records (labels R1..R107 in file order, the level blocks after R55 kept apart), records are
// changed in place, and
// the file is written back with the same record framing, optionally cut short or with a broken
// marker.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "numerics/environment.hpp"
#include "support/file_bytes.hpp"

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
    const std::vector<unsigned char> all = file_bytes(f);
    std::size_t pos = 0;
    int n = 0;
    std::size_t blocks = 0; // level records still to come after R55
    std::vector<std::size_t> cells;
    while (pos + 8 <= all.size()) {
      std::uint32_t len;
      std::memcpy(&len, all.data() + pos, 4);
      Record r{"", {}};
      r.bytes.assign(all.begin() + static_cast<long>(pos) + 4,
                     all.begin() + static_cast<long>(pos) + 4 + len);
      pos += 8 + len;
      if (blocks > 0) {
        // A level block: its real record, then its integer record.
        r.label = "L";
        if (blocks % 2 == 0) {
          levels_.push_back({cells[cells.size() - blocks / 2], {r, {}}});
        } else {
          levels_.back().recs[1] = std::move(r);
        }
        --blocks;
        continue;
      }
      r.label = "R" + std::to_string(++n);
      recs_.push_back(std::move(r));
      if (n == 55) {
        // The blocks follow in the reader's loop order: A outer, slot inner.
        for (int a = 1; a <= 330; ++a)
          for (int k = 1; k <= 34; ++k)
            if (get<int>("R55", cell(a, k)) >= 0) cells.push_back(cell(a, k));
        blocks = 2 * cells.size();
      }
    }
    if (recs_.size() != 107)
      throw std::runtime_error("the build's file is not made of 107 records");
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

  // Takes every level block out of the file: an empty level section.
  void clear_levels() {
    levels_.clear();
    set<int>("R50", 0, 0);
    for (std::size_t i = 0; i < 330 * 34; ++i) {
      for (const char* r : {"R52", "R53", "R54"}) set<int>(r, i, 0);
      set<int>("R55", i, -1);
    }
  }

  // Gives nucleus (a, slot) a level block of n levels whose real words are 1, 2, ... and whose
  // integer words are -1, -2, ..., after the blocks added before; a block the nucleus had is
  // dropped (its words stay unused in the section).
  void add_levels(int a, int slot, int n) {
    levels_.erase(std::remove_if(levels_.begin(), levels_.end(),
                                 [&](const Level& l) { return l.cell == cell(a, slot); }),
                  levels_.end());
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
