// START of a whole deck for the benchmarks that step particles through real set-up tables: the
// deck is written into a fresh scratch directory, read on unit 5 and run through START, and the
// working directory is restored afterwards.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "records/qvzmat.hpp"
#include "run/voranm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran_bench {

// dir_template is a mkdtemp pattern ending in XXXXXX; false when any step failed.
inline bool start_deck(const char* deck, const char* dir_template) {
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) return false;
  char dir[PATH_MAX];
  std::snprintf(dir, sizeof dir, "%s", dir_template);
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) return false;
  std::ofstream("deck.inp") << deck;
  voran::rt::OpenSpec how;
  how.file = "deck.inp";
  how.status = voran::rt::Status::Old;
  how.readonly = true;
  bool ok = voran::rt::open_unit(5, how) == 0;
  if (ok) {
    try {
      voran::voranm(0);
    } catch (const voran::rt::Stop&) { ok = false; }
  }
  if (chdir(here) != 0) ok = false;
  return ok;
}

// Index of the first material whose name begins with `name`, 0 when none does.
inline int material(const char* name) {
  for (int m = 1; m <= voran::qvzmat.nmat; ++m)
    if (std::string(voran::chqvzm.matnam(m).view()).rfind(name, 0) == 0) return m;
  return 0;
}

} // namespace voran_bench
