// The program's front end: the words in, printed text and an exit status out.
#pragma once

#include "pllcfg/pllcfg.h"

// Runs the whole program for `argc`/`argv` as the platform passes them (argv[0] is
// the program's name) and returns the exit status: the one-argument form, or, when the
// first argument begins with "--" or is "-h", the options --json, --best, --help and
// --version before the frequencies. A failed write to standard output is reported as
// one line on standard error and turns a status of 0 into 1.
int run_command_line(int argc, const char* const* argv);
