// Working state of the string-system fragmentation, shared by the stages of one call: the set-up
// of the system and its string regions, the end flavours of a try, the steps that make one hadron
// each and the final pair with the completion of the system.  Every member is static (zero at the
// start of the run) and keeps its value from one call to the next, as every local of the package.
#pragma once

#include "runtime/array.hpp"

namespace voran::lusysj_work {

// What a stage asks of the try loop.
enum class Flow {
  next,  // go on with the next stage
  final, // the stopping rule fired: make the final two hadrons
  retry, // reject the current try and start a new one
  leave, // return from the fragmentation at once (error counted or event given up)
};

struct State {
  // Per call.
  int ip = 0;           // first entry of the system
  int ilast = 0;        // last entry scanned (the system's last parton)
  int np = 0;           // partons copied
  int nr = 0;           // partons after merging
  int ns = 0;           // string pieces
  int nb = 0;           // piece in which a closed loop is cut
  int nrs = 0;          // scratch entries: nr + 4*ns + 7
  int ie1 = 0, ie2 = 0; // own entries of the first and of the last parton
  int mbst = 0;         // 1: the system is fragmented in its rest frame
  float pebst = 0.0f;   // divisor of the rest-frame boost
  float ps[6] = {};     // summed four-momentum (1..4) and masses (5) of the partons
  float emstr = 0.0f;   // invariant mass of the system
  bool loop = false;    // closed gluon loop
  int icqstr = 0, igpar = 0, lflav = 0, iflab = -1, jdeltq = 0;
  float par1 = 0.0f, par2 = 0.0f, par11 = 0.0f, par51 = 0.0f, par52 = 0.0f;
  int ntry = 0;

  // Per try; arrays indexed by side 1, 2 (3, 4: the current break).
  int ie[3] = {};
  int ifl[4] = {}, iflf[3] = {}, iflj[3] = {}, ifstor[3] = {};
  float px[5] = {}, py[5] = {}, pxj[3] = {}, pyj[3] = {};
  float zj[3] = {}, zpos[3] = {}, zpm[3] = {};
  int lrk[3] = {};
  float pmq[4] = {}, gam[4] = {}, pr[3] = {};
  int iprtno = 0, istore = 0, ifjsid = 0, io4qq = 0, iop7 = 0, mqj = 0, mresex = 0, iresex = 0;
  int icqqop = 0, jfl1 = -1, jfl2 = -1, igpara = 1, igparb = 0, ihisbm = 0, iflstr = 0, inol = 0;
  int jtopt3 = 0, jtopp = 0, kreflc = 0, lrkjr = 0, lrkjt = 0;
  float zqq = 0.0f;
  int in[10] = {}; // region pointers in(1..9)

  // Per step.
  int i = 0; // entry of the current hadron
  int jt = 1, jr = 2, js = 1;
  float z = 0.0f;     // light-cone fraction of the pick-up test, then of the hadron
  float prji = 0.0f;  // squared transverse mass of the pick-up test
  float wrem2 = 0.0f; // squared mass of the rest of the string

  // Results of the baryon-meson break of a low-mass end.
  int imany = 0, kfbar = 0, kfmes = 0, kmltba = 0, kmltme = 0, kdfr = 0;
  float embar = 0.0f, emmes = 0.0f;
};

inline State st;

// Light-like vectors and their bookkeeping in the string regions: "avail" is the fraction of the
// vector still free, "used" the fraction the current hadron takes.
float& avail(int e);
float& used(int e);
// Four-product of two entries of the event record (energy component 4).
double four(int a, int b);

// The stages of one call.
Flow collect_system();     // collection, rest frame, merging, loop cut, region vectors
void start_try_regions();  // scratch sums, side state and region bookkeeping of a try
Flow end_flavours();       // end flavours, spectators, the cut of a closed loop
Flow end_region_vectors(); // transverse vectors of the two end regions
Flow step_flavour();       // side, new flavour and hadron of a step
Flow step_kinematics();    // stopping test, z, momentum from the regions, end update
Flow final_pair();         // the final two hadrons and their kinematics
Flow complete_system();    // boost back, G-parity, formation points, store the hadrons

// Transverse unit vectors of the region spanned by the light-like vectors at entries a and b,
// written into entries out and out+1; false when the two vectors are (nearly) parallel.
bool region_transverse(int a, int b, int out);

// Counts an error of the fragmentation (type 1 to 3) and says whether the call must return.
bool count_error(int type);

} // namespace voran::lusysj_work
