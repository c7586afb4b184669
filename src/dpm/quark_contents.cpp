// Valence-quark contents of the generator's hadrons and the baryon multiplets of three flavours.
#include <cstdlib>

#include "dpm/hadron_codes.hpp"
#include "records/dtq2id.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Quark contents in the older numbering (1 u, 2 d, 3 s, 4 c, 7..10 their antiquarks). A first
// entry above 200 names two rows of the table, u ubar and d dbar, one of which is chosen.
struct Content {
  int q[3];
};
struct QuarkTable {
  Content row[211]{};
  constexpr QuarkTable() {
    struct Entry {
      int j, a, b, c;
    };
    constexpr Entry kRows[] = {
        {1, 1, 1, 2},      {2, 7, 7, 8},    {8, 1, 2, 2},     {9, 7, 8, 8},     {12, 3, 8, 0},
        {13, 1, 8, 0},     {14, 2, 7, 0},   {15, 1, 9, 0},    {16, 3, 7, 0},    {17, 3, 1, 2},
        {18, 9, 7, 8},     {19, 2, 9, 0},   {20, 2, 2, 3},    {21, 1, 1, 3},    {22, 1, 2, 3},
        {23, 201, 202, 0}, {24, 2, 9, 0},   {25, 3, 8, 0},    {31, 3, 9, 0},    {32, 1, 8, 0},
        {33, 203, 204, 0}, {34, 2, 7, 0},   {36, 1, 9, 0},    {37, 2, 9, 0},    {38, 3, 7, 0},
        {39, 3, 8, 0},     {53, 1, 1, 1},   {54, 1, 1, 2},    {55, 1, 2, 2},    {56, 2, 2, 2},
        {67, 7, 7, 7},     {68, 7, 7, 8},   {69, 7, 8, 8},    {70, 8, 8, 8},    {96, 3, 9, 0},
        {97, 1, 3, 3},     {98, 2, 3, 3},   {99, 7, 7, 9},    {100, 7, 8, 9},   {101, 8, 8, 9},
        {102, 7, 9, 9},    {103, 8, 9, 9},  {104, 1, 1, 3},   {105, 1, 2, 3},   {106, 2, 2, 3},
        {107, 1, 3, 3},    {108, 2, 3, 3},  {109, 3, 3, 3},   {110, 7, 7, 9},   {111, 7, 8, 9},
        {112, 8, 8, 9},    {113, 7, 9, 9},  {114, 8, 9, 9},   {115, 9, 9, 9},   {116, 4, 7, 0},
        {117, 4, 8, 0},    {118, 2, 10, 0}, {119, 1, 10, 0},  {120, 4, 9, 0},   {121, 3, 10, 0},
        {122, 4, 10, 0},   {123, 4, 7, 0},  {124, 4, 8, 0},   {125, 2, 10, 0},  {126, 1, 10, 0},
        {127, 4, 9, 0},    {128, 3, 10, 0}, {129, 4, 10, 0},  {137, 1, 2, 4},   {138, 1, 3, 4},
        {139, 2, 3, 4},    {140, 1, 1, 4},  {142, 2, 2, 4},   {145, 3, 3, 4},   {146, 1, 4, 4},
        {147, 2, 4, 4},    {148, 3, 4, 4},  {149, 7, 8, 10},  {150, 7, 9, 10},  {151, 8, 9, 10},
        {152, 7, 7, 10},   {154, 8, 8, 10}, {157, 9, 9, 10},  {158, 7, 10, 10}, {159, 8, 10, 10},
        {160, 9, 10, 10},  {161, 1, 1, 4},  {162, 1, 2, 4},   {163, 2, 2, 4},   {164, 1, 3, 4},
        {165, 2, 3, 4},    {166, 3, 3, 4},  {167, 1, 4, 4},   {168, 2, 4, 4},   {169, 3, 4, 4},
        {170, 4, 4, 4},    {171, 7, 7, 10}, {172, 7, 8, 10},  {173, 8, 8, 10},  {174, 7, 9, 10},
        {175, 8, 9, 10},   {176, 9, 9, 10}, {177, 7, 10, 10}, {178, 8, 10, 10}, {179, 9, 10, 10},
        {180, 10, 10, 10}, {201, 1, 7, 0},  {202, 2, 8, 0},   {203, 1, 7, 0},   {204, 2, 8, 0}};
    for (const Entry& e : kRows) row[e.j] = Content{{e.a, e.b, e.c}};
  }
};
constexpr QuarkTable kQuarks{};

// The particle of the previous call and the row chosen for it.
int idold = 0;
int itchosen = 0;

} // namespace

int idt_ibjqua(int k, int idkorv) {
  if (idkorv < 1 || idkorv > 210 || k < 1 || k > 3) return 0; // no such particle or quark
  const Content& c = kQuarks.row[idkorv];
  int q;
  if (c.q[0] <= 200) {
    q = c.q[k - 1];
  } else {
    if (idkorv != idold) {
      const double r = dt_rndm(0.0);
      itchosen = static_cast<int>(r * (c.q[1] - c.q[0] + 0.999999) + c.q[0]);
    }
    q = kQuarks.row[itchosen].q[k - 1];
  }
  idold = idkorv;
  return q;
}

int idt_iquark(int k, int idkorv) {
  int q = idt_ibjqua(k, idkorv);
  if (q > 6) q = 6 - q;
  if (std::abs(q) == 1)
    q = q > 0 ? 2 : -2;
  else if (std::abs(q) == 2)
    q = q > 0 ? 1 : -1;
  return q;
}

void dt_indexd(int ka, int kb, int& ind) {
  if (ka < 1 || ka > 6 || kb < 1 || kb > 6) return;
  const int a = ka < kb ? ka : kb, b = ka < kb ? kb : ka;
  // Pairs (a, b), a <= b, are numbered row by row: (1,1)..(1,6), (2,2)..(2,6), ..
  const int offset = (a - 1) * (14 - a) / 2;
  ind = offset + b - a + 1;
}

void dt_dbklas(int i, int j, int k, int& i8, int& i10) {
  int p = 0;
  dt_indexd(std::abs(j), std::abs(k), p);
  const int q = std::abs(i);
  if (p == 0 || q < 1 || q > 6) { // flavours outside the table: no hadron
    i8 = i10 = 0;
    return;
  }
  if (i > 0) {
    i8 = dtq2id.ib08(q, p);
    i10 = dtq2id.ib10(q, p);
  } else {
    i8 = dtq2id.ia08(q, p);
    i10 = dtq2id.ia10(q, p);
  }
  if (i8 < 1) i8 = i10;
}

} // namespace voran
