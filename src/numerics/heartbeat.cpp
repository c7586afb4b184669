#include "numerics/heartbeat.hpp"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cfenv>
#include <csignal>
#include <cstring>
#include <ctime>

#include "runtime/io.hpp"

namespace voran {

namespace {
int heartbeat_fd = -1;
volatile unsigned heartbeat_period = 60;

// Writes a text to standard error with async-signal-safe calls only.
void write_err(const char* s) {
  ssize_t r = ::write(STDERR_FILENO, s, std::strlen(s));
  (void)r;
}

const char* signal_text(int sig) {
  switch (sig) {
  case SIGFPE: return "SIGFPE: Floating-point exception - erroneous arithmetic operation.";
  case SIGSEGV: return "SIGSEGV: Segmentation fault - invalid memory reference.";
  case SIGBUS: return "SIGBUS: Access to an undefined portion of a memory object.";
  case SIGILL: return "SIGILL: Illegal instruction.";
  case SIGABRT: return "SIGABRT: Process abort signal.";
  default: return "fatal signal.";
  }
}

void fatal_signal(int sig) {
  write_err("\nProgram received signal ");
  write_err(signal_text(sig));
  write_err("\n\nBacktrace for this error:\n");
  void* frames[64];
  const int n = backtrace(frames, 64);
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  // The trap happened in our own code on our one thread: push out what the listing holds so
  // that the lines before the failure are not lost.
  rt::flush_all_units();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}
} // namespace

void enable_fp_traps() {
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

void disable_fp_traps() {
  fedisableexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
}

void install_fatal_signal_handlers() {
  // Resolve the backtrace machinery now, not inside the first handler.
  void* probe[1];
  backtrace(probe, 1);
  for (int sig : {SIGFPE, SIGSEGV, SIGBUS, SIGILL}) {
    struct sigaction sa {};
    sa.sa_handler = fatal_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(sig, &sa, nullptr);
  }
}

void setcore() {
  rlimit rl{};
  if (getrlimit(RLIMIT_CORE, &rl) != 0) return;
  rl.rlim_cur = rl.rlim_max;
  setrlimit(RLIMIT_CORE, &rl);
}

void timer(int /*id*/) {
  // Only async-signal-safe calls: format the epoch seconds by hand and write at offset 0.
  if (heartbeat_fd >= 0) {
    char buf[24];
    unsigned long long t = static_cast<unsigned long long>(::time(nullptr));
    int n = 0;
    char rev[24];
    do {
      rev[n++] = static_cast<char>('0' + t % 10);
      t /= 10;
    } while (t > 0 && n < 23);
    for (int i = 0; i < n; ++i) buf[i] = rev[n - 1 - i];
    ssize_t r = ::pwrite(heartbeat_fd, buf, static_cast<size_t>(n), 0);
    (void)r;
  }
  alarm(heartbeat_period);
}

void fpenab() {
  setcore();
  if (heartbeat_fd < 0)
    heartbeat_fd = ::open(".timer.out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (heartbeat_fd < 0) return; // no heartbeat, no message
  struct sigaction sa {};
  sa.sa_handler = timer;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &sa, nullptr);
  alarm(heartbeat_period);
}

void set_heartbeat_period(unsigned seconds) { heartbeat_period = seconds; }

void stop_heartbeat() {
  alarm(0);
  signal(SIGALRM, SIG_DFL);
  if (heartbeat_fd >= 0) ::close(heartbeat_fd);
  heartbeat_fd = -1;
  heartbeat_period = 60;
}

} // namespace voran
