// User routines: every one has a default version in the library, marked with VORAN_USER_ROUTINE
// (a weak symbol).  A user replaces it by linking an object file that defines the same function
// with the same arguments; the linker then takes the user's version.
#pragma once

#define VORAN_USER_ROUTINE __attribute__((weak))
