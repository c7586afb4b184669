#include "numerics/oauxfi.hpp"

#include <string>

#include "numerics/strings.hpp"
#include "records/chcmpt.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
bool has(std::string_view s, std::string_view upper, std::string_view lower) {
  return s.find(upper) != std::string_view::npos || s.find(lower) != std::string_view::npos;
}

// One open attempt; a file that exists but cannot be written is opened for reading.
int try_open(int unit, const rt::OpenSpec& spec) {
  int ios = rt::open_unit(unit, spec);
  if (ios != 0 && spec.status == rt::Status::Old && spec.access != rt::Access::Append &&
      rt::file_exists(spec.file)) {
    rt::OpenSpec ro = spec;
    ro.readonly = true;
    ios = rt::open_unit(unit, ro);
  }
  return ios;
}
} // namespace

void oauxfi(std::string_view file, int ionumb, std::string_view chstts, int& ierr) {
  ierr = 0;
  rt::OpenSpec spec;
  if (has(chstts, "NEW", "new"))
    spec.status = rt::Status::New;
  else if (has(chstts, "UNKNOWN", "unknown"))
    spec.status = rt::Status::Unknown;
  else if (has(chstts, "SCRATCH", "scratch"))
    spec.status = rt::Status::Scratch;
  else
    spec.status = rt::Status::Old;
  spec.form =
      has(chstts, "UNFORMATTED", "unformatted") ? rt::Form::Unformatted : rt::Form::Formatted;
  if (has(chstts, "DIRECT", "direct"))
    spec.access = rt::Access::Direct;
  else if (has(chstts, "APPEND", "append"))
    spec.access = rt::Access::Append;
  else
    spec.access = rt::Access::Sequential;

  if (file.size() > 132) file = file.substr(0, 132);
  const std::string_view name = file.substr(0, static_cast<std::size_t>(lnnbln(file)));

  if (spec.status == rt::Status::Scratch) {
    if (try_open(ionumb, spec) == 0) return;
  } else {
    spec.file = name;
    if (try_open(ionumb, spec) == 0) return;
    // Only an existing file is looked for elsewhere: a new file is created where its name
    // says, never under the installation or home directory.
    if (spec.status == rt::Status::Old) {
      const std::string_view prefixes[] = {chcmpt.pwddir.sub(1, comput.kpwdir),
                                           chcmpt.hfldir.sub(1, comput.kfldir),
                                           chcmpt.homdir.sub(1, comput.khmdir)};
      std::string full;
      for (auto prefix : prefixes) {
        if (prefix.empty()) continue;
        full.assign(prefix);
        full.append(name);
        spec.file = full;
        if (try_open(ionumb, spec) == 0) return;
      }
    }
  }
  using iounit::lunout;
  rt::write(lunout, "(' *** Impossible to open file ***',/,1X,A,/,' *** on unit ',I4,' ***')", name,
            ionumb);
  ierr = 1;
}

} // namespace voran
