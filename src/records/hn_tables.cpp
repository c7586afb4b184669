// Fixed data of the low-energy resonance model's records.  The reaction tables, the slopes and
// the model's own states and channels are taken from the one source they share with the
// transport's hadron-nucleon resonance model (a fresh copy of its built-in tables, before that
// model converts its own copy at its set-up).
#include "records/hn_tables.hpp"

#include <memory>

#include "records/resonance_model.hpp"

namespace voran {

namespace {
constexpr int kOwnFirst = 94;     // the model's own states follow the generator's index 94
constexpr int kOwnChannel0 = 307; // the model's own channels follow the generator's channels
constexpr int kSharedSlots = 13;  // states 95..107 shared with the transport's model
constexpr int kSharedChannels = 144;
constexpr int kEmptyChannel = 460; // no products: the states 108..110
} // namespace

Hnreac::Hnreac() {
  const auto src = std::make_unique<Reac>();
  for (int i = 1; i <= kPoints; ++i) {
    umo(i) = src->umo(i);
    plabf(i) = src->plabf(i);
  }
  for (int i = 1; i <= kSi; ++i) si(i) = src->si(i);
  for (int k = 1; k <= kChan; ++k) {
    nrk(1, k) = src->nrk(1, k);
    nrk(2, k) = src->nrk(2, k);
  }
  for (int n = 1; n <= 30; ++n) {
    nure(n, 1) = src->nure(n, 1);
    nure(n, 2) = src->nure(n, 2);
  }
}

Hnredv::Hnredv() {
  const Redver src;
  for (int r = 1; r <= 17; ++r) {
    irii(r) = src.irii(r);
    ikii(r) = src.ikii(r);
    ieii(r) = src.ieii(r);
  }
}

Hnslop::Hnslop() {
  const Slhdcm src;
  for (int k = 1; k <= 25; ++k) {
    sm(k) = src.smashd(k);
    bbm(k) = src.bbmhad(k);
    bbb(k) = src.bbbhad(k);
  }
}

Hnaddh::Hnaddh() {
  const auto src = std::make_unique<Addhp>();
  for (int s = 1; s <= kSharedSlots; ++s) {
    amz(s) = src->amz(s);
    gaz(s) = src->gaz(s);
    tauz(s) = 0.0;
    ichz(s) = src->ichz(s);
    ibarz(s) = src->ibarz(s);
    k1z(s) = src->k1z(s) + kOwnChannel0;
    k2z(s) = src->k2z(s) + kOwnChannel0;
  }
  for (int s = kSharedSlots + 1; s <= 16; ++s) k1z(s) = k2z(s) = kEmptyChannel;
  for (int m = 1; m <= 153; ++m) wtz(m) = 1.0; // 452..460: weight 1, no products
  for (int m = 1; m <= kSharedChannels; ++m) {
    wtz(m) = src->wtz(m);
    nzk1(m) = src->nzkz(m, 1);
    nzk2(m) = src->nzkz(m, 2);
    nzk3(m) = src->nzkz(m, 3);
  }
  static_assert(kOwnFirst + 16 == kHnHadrons);
}

} // namespace voran
