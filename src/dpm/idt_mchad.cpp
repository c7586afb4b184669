// Substitute hadron of the low-energy model for any particle of the generator's table: a
// nucleon for baryons, an antinucleon for antibaryons, a pion or kaon for mesons of the same
// charge and strangeness; -1 for leptons, the photon, empty slots, charmed hadrons and the
// heavier resonances.  The cascade looks up its cross sections through it.
#include <array>

#include "dpm/lowenergy.hpp"

namespace voran {

namespace {

struct Group {
  int result;
  std::array<int, 27> members; // 0-terminated
};

constexpr Group kGroups[] = {
    {1, {1, 21, 48, 52, 53, 54, 57, 58, 61, 63, 65, 77, 81, 82, 85, 86, 89, 91, 93, 104, 208}},
    {2, {2, 67, 68, 71, 72, 75, 99, 110}},
    {8, {8,  17, 20, 22, 49, 50, 51, 55,  56,  59,  60,  62,  64, 66,
         83, 84, 90, 92, 94, 97, 98, 105, 106, 107, 108, 109, 209}},
    {9, {9, 18, 69, 70, 73, 74, 76, 100, 101, 102, 103, 111, 112, 113, 114, 115}},
    {13, {13, 32, 78}},
    {14, {14, 34, 80, 88}},
    {15, {15, 36, 40, 44}},
    {16, {16, 38, 42, 46}},
    {23, {23, 31, 33, 35, 79, 87, 95, 96}},
    {24, {12, 24, 37, 41, 45}},
    {25, {19, 25, 39, 43, 47}},
};

struct Table {
  std::array<int, 211> itrans{};
  constexpr Table() {
    for (int i = 1; i <= 210; ++i) itrans[i] = -1;
    for (const Group& g : kGroups)
      for (int m : g.members)
        if (m > 0) itrans[m] = g.result;
  }
};
constexpr Table kTable{};

} // namespace

int idt_mchad(int itgvu) {
  if (itgvu < 1 || itgvu > 210) return -1;
  return kTable.itrans[itgvu];
}

} // namespace voran
