# Building voran with user routines.
#
# Every user routine (source, mgdraw and its entries, the scoring, field, lattice and stack
# hooks, ...) has a default version in the voran library, marked as a weak symbol.  A user
# replaces one by compiling a file that defines a function of the same name and the same
# argument list (include the routine's header from src/user/ to get it right) and linking it
# before the library: the linker then takes the user's definition and ignores the default.
#
#   add_subdirectory(<voran source dir> [<voran build dir>])   # in your own project
#   voran_user_executable(<name> <user sources...>)
#
# creates the executable <name>: the program's main with the user's sources, linked with the
# library target voranlib of this build.  voran's CMakeLists.txt includes this file after the
# library is defined, so the function is there once voran is added (its tests are then off
# unless VORAN_TESTS is set).  For a tree that is only built, not part of your project,
# scripts/voran-link does the same from the shell.

set(VORAN_MAIN_SOURCE "${CMAKE_CURRENT_LIST_DIR}/../src/main.cpp"
    CACHE INTERNAL "The program's main, linked into every user executable")

function(voran_user_executable name)
  if(ARGC LESS 2)
    message(FATAL_ERROR "voran_user_executable(${name}): no user source files given")
  endif()
  if(NOT TARGET voranlib)
    message(FATAL_ERROR "voran_user_executable(${name}): the voran library target voranlib "
                        "is not defined; include this file after the voran library")
  endif()
  add_executable(${name} ${VORAN_MAIN_SOURCE} ${ARGN})
  target_link_libraries(${name} PRIVATE voranlib)
  # The user's files are compiled with the library's settings, wherever the function is called.
  target_compile_features(${name} PRIVATE cxx_std_20)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -fno-ipa-modref)
  endif()
  # The same exported symbols as the stock program, for readable backtraces.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
endfunction()
