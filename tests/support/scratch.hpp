// Scratch directories of the tests: under TMPDIR (CTest sets it to the build tree's scratch
// folder, so that nothing of a test run lands in a /tmp shared with other users and their
// clean-ups), or under /tmp when TMPDIR is not set.
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace voran::test {

// The folder the scratch directories go to.
inline std::string scratch_root() {
  const char* t = std::getenv("TMPDIR");
  return t != nullptr && *t != '\0' ? std::string(t) : std::string("/tmp");
}

// A new directory <root>/<prefix>XXXXXX (mkdtemp); empty when it cannot be made.
inline std::string make_scratch_dir(const std::string& prefix) {
  std::string path = scratch_root() + "/" + prefix + "XXXXXX";
  std::vector<char> tmpl(path.begin(), path.end());
  tmpl.push_back('\0');
  if (mkdtemp(tmpl.data()) == nullptr) return {};
  return std::string(tmpl.data());
}

} // namespace voran::test
