// The search of a list of tables made on first need for the one that fits a question, trying
// the one found last first: a caller that asks about the same species and medium step after
// step reads one entry, and only a change of question walks the list.
#pragma once
#include <cstddef>
#include <vector>

namespace voran {

// The index of a table of `tables` that `fits`, kept in `last` for the next search; the size of
// the list when none fits (the caller then appends the new table).
template <class Table, class Fits>
std::size_t find_kept(const std::vector<Table>& tables, std::size_t& last, const Fits& fits) {
  if (last < tables.size() && fits(tables[last])) return last;
  for (std::size_t k = 0; k < tables.size(); ++k)
    if (fits(tables[k])) return last = k;
  return tables.size();
}

} // namespace voran
