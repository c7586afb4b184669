#include "numerics/oauxfi.hpp"

#include <array>
#include <filesystem>
#include <string>

#include "numerics/environment.hpp"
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
int try_open(int unit, const rt::OpenSpec& how) {
  int ios = rt::open_unit(unit, how);
  if (ios != 0 && how.status == rt::Status::Old && how.access != rt::Access::Append &&
      rt::file_exists(how.file)) {
    rt::OpenSpec ro = how;
    ro.readonly = true;
    ios = rt::open_unit(unit, ro);
  }
  return ios;
}

// The directories an existing file is looked for in after its own name: the working, the
// installation (before the environment is read, the build's default) and the home directory.
std::array<std::string_view, 3> search_prefixes() {
  const std::string_view inst =
      comput.kfldir >= 1 ? chcmpt.hfldir.sub(1, comput.kfldir) : default_install_dir();
  return {chcmpt.pwddir.sub(1, comput.kpwdir), inst, chcmpt.homdir.sub(1, comput.khmdir)};
}
} // namespace

void oauxfi(std::string_view file, int ionumb, std::string_view chstts, int& ierr) {
  ierr = 0;
  rt::OpenSpec how;
  if (has(chstts, "NEW", "new"))
    how.status = rt::Status::New;
  else if (has(chstts, "UNKNOWN", "unknown"))
    how.status = rt::Status::Unknown;
  else if (has(chstts, "SCRATCH", "scratch"))
    how.status = rt::Status::Scratch;
  else
    how.status = rt::Status::Old;
  how.form =
      has(chstts, "UNFORMATTED", "unformatted") ? rt::Form::Unformatted : rt::Form::Formatted;
  if (has(chstts, "DIRECT", "direct"))
    how.access = rt::Access::Direct;
  else if (has(chstts, "APPEND", "append"))
    how.access = rt::Access::Append;
  else
    how.access = rt::Access::Sequential;
  // "READONLY": an existing file opened for reading only (the data files of the installation).
  how.readonly = how.status == rt::Status::Old && has(chstts, "READONLY", "readonly");

  if (file.size() > 132) file = file.substr(0, 132);
  const std::string_view name = file.substr(0, static_cast<std::size_t>(lnnbln(file)));

  if (how.status == rt::Status::Scratch) {
    if (try_open(ionumb, how) == 0) return;
  } else {
    how.file = name;
    if (try_open(ionumb, how) == 0) return;
    // Only an existing file is looked for elsewhere: a new file is created where its name
    // says, never under the installation or home directory.
    if (how.status == rt::Status::Old) {
      std::string full;
      for (auto prefix : search_prefixes()) {
        if (prefix.empty()) continue;
        full.assign(prefix);
        full.append(name);
        how.file = full;
        if (try_open(ionumb, how) == 0) return;
      }
    }
  }
  using iounit::lunout;
  rt::write(lunout, "(' *** Impossible to open file ***',/,1X,A,/,' *** on unit ',I4,' ***')", name,
            ionumb);
  ierr = 1;
}

bool auxfile_exists(std::string_view file) {
  const std::string_view name = file.substr(0, static_cast<std::size_t>(lnnbln(file)));
  if (name.empty()) return false;
  if (rt::file_exists(name)) return true;
  for (auto prefix : search_prefixes())
    if (!prefix.empty() && rt::file_exists(std::string(prefix) + std::string(name))) return true;
  return false;
}

void list_data_file(std::string_view what, int ionumb) {
  std::error_code ec;
  const std::string name = rt::unit_name(ionumb);
  const std::string path = std::filesystem::absolute(name, ec).string();
  rt::write(iounit::lunout, "(A,A,A,A)", " *** ", what, " data file: ", ec ? name : path);
}

} // namespace voran
