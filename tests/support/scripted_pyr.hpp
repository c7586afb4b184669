// A scripted version of the string package's random numbers (scripted_pyr.cpp), linked into
// the test program in place of the library's: without a script every number comes from the
// run's generator as in the library; with one, the script gives each number.
#pragma once
#include <functional>

namespace voran::test {

struct ScriptedPyr {
  std::function<double()> script; // empty: the run's generator
  long calls = 0;                 // numbers handed out since the last reset
  void reset() { *this = ScriptedPyr{}; }
};
inline ScriptedPyr scripted_pyr;

// Sets the script for the lifetime of the object and clears it afterwards.
struct PyrScript {
  explicit PyrScript(std::function<double()> f) {
    scripted_pyr.reset();
    scripted_pyr.script = std::move(f);
  }
  ~PyrScript() { scripted_pyr.reset(); }
  PyrScript(const PyrScript&) = delete;
  PyrScript& operator=(const PyrScript&) = delete;
};

} // namespace voran::test
