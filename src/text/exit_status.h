// The program's exit statuses, few and named, so that `pllcfg "$f" && program-the-board`
// stops on any trouble. The texts decide a record's status with these, and the front end
// its own; none needs the front end for them.
#pragma once

namespace pllcfg {

enum exit_status : int {
  EXIT_REPORT = 0,       // the register report was printed
  EXIT_NO_SOLUTION = 1,  // a "No N1/N2 solution" message was printed
  EXIT_WRITE_ERROR = 1,  // standard output could not take the text
  EXIT_READ_ERROR = 1,   // standard input could not be read (--json)
  EXIT_USAGE = 2,        // the usage text or an "error in argument" message
};

}  // namespace pllcfg
