// Neutrino events prepared outside the program: the reader of one stored event into the
// final-state record (tpevst), shared by the direct-access event file "nu-tape" and the store
// of an attached generator, and the unpacking and hand-out of the events of that store
// (extgni).
#pragma once

namespace voran {

// The event buffer: kbuf, pxbuf, pybuf, pzbuf hold entries 1..nbufp (element i at [i - 1]);
// mult[j], j = 0..mxevtp, is the number of entries of events 1..j.  nbuff: entries per data
// record (1500 for the file, where the buffer holds one record; 1000000 for the store, where
// it holds everything).  jrec: the data record the buffer holds (the one event jcoll starts
// in), advanced when the event continues into the next record, which is then read from unit 20.
// ijpapr: particle code of the projectile; enefix > 5e-16: the neutrino is forced along +z with
// that energy.  lrsmpl: the event is unusable (its first particle is not a lepton).  A malformed
// event (codes, counts or positions outside their tables) stops the run naming its source and
// the event.
void tpevst(int* kbuf, float* pxbuf, float* pybuf, float* pzbuf, const int* mult, int nbuff,
            int nbufp, int mxevtp, int& jrec, int jcoll, int jrffst, int ijpapr, double enefix,
            bool& lrsmpl);

// Unpacks the events newly stored by an attached generator into the buffer (when lupqor is
// raised), dropping the events that do not balance, and hands out one accepted event: jcoll,
// 1..icoll.  With icoll <= 0 nothing is stored and jcoll is left alone.
void extgni(int* kbuf, float* pxbuf, float* pybuf, float* pzbuf, int* mult, int nbufp, int mxevtp,
            int& icoll, int& jcoll);

// What extgni keeps between calls: the stored position of each accepted event.
struct ExtgniState {
  int isbuf = 0;
  bool ldisc[11] = {};
  int iposit[11] = {};
};
inline ExtgniState extgni_state;

} // namespace voran
