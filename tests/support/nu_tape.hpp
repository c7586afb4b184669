// Writes external neutrino event files in the layout of "nu-tape": direct-access records of
// 6000 four-byte little-endian words; index records 1..jrffst (four header words, then 5996
// words of the cumulative entry count per event), then data records of 1500 codes and 3 x 1500
// REAL*4 momentum components.  Tests build defective files by changing single words.
#pragma once
#include <bit>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace voran::test {

struct NuTapeEntry {
  int code;         // particle code; -k bookkeeping for hadron-table code k; -100000 - code tau
  float px, py, pz; // GeV/c
};
using NuTapeEvent = std::vector<NuTapeEntry>;

class NuTape {
public:
  static constexpr int kWords = 6000, kIndex = 5996, kPerRecord = 1500;

  // Entries of the events follow each other in the data records; jrffst (2..10) is the last
  // index record.
  explicit NuTape(const std::vector<NuTapeEvent>& events, int jrffst = 2) : jrffst_(jrffst) {
    int entries = 0;
    for (const auto& e : events) entries += static_cast<int>(e.size());
    const int data = (entries + kPerRecord - 1) / kPerRecord;
    words_.assign(static_cast<std::size_t>(jrffst + (data > 0 ? data : 1)) * kWords, 0);
    const int icoll = static_cast<int>(events.size());
    for (int rec = 1; rec <= jrffst; ++rec) {
      word(rec, 1) = icoll;
      word(rec, 2) = 0;
      // Word 3: with two index records it repeats record 1's value; else the last index record.
      word(rec, 3) = jrffst == 2 ? 2 : (rec == 1 ? 1 : jrffst);
      word(rec, 4) = kPerRecord;
    }
    int mult = 0;
    set_mult(0, 0);
    int p = 0;
    for (int j = 1; j <= icoll; ++j) {
      for (const NuTapeEntry& e : events[j - 1]) {
        ++p;
        const int rec = jrffst + 1 + (p - 1) / kPerRecord, pos = (p - 1) % kPerRecord + 1;
        word(rec, pos) = static_cast<std::uint32_t>(e.code);
        word(rec, kPerRecord + pos) = std::bit_cast<std::uint32_t>(e.px);
        word(rec, 2 * kPerRecord + pos) = std::bit_cast<std::uint32_t>(e.py);
        word(rec, 3 * kPerRecord + pos) = std::bit_cast<std::uint32_t>(e.pz);
      }
      mult += static_cast<int>(events[j - 1].size());
      set_mult(j, mult);
    }
  }
  // Word w (1..6000) of record rec (1..).
  std::uint32_t& word(int rec, int w) {
    return words_[static_cast<std::size_t>(rec - 1) * kWords + (w - 1)];
  }
  // Index entry j (the entries of events 1..j).
  void set_mult(int j, int value) {
    word(j / kIndex + 1, 5 + j % kIndex) = static_cast<std::uint32_t>(value);
  }
  void write(const std::string& name = "nu-tape") const {
    std::ofstream f(name, std::ios::binary);
    for (std::uint32_t w : words_) {
      const unsigned char b[4] = {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
                                  static_cast<unsigned char>(w >> 16),
                                  static_cast<unsigned char>(w >> 24)};
      f.write(reinterpret_cast<const char*>(b), 4);
    }
  }

private:
  int jrffst_;
  std::vector<std::uint32_t> words_;
};

} // namespace voran::test
