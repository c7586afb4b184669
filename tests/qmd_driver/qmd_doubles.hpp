// Scripted doubles of the QMD generator's time evolution, end of event and Pauli-blocking test
// (qmd_doubles.cpp replaces the library's): each records its calls and does what the test set.
#pragma once
#include <functional>
#include <vector>

namespace voran::test {

struct QmdScript {
  // event: the initial state is built when `initial_state`; then `collisions(attempt)` gives the
  // collision count of the attempt (1-based over the test), `fail(attempt)` may report a failure.
  bool initial_state = false;
  std::function<int(int)> collisions = [](int) { return 0; };
  std::function<void(int)> fail = [](int) {};
  int events = 0;
  // endev: the entries it appends after the initial ones (statuses), and its calls.
  std::vector<int> statuses;
  int endevs = 0;
  // paulin: blocks the first `blocked` calls for each row; the rows' positions at its first call.
  int blocked = 0;
  int paulins = 0;
  std::vector<float> positions; // x, y, z of rows 1..nt at the first call
};
QmdScript& qmd_script();

} // namespace voran::test
