// Scoring dispatch entries of the transport loops.
//
// Minimal version: no estimator is built yet, so every entry ignores what it is handed; the
// estimator subsystem's dispatch replaces them. This file holds these entries only, so that a
// test program can replace the whole object with recording versions.
#include "scoring/scoring_dispatch.hpp"

namespace voran {

// Minimal version: no estimator is built yet.
void geoden(int, double, double, double, int, double, int, int, double, int) {}
// Minimal version: no estimator is built yet.
void geochr(int, double, double, double, int, double, int, int, double, int) {}
// Minimal version: no estimator is built yet.
void geomom(int, double, double, double, int, double, int, int, double, int) {}
// Minimal version: no estimator is built yet.
void georsn(int, double, double, double, int, double, int, int, double) {}
// Minimal version: no estimator is built yet.
void geocll(int, double, double, double, int, double, int, int, double) {}
// Minimal version: no estimator is built yet.
void geotrk(int, double, double, double, int, double, int, int, double) {}
// Minimal version: no estimator is built yet.
void geostr(int, double, double, double, int, double, int, int, double) {}
// Minimal version: no estimator is built yet.
void geobdx(int, double, double, double, double, double, double, int, int, double, int, int,
            double) {}
// Minimal version: no estimator is built yet.
void usrscy(int, double, double, double, double, double, double, int, int, double, int, int, double,
            double) {}

} // namespace voran
