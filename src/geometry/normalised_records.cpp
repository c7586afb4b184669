#include "geometry/normalised_records.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numerics/flabrt.hpp"
#include "runtime/io.hpp"

namespace voran::geoscr {

std::string_view value_format(double v, bool named) {
  const double a = std::fabs(v);
  if (a >= 0.001 && a <= 9.9999) return named ? "(F22.19)" : "(F20.17)";
  if (a < 0.001 || a <= 999.99) return named ? "(F22.17)" : "(F20.15)";
  if (a <= 99999.0) return named ? "(F22.15)" : "(F20.13)";
  if (a <= 9999900.0) return named ? "(F22.13)" : "(F20.11)";
  if (a <= 999990000.0) return named ? "(F22.11)" : "(F20.9)";
  if (a <= 99999000000.0) return named ? "(F22.9)" : "(F20.7)";
  return named ? "(1PD22.15)" : "(1PD20.13)";
}

std::string value_field(double v, bool named) {
  std::string s = rt::format(value_format(v, named), v);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

namespace {

// Appends the fields of values first .. first + count - 1 to `rec`.
void append_fields(std::string& rec, std::span<const double> par, std::size_t first,
                   std::size_t count, bool named) {
  for (std::size_t i = first; i < first + count && i < par.size(); ++i)
    rec += value_field(par[i], named);
}

} // namespace

void write_body_named(int lun, std::string_view type, const rt::FixedString<8>& name, int seq,
                      std::span<const double> par) {
  const rt::FixedString<3> t(type);
  rt::write(lun, "(2X,A3,1X,A8,1X,I9)", t, name, seq);
  std::size_t i = 0;
  do {
    std::string rec;
    append_fields(rec, par, i, 6, true);
    rt::write(lun, "(A)", rec);
    i += 6;
  } while (i < par.size());
}

void write_body_numbered(int lun, std::string_view type, int number, std::span<const double> par,
                         std::string_view chrout) {
  // The record carries the body number in four digits.
  if (number < 0 || number > kMaxNumberedBody) flabrt(chrout, "MORE THAN 9999 NUMBERED BODIES");
  const rt::FixedString<3> t(type);
  std::string rec = rt::format("(2X,A3,1X,I4)", t, number);
  if (!rec.empty() && rec.back() == '\n') rec.pop_back();
  append_fields(rec, par, 0, 6, false);
  rt::write(lun, "(A)", rec);
  for (std::size_t i = 6; i < par.size(); i += 6) {
    std::string more(10, ' ');
    append_fields(more, par, i, 6, false);
    rt::write(lun, "(A)", more);
  }
}

void write_body_end(int lun, bool named) {
  const rt::FixedString<3> t("END");
  const rt::FixedString<8> blank;
  const int zero = 0;
  if (named) {
    // A head record and an empty parameter record, as for every name-based body.
    rt::write(lun, "(2X,A3,1X,A8,1X,I9)", t, blank, zero);
    rt::write(lun, "()");
  } else
    rt::write(lun, "(2X,A3,I5,1P,6D20.13)", t, zero);
}

void write_region_named(int lun, const rt::FixedString<8>& name, int naz,
                        std::span<const rt::FixedString<10>> elements) {
  std::vector<rt::FixedString<8>> e8(elements.begin(), elements.end());
  const std::size_t first = std::min<std::size_t>(7, e8.size());
  if (first == 0)
    rt::write(lun, "(A8,1X,I5,1X,7(A8,1X))", name, naz);
  else
    rt::write(lun, "(A8,1X,I5,1X,7(A8,1X))", name, naz,
              std::span<const rt::FixedString<8>>(e8.data(), first));
  for (std::size_t i = first; i < e8.size(); i += 9) {
    const std::size_t k = std::min<std::size_t>(9, e8.size() - i);
    rt::write(lun, "(9(A8,1X))", std::span<const rt::FixedString<8>>(e8.data() + i, k));
  }
}

void write_region_end(int lun) { rt::write(lun, "('  END')"); }

} // namespace voran::geoscr
