// Code tables of the QMD end of event: string-package code to PDG code and to the particle
// index of the dual-parton-model generator.
#include <array>

#include "qmd/qmd_evolve.hpp"

namespace voran {

namespace {

struct Codes {
  std::array<int, 141> lupdg{}; // PDG code of kc at kc + 70
  std::array<int, 141> map{};   // particle index of kc at kc + 70
  constexpr Codes() {
    for (int& v : lupdg) v = 22;
    struct P {
      int kc, pdg;
      bool self;
    };
    constexpr P pdg[] = {
        {1, 22, true},     {7, 11, false},    {8, 12, false},    {9, 13, false},
        {10, 14, false},   {11, 15, false},   {12, 16, false},   {17, 211, false},
        {18, 321, false},  {19, 311, false},  {23, 111, true},   {24, 221, true},
        {25, 331, true},   {27, 213, false},  {28, 323, false},  {29, 313, false},
        {33, 113, true},   {34, 223, true},   {35, 333, true},   {36, 443, true},
        {37, 310, true},   {38, 130, true},   {41, 2212, false}, {42, 2112, false},
        {43, 3222, false}, {44, 3212, false}, {45, 3112, false}, {46, 3322, false},
        {47, 3312, false}, {57, 3122, false}, {61, 2224, false}, {62, 2214, false},
        {63, 2114, false}, {64, 1114, false}, {65, 3224, false}, {66, 3214, false},
        {67, 3114, false}, {68, 3324, false}, {69, 3314, false}, {70, 3334, false}};
    for (const P& e : pdg) {
      lupdg[e.kc + 70] = e.pdg;
      // The photon's antiparticle code -1 is unlisted.
      if (e.kc != 1) lupdg[70 - e.kc] = e.self ? e.pdg : -e.pdg;
    }
    // The muons and the two rho codes carry the host entries of the particles that the PDG
    // table names for them (mu-, mu+, rho+, rho0).
    constexpr int idx[][2] = {
        {1, 7},    {7, 3},     {-7, 4},   {9, 11},    {-9, 10},  {17, 13},   {-17, 14}, {18, 15},
        {-18, 16}, {19, 24},   {-19, 25}, {23, 23},   {24, 31},  {27, 32},   {33, 33},  {35, 96},
        {41, 1},   {-41, 2},   {42, 8},   {-42, 9},   {43, 21},  {-43, 99},  {44, 22},  {-44, 100},
        {45, 20},  {-45, 101}, {46, 97},  {-46, 102}, {47, 98},  {-47, 103}, {57, 17},  {-57, 18},
        {61, 53},  {62, 54},   {63, 55},  {64, 56},   {70, 109}, {-70, 115}};
    for (const auto& e : idx) map[e[0] + 70] = e[1];
  }
};
constexpr Codes codes;

} // namespace

int luopdg(int iluo) { return iluo >= -70 && iluo <= 70 ? codes.lupdg[iluo + 70] : 22; }

int ikanlix(int devo) { return devo >= -70 && devo <= 70 ? codes.map[devo + 70] : 0; }

} // namespace voran
