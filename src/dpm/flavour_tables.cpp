// The hadrons of the generator's particle table by quark content: mesons of an antiquark-quark
// pair and baryons of a quark and a diquark, used to turn light chains into hadrons.
#include "dpm/dpm_setup.hpp"
#include "records/dtq2id.hpp"

namespace voran {

namespace {

// Rows: antiquark u, d, s, c (b and t have no mesons in the table); columns: quark u, d, s, c.
constexpr int kPseudoscalar[4][4] = {
    {23, 14, 16, 116}, {13, 23, 25, 117}, {15, 24, 31, 120}, {119, 118, 121, 122}};
constexpr int kVector[4][4] = {
    {33, 34, 38, 123}, {32, 33, 39, 124}, {36, 37, 96, 127}, {126, 125, 128, 129}};

// One group of 21 diquarks per first quark u, d, s, c, b, t; diquark order uu ud us uc ub ut dd
// ds dc db dt ss sc sb st cc cb ct bb bt tt.
constexpr int kOctet[6][21] = {
    {0, 1, 21, 140, 0, 0, 8, 22, 137, 0, 0, 97, 138, 0, 0, 146, 0, 0, 0, 0, 0},
    {1, 8, 22, 137, 0, 0, 0, 20, 142, 0, 0, 98, 139, 0, 0, 147, 0, 0, 0, 0, 0},
    {21, 22, 97, 138, 0, 0, 20, 98, 139, 0, 0, 0, 145, 0, 0, 148, 0, 0, 0, 0, 0},
    {140, 137, 138, 146, 0, 0, 142, 139, 147, 0, 0, 145, 148, 0, 0, 0, 0, 0, 0, 0, 0},
    {},
    {}};
constexpr int kDecuplet[6][21] = {
    {53, 54, 104, 161, 0, 0, 55, 105, 162, 0, 0, 107, 164, 0, 0, 167, 0, 0, 0, 0, 0},
    {54, 55, 105, 162, 0, 0, 56, 106, 163, 0, 0, 108, 165, 0, 0, 168, 0, 0, 0, 0, 0},
    {104, 105, 107, 164, 0, 0, 106, 108, 165, 0, 0, 109, 166, 0, 0, 169, 0, 0, 0, 0, 0},
    {161, 162, 164, 167, 0, 0, 163, 165, 168, 0, 0, 166, 169, 0, 0, 170, 0, 0, 0, 0, 0},
    {},
    {}};
constexpr int kAntiOctet[6][21] = {
    {0, 2, 99, 152, 0, 0, 9, 100, 149, 0, 0, 102, 150, 0, 0, 158, 0, 0, 0, 0, 0},
    {2, 9, 100, 149, 0, 0, 0, 101, 154, 0, 0, 103, 151, 0, 0, 159, 0, 0, 0, 0, 0},
    {99, 100, 102, 150, 0, 0, 101, 103, 151, 0, 0, 0, 157, 0, 0, 160, 0, 0, 0, 0, 0},
    {152, 149, 150, 158, 0, 0, 154, 151, 159, 0, 0, 157, 160, 0, 0, 0, 0, 0, 0, 0, 0},
    {},
    {}};
constexpr int kAntiDecuplet[6][21] = {
    {67, 68, 110, 171, 0, 0, 69, 111, 172, 0, 0, 113, 174, 0, 0, 177, 0, 0, 0, 0, 0},
    {68, 69, 111, 172, 0, 0, 70, 112, 173, 0, 0, 114, 175, 0, 0, 178, 0, 0, 0, 0, 0},
    {110, 111, 113, 174, 0, 0, 112, 114, 175, 0, 0, 115, 176, 0, 0, 179, 0, 0, 0, 0, 0},
    {171, 172, 174, 177, 0, 0, 173, 175, 178, 0, 0, 176, 179, 0, 0, 180, 0, 0, 0, 0, 0},
    {},
    {}};

} // namespace

void dt_ddatar() {
  Dtq2id& q = dtq2id;
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) {
      const bool known = i <= 4 && j <= 4;
      q.imps(i, j) = known ? kPseudoscalar[i - 1][j - 1] : 0;
      q.imve(i, j) = known ? kVector[i - 1][j - 1] : 0;
    }
  for (int i = 1; i <= 6; ++i)
    for (int p = 1; p <= 21; ++p) {
      q.ib08(i, p) = kOctet[i - 1][p - 1];
      q.ib10(i, p) = kDecuplet[i - 1][p - 1];
      q.ia08(i, p) = kAntiOctet[i - 1][p - 1];
      q.ia10(i, p) = kAntiDecuplet[i - 1][p - 1];
    }
}

} // namespace voran
