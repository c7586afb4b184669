// The generators number hadrons by their own index, the interaction models by the entry of
// their hadron table. Both maps are the identity over most of the range and shift the blocks of
// resonances that the two tables order differently; states one side lacks go to a placeholder
// (entry 61, which has no transport code, or generator index 77 and 410).
#include "ions/particle_maps.hpp"

#include <array>

#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

using Map = std::array<int, mxmcin + 1>;

// Fills [lo, hi] with i + shift.
constexpr void shift(Map& m, int lo, int hi, int s) {
  for (int i = lo; i <= hi; ++i) m[i] = i + s;
}
constexpr void value(Map& m, int lo, int hi, int v) {
  for (int i = lo; i <= hi; ++i) m[i] = v;
}

// Generator index -> hadron-table entry.
constexpr Map make_idfmap() {
  Map m{};
  value(m, 1, mxmcin, 61); // no counterpart
  for (auto [lo, hi] : {std::pair{1, 26},
                        {31, 60},
                        {65, 76},
                        {95, 103},
                        {107, 134},
                        {137, 180},
                        {186, 188},
                        {190, 193},
                        {208, 209},
                        {391, 407}})
    shift(m, lo, hi, 0);
  value(m, 27, 30, 26);
  m[61] = 208;
  m[62] = 209;
  m[63] = 223;
  m[64] = 224;
  shift(m, 104, 106, -56);
  m[135] = 27;
  m[136] = 28;
  shift(m, 211, 244, 20);
  shift(m, 245, 250, 26);
  shift(m, 251, 304, 30);
  m[305] = m[306] = 335;
  m[307] = 325;
  shift(m, 308, 320, 30);
  shift(m, 321, 324, 34);
  m[325] = 217;
  m[326] = 216;
  m[327] = 218;
  m[328] = 277;
  shift(m, 329, 339, 30);
  m[340] = 129;
  shift(m, 341, 348, 30);
  return m;
}

// Hadron-table entry -> generator index.
constexpr Map make_ifdmap() {
  Map m{};
  for (auto [lo, hi] : {std::pair{1, 26},
                        {31, 60},
                        {65, 77},
                        {95, 103},
                        {107, 180},
                        {186, 188},
                        {190, 193},
                        {391, 407}})
    shift(m, lo, hi, 0);
  m[27] = 135;
  m[28] = 136;
  m[29] = m[30] = 26;
  shift(m, 104, 106, -56);
  m[208] = 61;
  m[209] = 62;
  m[223] = 63;
  m[224] = 64;
  m[216] = 326;
  m[217] = 325;
  m[218] = 327;
  m[277] = 328;
  m[370] = 129;
  shift(m, 231, 264, -20);
  shift(m, 271, 276, -26);
  shift(m, 281, 335, -30);
  shift(m, 338, 350, -30);
  shift(m, 355, 358, -34);
  shift(m, 359, 369, -30);
  shift(m, 371, 378, -30);
  for (auto [lo, hi] : {std::pair{61, 64},
                        {78, 94},
                        {181, 183},
                        {189, 189},
                        {194, 207},
                        {210, 215},
                        {219, 222},
                        {227, 230},
                        {278, 280},
                        {379, 390},
                        {410, 410}})
    value(m, lo, hi, 77);
  for (auto [lo, hi] :
       {std::pair{184, 185}, {225, 226}, {265, 270}, {336, 337}, {351, 354}, {408, 409}})
    value(m, lo, hi, 410);
  return m;
}

constexpr Map idfmap = make_idfmap();
constexpr Map ifdmap = make_ifdmap();

int mapped(const Map& m, int id) {
  if (id >= 1 && id <= mxmcin) return m[id];
  rt::write_l(iounit::lunerr, " ---> particle ID out of range (1:410)", id);
  rt::write_l(iounit::lunerr, "      just return id");
  return id;
}

} // namespace

int idd2f(int id) { return mapped(idfmap, id); }
int idf2d(int id) { return mapped(ifdmap, id); }

} // namespace voran
