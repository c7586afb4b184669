// Scoring dispatch: the entries through which the transport loops hand deposits, charges,
// momentum transfers, residual nuclei, collisions, track lengths, stars and boundary crossings
// to the estimators, and the yield entry for the final states of interactions.
#pragma once

namespace voran {

// Deposits (ij a particle or generalised code, wtsc the amount), charge, momentum transfer.
void geoden(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr, int icntr);
void geochr(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr, int icntr);
void geomom(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr, int icntr);
// Residual nuclei, collisions, track lengths (wtsc = weight x length), stars.
void georsn(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr);
void geocll(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr);
void geotrk(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr);
void geostr(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr);
// Boundary crossing from mreg into nwreg along (txx, tyy, tzz).
void geobdx(int ij, double xa, double ya, double za, double txx, double tyy, double tzz, int mreg,
            int nwreg, double wtsc, int icall, int llo, double econtr);
// Yield scoring of one particle of an interaction's final state.
void usrscy(int ij, double xb, double yb, double zb, double txi, double tyi, double tzi, int kreg,
            int jreg, double rul0, int icall, int llo, double ekcont, double ppcont);

} // namespace voran
