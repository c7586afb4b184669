// A shared record kept when a test starts and put back when it ends.
#pragma once
#include <memory>

namespace voran::test {

// Restores a shared record when it goes out of scope.
template <typename R>
class Saved {
public:
  explicit Saved(R& r) : ref_(r), copy_(std::make_unique<R>(r)) {}
  ~Saved() { ref_ = *copy_; }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;

private:
  R& ref_;
  std::unique_ptr<R> copy_;
};

// Puts a shared record back to its values at program start, through the heap (some records are
// too large for a temporary on the stack): a test that needs the start values does not depend
// on what ran before it in the process.
template <typename R>
void fresh(R& r) {
  r = *std::make_unique<R>();
}

} // namespace voran::test
