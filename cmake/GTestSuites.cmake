# One CTest test per GoogleTest test suite.
#
# A test program holds thousands of cases of a few milliseconds each; starting the program once
# per case costs more than most cases (GoogleTest registers every case of the program at each
# start).  voran_gtest_suites(<target> WORKING_DIRECTORY <dir> DISCOVERY_TIMEOUT <s>
# [LAUNCHER <program>] [TMPDIR <dir>]) lists the cases of <target> after each build of it
# (--gtest_list_tests) and writes a CTest file with one test per suite: the test is named after
# the suite (`Suite`, `Prefix/Suite` for a parameterised one, `Suite/0` for a typed one) and runs
# `[<launcher>] <target> --gtest_filter=Suite.*` (with TMPDIR in its environment when given), so
# that a failure names the suite and the program's output names the failing case.  A suite whose cases all skip
# is reported as skipped; a suite with a skipped case and others that ran is reported by the
# result of those.
#
# Included by the project, the file defines the function; run as a script (cmake -P), it writes
# the CTest file of one program.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(VORAN_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

  function(voran_gtest_suites target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY;DISCOVERY_TIMEOUT;LAUNCHER;TMPDIR"
                          "")
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
    add_custom_command(
      TARGET ${target} POST_BUILD
      BYPRODUCTS "${base}_tests.cmake"
      COMMAND "${CMAKE_COMMAND}"
              -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
              -D "TEST_WORKING_DIR=${arg_WORKING_DIRECTORY}"
              -D "TEST_DISCOVERY_TIMEOUT=${arg_DISCOVERY_TIMEOUT}"
              -D "TEST_LAUNCHER=${arg_LAUNCHER}"
              -D "TEST_TMPDIR=${arg_TMPDIR}"
              -D "CTEST_FILE=${base}_tests.cmake"
              -P "${VORAN_GTEST_SUITES_SCRIPT}"
      VERBATIM)
    file(WRITE "${base}_include.cmake"
         "if(EXISTS \"${base}_tests.cmake\")\n"
         "  include(\"${base}_tests.cmake\")\n"
         "else()\n"
         "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
  endfunction()
  return()
endif()

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT ${TEST_DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE output
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${output}")
endif()

# The listing has one line per suite, `Suite.` (a typed suite adds `  # TypeParam = ...`), then
# one indented line per case.  Only the suite names and their number of cases are needed; the
# lines are split on newlines without the list meaning of `;` or brackets in parameter values.
string(REGEX MATCHALL "[^\n]+" lines "${output}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  ")
    if(NOT suite STREQUAL "")
      math(EXPR count_${suite_index} "${count_${suite_index}} + 1")
    endif()
  elseif(line MATCHES "^([^ #]+)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(LENGTH suites suite_index)
    list(APPEND suites "${suite}")
    set(count_${suite_index} 0)
  endif()
endforeach()

set(script "")
set(index 0)
foreach(suite IN LISTS suites)
  set(count ${count_${index}})
  math(EXPR index "${index} + 1")
  if(count EQUAL 0)
    continue()
  endif()
  # GoogleTest's summary counts the skipped cases; all of them skipped is the only way this line
  # shows the suite's whole number (a case that fails is not counted as skipped).
  if(count EQUAL 1)
    set(skipped "\\[  SKIPPED \\] 1 test, listed below")
  else()
    set(skipped "\\[  SKIPPED \\] ${count} tests, listed below")
  endif()
  set(launcher "")
  if(NOT TEST_LAUNCHER STREQUAL "")
    set(launcher "[==[${TEST_LAUNCHER}]==] ")
  endif()
  string(APPEND script
         "add_test([==[${suite}]==] ${launcher}[==[${TEST_EXECUTABLE}]==] "
         "[==[--gtest_filter=${suite}.*]==])\n"
         "set_tests_properties([==[${suite}]==] PROPERTIES\n"
         "  WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]\n"
         "  SKIP_REGULAR_EXPRESSION [==[${skipped}]==])\n")
  if(NOT TEST_TMPDIR STREQUAL "")
    string(APPEND script
           "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT [==[TMPDIR=${TEST_TMPDIR}]==])\n")
  endif()
  if(suite MATCHES "^DISABLED_")
    string(APPEND script "set_tests_properties([==[${suite}]==] PROPERTIES DISABLED TRUE)\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
