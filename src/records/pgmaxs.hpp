// Records of the geometry pictures: the picture and its axes (pgmaxs), the scan pass in
// progress (pgmcur), the line follower (pgmqvz), the output options (pgmout), the cold storage
// of the worms of one pass (pgmcst) and the size of the field map (plfdat).
#pragma once

namespace voran {

struct Pgmaxs {
  double x0pict = 0, y0pict = 0, z0pict = 0; // corner P0, origin of the picture axes
  double tyx = 0, tyy = 0, tyz = 0;          // unit vector of the picture's y axis
  double txx = 0, txy = 0, txz = 0;          // unit vector of the picture's x axis
  double xaxlen = 0, yaxlen = 0;             // sides of the picture along x and y, cm
  double expanx = 1, expany = 1;             // expansion of the x and y picture coordinates
  double x1pict = 0, y1pict = 0, z1pict = 0; // corner P1, opposite to P0
  int lwmhol = 0;                            // scan lines per pass, longest worm
};
inline Pgmaxs pgmaxs;

struct Pgmcur {
  double xscan0 = 0, yscan0 = 0, zscan0 = 0; // start of the first scan line
  double apgeom = 0;                         // length of a scan line, cm
  double epsx = 0, epsy = 0;                 // line spacing in expanded picture units
  double xstep = 0, ystep = 0, zstep = 0;    // displacement from one line to the next
  double expand = 1;                         // expansion of distances along a line
  double txstep = 0, tystep = 0, tzstep = 0; // direction in which the lines are stepped
  bool lpgscx = true;                        // the lines run along the picture's x axis
  int ient = 0;                              // scan lines traced so far
  int imax = 0;                              // scan lines of the pass
};
inline Pgmcur pgmcur;

struct Pgmqvz {
  int nsurf = 0;       // boundary state handed to the geometry step
  int nreg = 0;        // region of the current point
  bool lpgmop = false; // only boundaries between different materials count
};
inline Pgmqvz pgmqvz;

struct Pgmout {
  int lunpgi = 5;      // unit of the picture lines
  bool lpgprn = false; // diagnostic listing on unit 7
  bool lpgunf = true;  // the picture file is unformatted
  bool lpgshr = false; // worms are compressed before output
};
inline Pgmout pgmout;

struct Pgmcst {
  int nfrzr = 0; // worms in cold storage
  int lfrzr = 0; // their points
};
inline Pgmcst pgmcst;

struct Plfdat {
  int imxpfx = 0, imxpfy = 0; // columns and rows of the field map (0: none)
};
inline Plfdat plfdat;

} // namespace voran
