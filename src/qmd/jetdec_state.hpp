// State of the QMD string decay: one string's values, kept between the tries of one call and
// shared by its three stages (the driver, the end-flavour choice of a try and the hand-over of
// the hadrons to the QMD arrays).  Values that the string package reads as well (first-break
// options, tags, end codes) live in luopt1 and are not repeated here.
// Energies, momenta and masses in GeV; positions and times in fm (fm/c).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct JetdecState {
  // The string.
  int ind = 0;   // QMD slot of the string
  int ntag = 0;  // 0 from the decay step; otherwise no propagation and no density update
  int ident = 0; // its serial number
  int ltyp = 0;  // string-package code (signed), ltypa = |ltyp|
  int ltypa = 0;
  int kmult = 0;   // multiplet index (above 0: excited)
  int kl40 = 0;    // 1 for a sea string (|ltyp| = 40)
  float rtsea = 0; // transverse radius of a sea string (fm)
  float emind = 0; // QMD mass of the string
  float emjs = 0;  // invariant mass from its QMD four-momentum
  float gamind = 0;
  rt::FArray<float, rt::Dim{0, 3}> ptot{};  // QMD four-momentum (energy first)
  rt::FArray<float, rt::Dim{0, 3}> xold{};  // position at the decay time (time first)
  rt::FArray<float, rt::Dim{0, 3}> veloc{}; // velocity four-vector / its time component
  rt::FArray<float, rt::Dim{0, 3}> xqj{};   // position of the string at the tag time
  int iftalt = 0;                           // 1 when the decay time lies past the last update
  int iprin = 0;
  bool ttjetdec = true; // the driver's version report is still to be written

  // Constituent-quark tag read from the string's serial number.
  int icqend = 0, icqsto = 0; // tagged constituent flavour and its stored copy
  int idfhad = 0;             // the tag end read (0 none, 1, 2)
  int ltdt3 = 0;              // itdth(3, ident) as read

  // Jet system.
  int klflag = 0, klchar = 0; // end constituent flavour, character (decoded from step 7 on)
  int mbconr = 0;
  float em2nur = 0;
  rt::FArray<float, rt::Dim{0, 3}> pq{}, pqbar{}; // end partons (energy first)
  float bx = 0, by = 0, bz = 0;                   // velocity of the jet system
  float bxnew = 0, bynew = 0, bznew = 0;          // velocity of the QMD string
  float emjtsm = 0;                               // invariant mass of the jet system
  float thet = 0, phi = 0; // direction of the first end parton in its rest frame
  int nsave = 0;           // nlund once the jet system is removed

  // Tries.
  int ifla = 0, iflb = 0;                  // end flavours (iflb: first jet entry, ifla: last)
  rt::FArray<int, rt::Dim{1, 2}> iflold{}; // end constituents handed to the hand-over
  int kt = 0, ktori = 0;                   // number of jets (-1 below the two-jet threshold)
  int ntry = 0, iokay = 0;                 // try counter; keep the flavour choice of the last try
  int mbcqno = 0;                          // 1 forbids a hadron to take the string's slot
  int jctvrt = 0;                          // 1 when the tagged quark sits inside the diquark end
  int ibstri = 0;                          // 1 when the iflb end is a diquark
  int fist = 0;                            // end displacements drawn
  float zlimit = 0;
  float x1 = 0, x3 = 0;       // energy fractions of a three-jet system
  int npart1 = 0, npart2 = 0; // lujets lines of the ifla and iflb end jets
  int ldbar = 0;              // baryon sign of the string (0 for mesons)
  rt::FArray<float, rt::Dim{1, 2}, rt::Dim{0, 3}>
      dxqb{}; // transverse offsets of the two end constituents (time first)

  // Hand-over of the hadrons to the QMD arrays (counters of the walk over the products).
  int izcq = 0;   // immediate hadrons still expected
  int nstpur = 0; // delayed hadrons that get the reserved block
  int lstart = 0; // first slot of the reserved block (0: not opened)
  int izcqst = 0; // offset of the block proper inside the reserved block
  int nmax = 0, nmax2 = 0;
  int nidbeg = 0;            // serial number of the first hadron of the block proper
  int lindf = 0;             // 1 while the string's slot is free for a hadron
  int kleft = 0, kright = 0; // 1 at the first hadron of the ifla / iflb end, 2 after it
  int iditag = 0;            // break-tag state of the tagged end
  int irrel = 0;             // immediate hadrons of the iflb end
  float zplsum = 0;          // light-cone share of the quark end carried by the block
  float tlastl = 0;          // last-update time of a block hadron
};
inline JetdecState jetdec_state;

// One try's end flavours and first-break options (ifla, iflb, iflold, luopt1, ludat1);
// false when the try ends without fragmenting and the next try starts.
bool jetdec_end_flavours(JetdecState& s);

// Stores the hadrons of the successful try (lujets lines nsave+kt+1 .. nlund, their formation
// points above them) in the QMD arrays, removes the string's jet system for good and gives
// excited products their own jet systems.
void jetdec_handover(JetdecState& s);

// Gives the particle in slot ind a new jet system when it is an excited string.
void makjet(int ind);

} // namespace voran
