// Cost of the formatting engine on the lines the program writes and reads most: the echo of an
// input card, a seed-file image of hexadecimal words, and the reading of a card.
#include <benchmark/benchmark.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/io.hpp"

namespace {

using namespace voran;

// One card echoed to the listing: two names and six numbers in G11.4 with a scale factor.
void BM_CardEcho(benchmark::State& state) {
  const std::string_view fmt = "(' ***** Next control card ***** ',A10,6(1X,1P,G11.4),2X,A10)";
  const char sdum[] = "BEAM      ";
  const char sdum2[] = "PROTON    ";
  const double what[6] = {-3.5, 0.0, 1.0e-3, 12345.678, 1.0e30, 0.15};
  const rt::IoItem items[] = {{rt::IoItem::Kind::Char, (void*)sdum, 1, 10},
                              rt::io_item(std::span<const double>(what)),
                              {rt::IoItem::Kind::Char, (void*)sdum2, 1, 10}};
  std::string out;
  out.reserve(256);
  for (auto _ : state) {
    out.clear();
    rt::format_write(fmt, items, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CardEcho);

// The random-number seed file: 194 words in Z8, eight to a record.
void BM_SeedFileImage(benchmark::State& state) {
  std::vector<int> seed(194);
  for (int i = 0; i < 194; ++i)
    seed[static_cast<std::size_t>(i)] = (i + 1) * (i + 1) * 7919 - 1000000;
  const rt::IoItem item = rt::io_item(std::span<const int>(seed));
  std::string out;
  out.reserve(2048);
  for (auto _ : state) {
    out.clear();
    rt::format_write("(24(8Z8,/),2Z8)", {&item, 1}, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeedFileImage);

// Reading one input card: name, six numbers of ten columns, name.
void BM_CardRead(benchmark::State& state) {
  struct One : rt::RecordSource {
    std::string_view rec;
    int next(std::string_view& r) override {
      r = rec;
      return 0;
    }
  } src;
  const std::string card = std::string("BEAM    ") + "  " + "      -3.5" + "      250." +
                           "     1.E-3" + "          " + "   1.0E+30" + "         7" + "PROTON  ";
  src.rec = card;
  char name[8], name2[8];
  double what[6];
  const rt::IoItem items[] = {{rt::IoItem::Kind::Char, name, 1, 8},
                              rt::io_item(std::span<double>(what)),
                              {rt::IoItem::Kind::Char, name2, 1, 8}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt::format_read("(A8,2X,6F10.0,A8)", items, src));
    benchmark::DoNotOptimize(what[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CardRead);

// A list-directed line of mixed items.
void BM_ListWrite(benchmark::State& state) {
  const int n = 12345;
  const double x[4] = {0.1, -2.5e-7, 6.02214076e23, 1.0};
  const rt::IoItem items[] = {rt::io_item(n), rt::io_item(std::span<const double>(x)),
                              rt::io_item("label")};
  std::string out;
  out.reserve(256);
  for (auto _ : state) {
    out.clear();
    rt::list_write(items, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListWrite);

} // namespace
