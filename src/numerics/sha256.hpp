// SHA-256 digest (FIPS 180-4) of a byte string: how START tells a data file from a damaged or
// foreign one by the hash installed beside it.
#pragma once
#include <string>
#include <string_view>

namespace voran {

// The digest as 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string sha256_hex(std::string_view bytes);

} // namespace voran
