#include "transport/trapped_particles.hpp"

#include "geometry/names.hpp"
#include "records/iounit.hpp"
#include "records/trapcm.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"

namespace voran {

void trapped_particle(std::string_view routine, std::string_view particle, int region, long steps,
                      double weight) {
  ++trapcm.ntrapd;
  trapcm.wtrapd += weight;
  if (trapcm.ntrapd > kTrappedMessages + 1) return;
  rt::FixedString<8> name;
  int ierr = 0;
  geor2n(region, name, ierr);
  if (ierr != 0) name = "?";
  for (int unit : {iounit::lunout, iounit::lunerr}) {
    if (trapcm.ntrapd <= kTrappedMessages)
      rt::write(unit,
                "(/,' *** ',A,': ',A,' in region ',I0,' (',A,') still moving after ',I0,"
                "' steps: trapped, discarded (',I0,' so far) ***')",
                routine, particle, region, rt::trim_right(name.view()), steps, trapcm.ntrapd);
    else
      rt::write(unit,
                "(/,' *** ',A,': more trapped particles; they are discarded and only counted',"
                "' (end of run summary) ***')",
                routine);
  }
}

} // namespace voran
