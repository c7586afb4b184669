// Utilities of the particle stack, the track record and the event flags shared by the
// transport loops.
#pragma once
#include <string_view>

#include "records/dimpar.hpp"
#include "records/mulbou.hpp"
#include "records/trackr.hpp"

namespace voran {

// Sets every event flag of evtflg false (ntrcks unchanged).
void rsevfl();
// Resets the bookkeeping members of the top entry of qvzstk before it is popped (npqvza
// unchanged).
void rsfstk();
// Copies entry lstkld of qvzstk to entry lstknw; lstknw >= 1 registers one more user of the
// entry's geometry-history pointer.
void dplstk(int lstkld, int lstknw);
// Moves the waiting radioactive-decay products of rdpstk onto qvzstk.
void gtrdpr();
// Moves the point (x, y, z) by dist along (xd, yd, zd), clears mulbou.lnorml and appends the
// point to the trackr points; lctrck also adds dist to cmtrck and ctrack; lstbck moves the last
// point instead of appending one.  In line: every straight step of the transport loop ends here.
[[gnu::always_inline]] inline void prtstp(double& x, double& y, double& z, double xd, double yd,
                                          double zd, double dist, bool lctrck, bool lstbck);
// The notice that the trackr points are full (out of line, cold).
[[gnu::cold]] void prtstp_full_notice();
// Lets the user hook stuprf update the user data of a particle that continues without passing
// through the stack, and copies them into trackr.
void estprf(int ij, int mreg, double x, double y, double z);
// Appends the heavy fragments of fheavy to the products in genstk; npsecn grows by the number
// moved; ltrnly skips fragments heavier than the transported limit.
void hv2stk(int& npsecn, bool ltrnly);

[[gnu::always_inline]] inline void prtstp(double& x, double& y, double& z, double xd, double yd,
                                          double zd, double dist, bool lctrck, bool lstbck) {
  Trackr& t = trackr;
  mulbou.lnorml = false;
  x += xd * dist;
  y += yd * dist;
  z += zd * dist;
  if (t.ntrack < dimpar::mxtrck && !lstbck) [[likely]] {
    ++t.ntrack;
    t.ttrack(t.ntrack) = dist;
  } else {
    if (!lstbck) prtstp_full_notice();
    t.ttrack(t.ntrack) += dist;
  }
  t.xtrack(t.ntrack) = x;
  t.ytrack(t.ntrack) = y;
  t.ztrack(t.ntrack) = z;
  if (lctrck) {
    t.ctrack = t.ntrack == 1 ? dist : t.ctrack + dist;
    t.cmtrck += dist;
  }
}

} // namespace voran
