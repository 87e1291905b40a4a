// The program's front end: one argument in, printed text and an exit status out.
#pragma once

#include "best_plan.h"
#include "exit_status.h"

// Runs the whole program for `argc`/`argv` as the platform passes them (argv[0] is
// the program's name) and returns the exit status: the one-argument form, or, when the
// first argument begins with "--" or is "-h", --json, --help or --version. A failed
// write to standard output is reported as one line on standard error and turns a
// status of 0 into 1.
int run_command_line(int argc, const char* const* argv);

// The text form of one plan for one frequency argument, as `pllcfg [--best] ARGUMENT`
// prints it when ARGUMENT is not an option: the banner and report, or a message, and a
// warning on standard error for text it did not read. Returns the exit status.
int run_text_form(const char* argument, plan_kind kind);
