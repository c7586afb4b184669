// The run's surroundings: directory prefixes, host and user descriptions, processor-time limit.
#pragma once
#include "runtime/fstring.hpp"

namespace voran {

struct Chcmpt {
  rt::FixedString<50> comptr;           // description of the computer (blank)
  rt::FixedString<200> inpfil{"voran"}; // the run's name, used for the stop file
  rt::FixedString<200> pwddir;          // working-directory prefix, ending with "/"
  rt::FixedString<200> hfldir;          // installation-directory prefix, ending with "/"
  rt::FixedString<200> homdir;          // home-directory prefix, ending with "/"
  rt::FixedString<200> hostnm;          // host description
  rt::FixedString<200> usrqvz;          // user description
  rt::FixedString<200> grpqvz;          // raw group name
};
inline Chcmpt chcmpt;

struct Comput {
  double cpuspe = 1.0; // relative processor speed
  double cpujob = 0.0; // limit of processor seconds, 0 when none
  int komput = 9;      // kind of system: Unix-like
  int kpwdir = 0;      // used length of pwddir
  int kfldir = 0;      // used length of hfldir
  int khmdir = 0;      // used length of homdir
  int mxftnu = 99;     // highest unit number
};
inline Comput comput;

} // namespace voran
