// The whole content of an open binary file in one read (a byte-by-byte stream iterator costs a
// call per byte in test code built for debugging).
#pragma once
#include <fstream>
#include <stdexcept>
#include <vector>

namespace voran::test {

inline std::vector<unsigned char> file_bytes(std::ifstream& f) {
  f.seekg(0, std::ios::end);
  const std::streamoff size = f.tellg();
  if (size < 0) throw std::runtime_error("cannot tell the size of a data file");
  f.seekg(0, std::ios::beg);
  std::vector<unsigned char> all(static_cast<std::size_t>(size));
  if (size > 0 && !f.read(reinterpret_cast<char*>(all.data()), size))
    throw std::runtime_error("short read of a data file");
  return all;
}

} // namespace voran::test
