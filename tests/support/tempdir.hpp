// A test fixture that runs each test in a fresh temporary directory and returns afterwards.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/io.hpp"
#include "support/scratch.hpp"

namespace voran::test {

class TempDirTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Units a test outside this fixture left open would keep writing to files of another
    // directory: the test starts with every unit closed, so fort.N lands in its own directory.
    rt::close_all_units();
    old_ = std::filesystem::current_path();
    const std::string made = make_scratch_dir("voran_test_");
    ASSERT_FALSE(made.empty()) << "no scratch directory under " << scratch_root();
    dir_ = made;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    rt::close_all_units();
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static std::string slurp(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  static void spit(const std::string& name, const std::string& text) {
    std::ofstream f(name, std::ios::binary);
    f << text;
  }
  std::filesystem::path dir_;
  std::filesystem::path old_;
};

} // namespace voran::test
