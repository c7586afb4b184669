#include "numerics/environment.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "numerics/heartbeat.hpp"
#include "records/chcmpt.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

std::map<std::string, std::string> fake_env;
const char* fake_getenv(const char* name) {
  auto it = fake_env.find(name);
  return it == fake_env.end() ? nullptr : it->second.c_str();
}
float fake_cpu_value = 0;
float fake_cpu() { return fake_cpu_value; }

class Environment : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    set_env_reader(fake_getenv);
    reset_environment_for_test();
  }
  void TearDown() override {
    stop_heartbeat();
    set_env_reader(nullptr);
    set_cpu_clock(nullptr);
    reset_environment_for_test();
    TempDirTest::TearDown();
  }
};

TEST_F(Environment, PrefixesHostUserAndLimit) {
  // Without VRUPRO the installation directory is the build's data directory.
  const std::string dflt(default_install_dir());
  EXPECT_TRUE(dflt.ends_with("/data/")) << dflt;
  struct Case {
    std::map<std::string, std::string> env;
    std::string pwd;
    int kpwdir;
    std::string inst, home, host, user;
    double cpujob;
  } cases[] = {
      {{{"PWD", "/data/run/voran_0042"}, {"VRUPRO", "/opt/vr"}, {"HOME", "/home/u"}},
       "/data/run/",
       10,
       "/opt/vr/",
       "/home/u/",
       "",
       "",
       0},
      {{{"PWD", "/data/voran_1/x/voran_2"}}, "/data/voran_1/x/", 16, dflt, "~/", "", "", 0},
      {{{"PWD", "/data/run"}, {"CPULIMIT", "1000"}}, "/data/run/", 10, dflt, "~/", "", "", 950},
      {{}, "../", 3, dflt, "~/", "", "", 0},
      {{{"HOST", "pc1"}, {"HOSTTYPE", "x86_64"}, {"USER", "ann"}, {"GROUP", "phys"}},
       "../",
       3,
       dflt,
       "~/",
       " Host: pc1 Type: x86_64",
       " User: ann Group: phys",
       0},
      {{{"HOST", std::string(80, 'h')}, {"HOSTTYPE", "x86_64"}},
       "../",
       3,
       dflt,
       "~/",
       " Host: " + std::string(73, 'h'),
       "",
       0},
  };
  for (const auto& c : cases) {
    fake_env = c.env;
    reset_environment_for_test();
    cmsppr();
    stop_heartbeat();
    EXPECT_EQ(chcmpt.pwddir.sub(1, comput.kpwdir), c.pwd);
    EXPECT_EQ(comput.kpwdir, c.kpwdir);
    EXPECT_EQ(chcmpt.hfldir.sub(1, comput.kfldir), c.inst);
    EXPECT_EQ(chcmpt.homdir.sub(1, comput.khmdir), c.home);
    EXPECT_EQ(chcmpt.hostnm.trimmed(), c.host);
    EXPECT_EQ(chcmpt.usrqvz.trimmed(), c.user);
    EXPECT_DOUBLE_EQ(comput.cpujob, c.cpujob);
  }
}

TEST_F(Environment, BadCpuLimitIsReportedAndIgnored) {
  fake_env = {{"CPULIMIT", "lots"}};
  cmsppr();
  EXPECT_EQ(comput.cpujob, 0);
  rt::flush_all_units();
  EXPECT_EQ(slurp("fort.11"), "\n *** Error reading the CPULIMIT env. variable ***\nlots" +
                                  std::string(76, ' ') + "\n\n");
}

TEST_F(Environment, TimeBudget) {
  set_cpu_clock(fake_cpu);
  fake_cpu_value = 4;
  double t = 0;
  dtimel(t);
  EXPECT_EQ(t, -4); // before START there is no limit yet
  struct Case {
    double cpujob, tjob, allowed;
  } cases[] = {{950, 500, 500}, {950, 1e30, 950}, {0, 300, 300}};
  for (const auto& c : cases) {
    comput.cpujob = c.cpujob;
    fake_cpu_value = 10;
    dtimst(c.tjob);
    fake_cpu_value = 25;
    dtimel(t);
    EXPECT_EQ(t, c.allowed - 25);
    dtimex(t);
    EXPECT_EQ(t, 15);
  }
  fake_cpu_value = 30;
  dtimed(t);
  EXPECT_EQ(t, 20); // since dtimst
  fake_cpu_value = 31.5;
  dtimed(t);
  EXPECT_EQ(t, 1.5);
  // The time left at the reading of the last dtimed, however the clock has moved since.
  fake_cpu_value = 40;
  dtimel_at_dtimed(t);
  EXPECT_EQ(t, 300 - 31.5);
}

} // namespace
} // namespace voran
