// The one way the program's text leaves the process, and its standard input comes in:
// the only place that touches file descriptors. The library formats; this writes.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "text/printf_text.h"

// Formats and writes to standard output with line feeds widened to CR LF. After the
// first failed write nothing more is written; the failure is kept for console_failure.
void console_print(std::string_view format, std::initializer_list<pllcfg::print_arg> args = {});

// Writes `bytes` to standard output as they are, with no line end widened: for the
// texts meant for scripts and terminals (JSON Lines, help), not for the register
// report. Fails as console_print does.
void console_write(std::string_view bytes);

// The errno of the first failed write to standard output since start, or 0.
int console_failure();

// Whether a reader that has gone away ends the process quietly, by SIGPIPE, as filters
// do (set by the forms for scripts); otherwise it is a write error like any other.
// Returns the previous setting. It ends quietly only where the process was started with
// SIGPIPE at its default and unblocked (console_allow_death_by_sigpipe): a caller that
// ignores or blocks it gets the write error and its status, as cat gives it.
bool console_quiet_broken_pipe(bool quiet);

// Set once at start: whether SIGPIPE was at its default disposition and unblocked.
void console_allow_death_by_sigpipe(bool allowed);

// Writes `text` and a line feed to standard error, ignoring any failure there.
void console_diagnose(std::string_view text);

// Reads up to `capacity` bytes of standard input into `buffer`: the count, 0 at its end,
// or -1 with errno set. A read that would block (standard input left non-blocking by
// the parent) waits for data, however long, and an interrupted one is tried again, so
// only a real failure ends the input.
long console_read(char* buffer, std::size_t capacity);

// The same on any descriptor, for tests that interrupt it.
long console_read_from(int fd, char* buffer, std::size_t capacity);

// Reads the whole of standard input into `input`; false when it could not be read.
bool console_read_all(std::string& input);

// Sends standard-output text to `sink` instead of file descriptor 1 (nullptr restores
// it) and returns the sink it replaces, so that captures can nest. For running the
// program in-process: the page and the tests.
std::string* console_capture(std::string* sink);

// The same for standard error: each diagnosed line, with its line feed, goes to `sink`.
std::string* console_capture_diagnostics(std::string* sink);

// Back to the state at start: text to file descriptors 1 and 2, no failure remembered,
// broken pipes reported. For tests that run the program more than once in one process.
void console_reset();
