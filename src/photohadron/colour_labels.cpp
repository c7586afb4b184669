// Colour labels of the generator's partons: a positive label is a colour, its negative the
// matching anticolour, and two partons carrying n and -n are joined by one string piece.  New
// labels come from one counter per event; lines are split when a gluon, quark or antiquark is
// emitted from them.
#include <algorithm>

#include "photohadron/cross_sections.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

struct ColourLabels {
  int method = 0; // labelling method; only sequential labels (0) exist
  int maxcol = 0; // largest label of the run
  int ii = 0;     // last label handed out in the current event
};
ColourLabels labels;

// Next label of the event.  Past the largest label the counter restarts at a label drawn at
// random from 1..maxcol, so labels may then repeat within the event.
int new_label() {
  if (labels.maxcol < 1) {
    // Without a label range every label would be 0, which means "no colour": the colour flow
    // of the event would be lost without a trace.
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1X,A,I8)", "WKT_SELCOL:ERROR: no label range installed (MAXCOL)",
                labels.maxcol);
    wkt_abort();
  }
  ++labels.ii;
  if (labels.ii > labels.maxcol) {
    const double m = labels.maxcol;
    labels.ii = static_cast<int>(std::min(m, dt_rndm(m) * m + 1.00001));
  }
  return labels.ii;
}

} // namespace

void wkt_selcol(int ico1, int ico2, int& icoa1, int& icoa2, int& icob1, int& icob2, int imode) {
  const int lo = poinou.lo;
  // Installing new settings is always allowed, so that a run (or a test) can leave an
  // unsupported method again.
  if (labels.method != 0 && imode != -1) {
    if (poinou.lpri >= 5)
      rt::write(lo, "(1X,A,I4)", "WKT_SELCOL:ERROR:unsupported method selected", labels.method);
    wkt_abort();
  }
  // Callers pass the same variables as input and output: copy the inputs first.
  const int ici1 = ico1, ici2 = ico2;

  switch (imode) {
  case 0: labels.ii = 0; break;
  case 1: {
    const int l = new_label();
    icoa1 = l;
    icoa2 = 0;
    icob1 = -l;
    icob2 = 0;
    break;
  }
  case 2: {
    // Quark line: the first output continues the line with a fresh label, the second (the
    // emitted gluon) takes the old label and the partner of the fresh one.
    const int l = new_label();
    icoa2 = 0;
    if (ici1 >= 1) {
      icoa1 = l;
      icob1 = ici1;
      icob2 = -l;
    } else {
      icoa1 = -l;
      icob1 = l;
      icob2 = ici1;
    }
    break;
  }
  case 3: {
    const int l = new_label();
    if (dt_rndm(0.0) > 0.5) {
      icoa1 = ici1;
      icoa2 = -l;
      icob1 = l;
      icob2 = ici2;
    } else {
      icoa1 = l;
      icoa2 = ici2;
      icob1 = ici1;
      icob2 = -l;
    }
    break;
  }
  case 4:
    // Gluon line into a quark end (the colour) and an antiquark end (the anticolour).
    icoa1 = ici1;
    icoa2 = 0;
    icob1 = ici2;
    icob2 = 0;
    break;
  case -1:
    labels.method = ici1;
    labels.maxcol = ici2;
    break;
  case -2:
    if (poinou.lpri >= 5)
      rt::write(lo, "(1X,A,2I8)", "WKT_SELCOL: METHOD,MAXCOL", labels.method, labels.maxcol);
    break;
  default:
    if (poinou.lpri >= 5) rt::write(lo, "(1X,A,I4)", "WKT_SELCOL:ERROR: unsupported mode", imode);
    wkt_abort();
  }

  if (podebg.ideb(75) >= 10 && poinou.lpri >= 5) {
    rt::write(lo, "(1X,A,3I8)", "WKT_SELCOL: IMODE,MAXCOL,II", imode, labels.maxcol, labels.ii);
    rt::write(lo, "(5X,A,2I6)", "input  colors", ici1, ici2);
    rt::write(lo, "(5X,A,4I6)", "output colors", icoa1, icoa2, icob1, icob2);
  }
}

} // namespace voran
