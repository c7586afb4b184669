#include "run/run_end.hpp"

#include "records/caslim.hpp"
#include "records/iounit.hpp"
#include "records/qvzstk.hpp"
#include "records/sumcou.hpp"
#include "runtime/io.hpp"

namespace voran {

// Minimal version: the frame of the end-of-run summary (banner, primaries, CPU times, closing
// banner); the per-particle tables and the energy balance come with the transport.
void qvzend() {
  using iounit::lunout;
  const double cases = static_cast<double>(caslim.ncase) + 1e9 * caslim.mcase;
  const std::string chcase = rt::format("(F15.0)", cases);
  rt::write(lunout, "(1X,/,/,/,/,1X,'* ',74('='),' *',/,1X,'* ====== Summary of VORAN-2011 "
                    "run ',35X,'====== *',/,1X,'* ',74('='),' *',/,/,/)");
  rt::write(lunout, "(1X,' Total number of primaries run: ',A14,' for a weight of: ',E12.6)",
            std::string_view(chcase).substr(0, 14), sumcou.weipri);
  rt::write(lunout, "(1X,' !!! Please remember that all results are normalized ',"
                    "' per unit weight !!!')");
  rt::write(lunout,
            "(1X,' The main stack maximum occupancy was ',I10,' out of ',I10,"
            "' available',/)",
            qvzstk.nstmax, 40000);
  rt::write(lunout,
            "(1X,' Total CPU time used to follow all primary particles: ',1P,E12.5,"
            "' seconds of CPU time')",
            caslim.trntot);
  rt::write(lunout,
            "(1X,' Average CPU time used to follow a primary particle: ',1P,E12.5,"
            "' seconds of CPU time')",
            caslim.tpmean);
  rt::write(lunout,
            "(1X,' Maximum CPU time used to follow a primary particle: ',1P,E12.5,"
            "' seconds of CPU time')",
            caslim.tprmax);
  rt::write(lunout, "(1X,/,/,/,/,1X,'* ',74('='),' *',/,1X,'* ======== End of VORAN-2011 run "
                    "',35X,'======== *',/,1X,'* ',74('='),' *',/)");
}

} // namespace voran
