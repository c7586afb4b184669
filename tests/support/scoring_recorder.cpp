#include "support/scoring_recorder.hpp"

#include "scoring/scoring_dispatch.hpp"

namespace voran::test {
namespace {

std::vector<ScoringCall>& store() {
  static std::vector<ScoringCall> calls;
  return calls;
}
std::size_t dropped = 0;

void keep(const ScoringCall& c) {
  if (store().size() < kMaxScoringCalls)
    store().push_back(c);
  else
    ++dropped;
}

ScoringCall point_call(std::string_view entry, int ij, double x, double y, double z, int mreg,
                       double wtsc, int icall, int llo, double econtr) {
  ScoringCall c;
  c.entry = entry;
  c.ij = ij;
  c.x = x;
  c.y = y;
  c.z = z;
  c.mreg = mreg;
  c.amount = wtsc;
  c.icall = icall;
  c.llo = llo;
  c.energy = econtr;
  return c;
}

} // namespace

const std::vector<ScoringCall>& scoring_calls() { return store(); }
std::size_t dropped_scoring_calls() { return dropped; }
void clear_scoring_calls() {
  store().clear();
  dropped = 0;
}

std::vector<ScoringCall> scoring_calls_of(std::string_view entry) {
  std::vector<ScoringCall> out;
  for (const ScoringCall& c : store())
    if (c.entry == entry) out.push_back(c);
  return out;
}

std::vector<ScoringCall> scoring_calls_of(std::string_view entry, int icall) {
  std::vector<ScoringCall> out;
  for (const ScoringCall& c : store())
    if (c.entry == entry && c.icall == icall) out.push_back(c);
  return out;
}

} // namespace voran::test

namespace voran {

using test::keep;
using test::point_call;

void geoden(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr, int icntr) {
  test::ScoringCall c = point_call("geoden", ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  c.icntr = icntr;
  keep(c);
}
void geochr(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr, int icntr) {
  test::ScoringCall c = point_call("geochr", ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  c.icntr = icntr;
  keep(c);
}
void geomom(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr, int icntr) {
  test::ScoringCall c = point_call("geomom", ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  c.icntr = icntr;
  keep(c);
}
void georsn(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr) {
  keep(point_call("georsn", ij, xa, ya, za, mreg, wtsc, icall, llo, econtr));
}
void geocll(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr) {
  keep(point_call("geocll", ij, xa, ya, za, mreg, wtsc, icall, llo, econtr));
}
void geotrk(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr) {
  keep(point_call("geotrk", ij, xa, ya, za, mreg, wtsc, icall, llo, econtr));
}
void geostr(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr) {
  keep(point_call("geostr", ij, xa, ya, za, mreg, wtsc, icall, llo, econtr));
}
void geobdx(int ij, double xa, double ya, double za, double txx, double tyy, double tzz, int mreg,
            int nwreg, double wtsc, int icall, int llo, double econtr) {
  test::ScoringCall c = point_call("geobdx", ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  c.u = txx;
  c.v = tyy;
  c.w = tzz;
  c.reg2 = nwreg;
  keep(c);
}
void usrscy(int ij, double xb, double yb, double zb, double txi, double tyi, double tzi, int kreg,
            int jreg, double rul0, int icall, int llo, double ekcont, double ppcont) {
  test::ScoringCall c = point_call("usrscy", ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
  c.u = txi;
  c.v = tyi;
  c.w = tzi;
  c.reg2 = jreg;
  c.momentum = ppcont;
  keep(c);
}

} // namespace voran
