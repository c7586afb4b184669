// Reading back the binary result files the estimator writers leave: the data of each record,
// checked against the 4-byte length markers around it, and typed fields taken from a record.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace voran::test {

inline std::uint32_t le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

// The records of a binary file; a marker pair that does not match fails the test.
inline std::vector<std::string> binary_records(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> recs;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (at + 4 > bytes.size()) {
      ADD_FAILURE() << file << ": truncated marker at byte " << at;
      break;
    }
    const std::uint32_t len = le32(bytes, at);
    if (at + 8 + len > bytes.size() || le32(bytes, at + 4 + len) != len) {
      ADD_FAILURE() << file << ": record at byte " << at << " has mismatched markers";
      break;
    }
    recs.push_back(bytes.substr(at + 4, len));
    at += 8 + len;
  }
  return recs;
}

template <typename T>
T field(const std::string& rec, std::size_t at) {
  T v{};
  if (at + sizeof(T) > rec.size()) {
    ADD_FAILURE() << "field at byte " << at << " beyond a record of " << rec.size() << " bytes";
    return v;
  }
  std::memcpy(&v, rec.data() + at, sizeof(T));
  return v;
}

} // namespace voran::test
