#include "runtime/io.hpp"

namespace voran::rt {

namespace {
// A single record; a read that needs more finds the end of the file.
class OneRecord : public RecordSource {
public:
  explicit OneRecord(std::string_view text) : text_(text) {}
  int next(std::string_view& rec) override {
    if (used_) return kIoEnd;
    used_ = true;
    rec = text_;
    return kIoOk;
  }

private:
  std::string_view text_;
  bool used_ = false;
};
} // namespace

int read_list_str(std::string_view text, std::span<const IoItem> items) {
  OneRecord src(text);
  return list_read(items, src);
}

} // namespace voran::rt
