// Least versions of the services of the cascade entry whose full forms belong to the cascade
// tracking and the nucleon and hadron collisions.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/entry_services.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "run/random.hpp"

namespace voran {

// Minimal version: with no Glauber stage the inelastic first collision is handled alone.
void stglau(int /*kproj*/, double /*ekesig*/, double /*pprsig*/, double /*gllncr*/,
            double /*bslohp*/, double /*bslohn*/, const double* /*sgunfl*/, int /*isfsav*/) {}

} // namespace voran
