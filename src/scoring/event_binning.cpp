// Event-by-event binnings (EVENTBIN): their files and headers before the first history, and
// after every history the raw sums of the history written beside the history's primary weight
// and cleared, as the list of hit cells (reduced-memory and non-zero-cell binnings) or as the
// full array.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/caslim.hpp"
#include "records/ctitle.hpp"
#include "records/sumcou.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "scoring/binning.hpp"
#include "scoring/result_files.hpp"
#include "scoring/usevst.hpp"

namespace voran {

namespace {

constexpr ResultWords kWords{"USEVST", "binning n.", "output unit for usr/eventbin n. ",
                             "printout skipped for this binning", "EVENTBIN"};

// Sum of the primary weights at the end of the previous history.
double weipr0 = 0;

// Buffers of the per-event records, kept from one history to the next.
std::vector<std::int32_t> pair_words;
std::vector<float> single_values;
std::vector<rt::IoItem> items;

long cells(int nb) { return long(usrbn.nxbin(nb)) * usrbn.nybin(nb) * usrbn.nzbin(nb); }

double value_at(int nb, long k) {
  return usrbn.lsngbn(nb) ? double(blnkcm.fget(k)) : blnkcm.dget(k);
}

void set_value(int nb, long k, double v) {
  if (usrbn.lsngbn(nb))
    blnkcm.fset(k, static_cast<float>(v));
  else
    blnkcm.dset(k, v);
}

// A count or an event number without decimals, right-aligned in 14 characters.
rt::FixedString<15> count_text(double v) {
  rt::FixedString<15> chcase;
  rt::write_internal(chcase, "(F15.0)", v);
  return chcase;
}

void write_file_header(int lout, bool binary) {
  if (binary) {
    rt::write_bin(lout, ctitle.runtit, ctitle.runtim);
    return;
  }
  const rt::FixedString<15> chcase = count_text(caslim.ncases + 1.0e9 * caslim.mcases);
  rt::write(lout,
            "(/,1X,'*****',2X,A80,2X,'*****',/,/,10X,A32,/,/,10X,'Total number of particles to "
            "be followed ',A14,', event by event',/)",
            ctitle.runtit, ctitle.runtim, chcase.sub(1, 14));
}

// The hit cells of the history, nhitcl pairs: cell numbers from cell(j), values from value(j).
template <typename Cell, typename Value>
void write_pairs(int nb, int lout, bool binary, int nhitcl, double wev, bool with_mcase, Cell cell,
                 Value value) {
  const std::size_t n = static_cast<std::size_t>(std::max(nhitcl, 0));
  if (binary) {
    const float w = real32(wev);
    if (with_mcase)
      rt::write_bin(lout, nb, caslim.ncase, w, caslim.mcase);
    else
      rt::write_bin(lout, nb, caslim.ncase, w);
    pair_words.resize(2 * n);
    for (std::size_t j = 0; j < n; ++j) {
      pair_words[2 * j] = cell(static_cast<int>(j) + 1);
      const float v = real32(value(static_cast<int>(j) + 1));
      std::memcpy(&pair_words[2 * j + 1], &v, 4);
    }
    const std::array<rt::IoItem, 2> rec{rt::io_item(nhitcl),
                                        rt::io_run(pair_words.data(), pair_words.size())};
    rt::write_binary(lout, std::span<const rt::IoItem>(rec));
    return;
  }
  rt::write_l(lout, "   Number of hit cells:", nhitcl);
  pair_words.resize(2 * n);
  single_values.resize(n);
  items.resize(2 * n);
  for (std::size_t j = 0; j < n; ++j) {
    pair_words[j] = cell(static_cast<int>(j) + 1);
    single_values[j] = real32(value(static_cast<int>(j) + 1));
    items[2 * j] = rt::io_item(pair_words[j]);
    items[2 * j + 1] = rt::io_item(single_values[j]);
  }
  rt::write_list(lout, std::span<const rt::IoItem>(items.data(), 2 * n));
}

void write_full(int nb, int lout, bool binary, double wev) {
  const long n = cells(nb);
  const long k0 = usrbn.kbusbn(nb);
  if (binary) {
    rt::write_bin(lout, nb, caslim.ncase, real32(wev), caslim.mcase);
    single_values.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) single_values[i] = real32(value_at(nb, k0 + i));
    const rt::IoItem item = rt::io_run(single_values.data(), single_values.size());
    rt::write_binary(lout, std::span<const rt::IoItem>(&item, 1));
    return;
  }
  constexpr std::string_view fmt = "(1(5X,1P,10(1X,E11.4)))";
  constexpr long kSlice = 1000; // values, a multiple of the ten per line
  std::array<double, kSlice> buf;
  for (long i0 = 0; i0 < n; i0 += kSlice) {
    const long m = std::min(kSlice, n - i0);
    for (long i = 0; i < m; ++i) buf[i] = value_at(nb, k0 + i0 + i);
    const rt::IoItem item = rt::io_run(buf.data(), m);
    rt::write_fmt(lout, fmt, std::span<const rt::IoItem>(&item, 1));
  }
}

void write_heading(int nb, int lout, double wev) {
  const rt::FixedString<15> chcase = count_text(caslim.ncase + 1.0e9 * caslim.mcase);
  rt::write(lout,
            "(/,3X,'Binning n:',I5,', \"',A10,'\",  Event #:',A14,', Primary(s) weight ',1P,"
            "E11.4)",
            nb, usrch.titusb(nb), chcase.sub(1, 14), wev);
}

// Form A: the merged list of hit cells, then an empty list.
void reduced_list(int nb, int lout, bool binary, double wev) {
  Usrbn& b = usrbn;
  merge_reduced_list(nb);
  const int nhitcl = b.nusdbn(nb);
  const long ka = b.kausbn(nb), k0 = b.kbusbn(nb);
  if (lout > 0) {
    if (!binary) write_heading(nb, lout, wev);
    write_pairs(
        nb, lout, binary, nhitcl, wev, true, [&](int j) { return blnkcm.iget(ka + j - 1); },
        [&](int j) { return value_at(nb, k0 + j - 1); });
  }
  for (int j = 1; j <= nhitcl; ++j) {
    blnkcm.iset(ka + j - 1, 0);
    set_value(nb, k0 + j - 1, 0);
  }
  b.nusdbn(nb) = 0;
}

// Form B: the cells above zero, packed at the front of the array, their numbers in the free
// part of the pool.  Every non-zero cell is cleared as the scan passes it (negative sums too, so
// that they do not pass into the next history), the packed values once they are written; the
// array is thus read once and written only where it was hit.
void nonzero_cells(int nb, int lout, bool binary, double wev) {
  const long k0 = usrbn.kbusbn(nb);
  const long n = cells(nb);
  const long scratch = addrcm.kblnkl;
  int nhitcl = 0;
  const bool single = usrbn.lsngbn(nb);
  for (long c = 1; c <= n; ++c) {
    const long k = k0 + c - 1;
    const double v = single ? double(blnkcm.fget(k)) : blnkcm.dget(k);
    if (v == 0) continue;
    set_value(nb, k, 0);
    if (!(v > 0)) continue;
    ++nhitcl;
    if (scratch + nhitcl > addrcm.mblnmx) flabrt("USRBIN", " USRBIN-NHITCL");
    blnkcm.iset(scratch + nhitcl, static_cast<int>(c));
    set_value(nb, k0 + nhitcl - 1, v);
  }
  if (lout > 0) {
    if (!binary) write_heading(nb, lout, wev);
    write_pairs(
        nb, lout, binary, nhitcl, wev, false, [&](int j) { return blnkcm.iget(scratch + j); },
        [&](int j) { return value_at(nb, k0 + j - 1); });
  }
  for (int j = 1; j <= nhitcl; ++j) set_value(nb, k0 + j - 1, 0);
}

// Form C: every cell, then all cleared.
void full_array(int nb, int lout, bool binary, double wev) {
  if (lout > 0) {
    if (!binary) write_heading(nb, lout, wev);
    write_full(nb, lout, binary, wev);
  }
  const long k0 = usrbn.kbusbn(nb);
  const long n = cells(nb);
  for (long c = 0; c < n; ++c) set_value(nb, k0 + c, 0);
}

} // namespace

void usevst() {
  const Usrbn& b = usrbn;
  if (!b.lusevt) return;
  for (const bool binary : {true, false}) {
    ResultPass pass(binary);
    for (int nb = 1; nb <= b.nusrbn; ++nb) {
      if (!b.levtbn(nb) || (binary ? b.ipusbn(nb) >= 0 : b.ipusbn(nb) <= 0)) continue;
      const ResultUnit got = result_unit(pass, kWords, nb, b.ipusbn(nb),
                                         [binary](int lout) { write_file_header(lout, binary); });
      if (got.lout == 0) continue;
      usbsav.loutpt(nb) = got.lout;
      if (binary)
        write_binning_record(got.lout, nb);
      else
        print_binning_heading(got.lout, nb, false);
    }
  }
  weipr0 = 0;
}

void usevst_units() {
  const Usrbn& b = usrbn;
  if (!b.lusevt) return;
  for (int nb = 1; nb <= b.nusrbn; ++nb)
    if (b.levtbn(nb) && usbsav.loutpt(nb) > 0) {
      const std::string label = result_unit_label(kWords, nb, usrch.titusb(nb).view());
      reserve_result_unit(usbsav.loutpt(nb), label, {}, true);
      settled_result_name(kWords.estimator, label, usrch.titusb(nb).view(), usbsav.loutpt(nb));
    }
}

void usevpr() {
  const Usrbn& b = usrbn;
  if (!b.lusevt) return;
  const double wev = sumcou.weipri - weipr0;
  for (int nb = 1; nb <= b.nusrbn; ++nb) {
    if (!b.levtbn(nb)) continue;
    const int lout = usbsav.loutpt(nb);
    const bool binary = b.ipusbn(nb) < 0;
    if (b.lrmabn(nb))
      reduced_list(nb, lout, binary, wev);
    else if (b.lntzer(nb))
      nonzero_cells(nb, lout, binary, wev);
    else
      full_array(nb, lout, binary, wev);
  }
  weipr0 = sumcou.weipri;
}

} // namespace voran
