#include "numerics/environment.hpp"

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "numerics/heartbeat.hpp"
#include "numerics/strings.hpp"
#include "records/chcmpt.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

// The data directory of the build, where its data generators write (set by the build).
#ifndef VORAN_DATA_DIR
#define VORAN_DATA_DIR "./"
#endif

namespace voran {

namespace {
float process_cpu() {
  rusage ru{};
  // The program runs on one thread, whose time is the process's: the thread's own account is
  // read in half the time of the whole process's (about 0.3 against 0.6 us a call on Linux).
#ifdef RUSAGE_THREAD
  getrusage(RUSAGE_THREAD, &ru);
#else
  getrusage(RUSAGE_SELF, &ru);
#endif
  return static_cast<float>(static_cast<double>(ru.ru_utime.tv_sec) +
                            1e-6 * static_cast<double>(ru.ru_utime.tv_usec));
}
CpuClock clock_fn = process_cpu;
EnvReader env_fn = [](const char* name) -> const char* { return std::getenv(name); };

// Timing state kept between calls.
double allowd = 0, tstart = 0, tlast = 0, tnow = 0;

std::string_view env(const char* name) {
  const char* v = env_fn(name);
  return v ? std::string_view(v) : std::string_view();
}

// A directory prefix from an environment variable: the value with "/" after its last non-blank
// character (at most 200 characters in all), or `fallback` when the variable is blank.
void dir_prefix(const char* var, rt::FixedString<200>& dir, int& len, std::string_view fallback) {
  dir = env(var);
  const int l = lnnbln(dir.view());
  if (l > 0) {
    len = std::min(l + 1, 200);
    dir(len) = '/';
  } else {
    dir = fallback;
    len = static_cast<int>(fallback.size());
  }
}

// " Host: name Type: kind" or " User: name Group: group", as far as it fits.
void describe(rt::FixedString<200>& out, std::string_view label, std::string_view value,
              std::string_view label2, std::string_view value2, int limit2) {
  const int l = static_cast<int>(value.size());
  if (l <= 0) return;
  std::string s(label);
  if (l > 72) {
    s.append(value.substr(0, 73));
  } else {
    s.append(value);
    if (7 + l <= limit2) {
      s.append(label2);
      s.append(value2.empty() ? std::string_view(" ") : value2);
    }
  }
  out = s;
}
} // namespace

std::string_view default_install_dir() { return VORAN_DATA_DIR; }

float cpu_now() { return clock_fn(); }
void set_cpu_clock(CpuClock clock) { clock_fn = clock ? clock : process_cpu; }
void set_env_reader(EnvReader reader) {
  env_fn = reader ? reader : [](const char* name) -> const char* { return std::getenv(name); };
}

void reset_environment_for_test() {
  chcmpt = Chcmpt{};
  comput = Comput{};
  allowd = tstart = tlast = tnow = 0;
}

void cmsppr() {
  // Working directory; a run started in a sub-directory "voran_<suffix>" uses its parent.
  if (comput.kpwdir < 1) {
    chcmpt.pwddir = env("PWD");
    int k = lnnbln(chcmpt.pwddir.view());
    if (k > 0) {
      const int at = rt::rindex_of(chcmpt.pwddir.sub(1, k), "/voran_");
      if (at > 0) k = at - 1;
      k = std::min(k + 1, 200);
      chcmpt.pwddir.set(k, 200, "/");
      comput.kpwdir = k;
    } else {
      chcmpt.pwddir = "../";
      comput.kpwdir = 3;
    }
  }
  if (comput.kfldir < 1) dir_prefix("VRUPRO", chcmpt.hfldir, comput.kfldir, default_install_dir());
  if (comput.khmdir < 1) dir_prefix("HOME", chcmpt.homdir, comput.khmdir, "~/");

  if (lnnbln(chcmpt.hostnm.view()) == 0)
    describe(chcmpt.hostnm, " Host: ", env("HOST"), " Type: ", env("HOSTTYPE"), 72);
  if (lnnbln(chcmpt.usrqvz.view()) == 0) {
    chcmpt.grpqvz = env("GROUP");
    describe(chcmpt.usrqvz, " User: ", env("USER"),
             " Group: ", rt::trim_right(chcmpt.grpqvz.view()), 71);
  }

  if (comput.cpujob < 5e-16) {
    rt::FixedString<80> cpulim(env("CPULIMIT"));
    if (lnnbln(cpulim.view()) > 0) {
      double value = 0;
      const int ios = rt::read_internal_list(cpulim.view(), value);
      if (ios != 0 || !std::isfinite(value)) {
        using iounit::lunout;
        rt::write(lunout, "(/,' *** Error reading the CPULIMIT env. variable ***',/,A80,/)",
                  cpulim);
        comput.cpujob = 0;
      } else {
        comput.cpujob = 0.95 * value;
      }
    }
  }
  fpenab();
}

void dtimst(double tjob) {
  allowd = tjob;
  if (comput.cpujob > 5e-16)
    allowd = std::isnan(tjob) ? comput.cpujob : std::min(comput.cpujob, tjob);
  comput.cpujob = allowd;
  tstart = tlast = cpu_now();
}

void dtimex(double& tpast) { tpast = cpu_now() - tstart; }

void dtimed(double& tdiff) {
  tnow = cpu_now();
  tdiff = tnow - tlast;
  tlast = tnow;
}

void dtimel(double& tleft) { tleft = allowd - cpu_now(); }

void dtimel_at_dtimed(double& tleft) { tleft = allowd - tnow; }

void dtimal(double& tlaft) {
  const double left = allowd - cpu_now();
  tlaft = comput.cpuspe != 0 ? left / comput.cpuspe : left;
}

void which(int& /*isit*/, rt::FixedString<50>& cmpmdl) { cmpmdl = chcmpt.comptr; }

void run_date_time(rt::FixedString<8>& date, rt::FixedString<8>& time) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char d[16], h[16];
  std::strftime(d, sizeof d, "%d/%m/%y", &tm);
  std::strftime(h, sizeof h, "%H:%M:%S", &tm);
  date = d;
  time = h;
}

} // namespace voran
