// Ending the run.  The old STOP statement and the abort route become one function that throws
// a Stop object; main() catches it, flushes and closes every unit, writes the message and exits
// with the status it carries.
#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace voran::rt {

// Exit status of a run that ended in order, and of one stopped by an error.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;

// A standard exception, so that a stop reaching a handler that does not know this type (a test
// harness) still shows its reason.
struct Stop : std::exception {
  Stop() = default;
  Stop(std::string text, int code) : message(std::move(text)), status(code) {}
  const char* what() const noexcept override {
    return message.empty() ? "stop without a message (its reason went to the listing)"
                           : message.c_str();
  }
  std::string message;  // written to standard error as "STOP <message>" when not empty
  int status = kExitOk; // process exit status
};

// Ends the run: throws Stop{message, status}.  A stop that reports an error must pass a
// non-zero status.
[[noreturn]] void stop(std::string_view message = {}, int status = kExitOk);

// Ends the run with an error status.
[[noreturn]] inline void stop_error(std::string_view message) { stop(message, kExitError); }

// What main() does with a Stop: flush and close all units, write the message, return the
// exit status.
int finish_stop(const Stop& s);

} // namespace voran::rt
