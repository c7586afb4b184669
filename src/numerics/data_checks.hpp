// Checks of the values read from the program's data files. A damaged or truncated file stops
// the run through flabrt, so the reason (file, record, fault) reaches the listing, the error
// unit and the standard output, with a non-zero exit status.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "runtime/io.hpp"

namespace voran {

// Stops the run: " DATA FILE <file> RECORD <record>: <what>".
[[noreturn]] void data_file_fault(std::string_view routine, std::string_view file, int record,
                                  std::string_view what);
// The same for a record named by a label.
[[noreturn]] void data_file_fault(std::string_view routine, std::string_view file,
                                  std::string_view record, std::string_view what);

// Stops the run for a failed read of the record: the end of the file is reported as a
// truncated file, any other failure as a damaged record (wrong length or unreadable).
[[noreturn]] void data_read_fault(std::string_view routine, std::string_view file, int record,
                                  int iostat);

// Every value of the record must be finite and lie in [lo, hi]; `quantity` names the values in
// the message. The test comes before any arithmetic on the values, so a NaN is reported rather
// than trapped.
// With a stride, the values v[0], v[stride], v[2 stride], ... (one column of a table of
// pairs or rows), numbered from 1 in the message.
void check_data_values(std::string_view routine, std::string_view file, int record,
                       std::span<const float> v, double lo, double hi, std::string_view quantity,
                       std::size_t stride = 1);
void check_data_values(std::string_view routine, std::string_view file, int record,
                       std::span<const double> v, double lo, double hi, std::string_view quantity);
void check_data_values(std::string_view routine, std::string_view file, int record,
                       std::span<const int> v, int lo, int hi, std::string_view quantity);

// Every real value of the I/O list of one record finite (the list's integers and texts are
// left to the reader's own checks).
void check_data_items(std::string_view routine, std::string_view file, std::string_view record,
                      std::span<const rt::IoItem> items);

// The same checks with the record named by a label (T: float, double or int).
template <typename T>
void check_data_values(std::string_view routine, std::string_view file, std::string_view record,
                       std::span<const T> v, double lo, double hi, std::string_view quantity,
                       std::size_t stride = 1);

// Every value of an array (anything with data() and size(), as rt::FArray); the record is a
// number or a label.
template <typename R, typename A>
void check_data_array(std::string_view routine, std::string_view file, const R& record, const A& a,
                      double lo, double hi, std::string_view quantity) {
  using T = std::remove_cvref_t<decltype(*a.data())>;
  const std::span<const T> v(a.data(), a.size());
  if constexpr (std::is_convertible_v<const R&, std::string_view>)
    check_data_values<T>(routine, file, std::string_view(record), v, lo, hi, quantity);
  else if constexpr (std::is_same_v<T, int>)
    check_data_values(routine, file, record, v, static_cast<int>(lo), static_cast<int>(hi),
                      quantity);
  else
    check_data_values(routine, file, record, v, lo, hi, quantity);
}

// A single value (the message names it by `quantity` alone).
inline void check_data_value(std::string_view routine, std::string_view file, int record, double v,
                             double lo, double hi, std::string_view quantity) {
  check_data_values(routine, file, record, std::span<const double>(&v, 1), lo, hi, quantity);
}

} // namespace voran
