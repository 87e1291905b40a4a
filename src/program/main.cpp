#include <csignal>

#include "program/command_line.h"
#include "program/console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader that has gone away must show up as a write error (EPIPE), which the output
  // layer reports or, for the forms for scripts, ends the process by SIGPIPE after all:
  // but only where SIGPIPE would have ended it anyway. A caller that ignores it (a
  // daemon, a subprocess that inherits SIG_IGN) asks for the write error instead; one
  // that blocks it gets the same, as the raised signal only waits and the run goes on
  // to report the error.
  console_allow_death_by_sigpipe(std::signal(SIGPIPE, SIG_IGN) == SIG_DFL);
#endif
#ifdef SIGXFSZ
  // Likewise a file-size limit (ulimit -f): a write error with its message and status,
  // not a silent death with the output cut inside a line.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef _WIN32
  // Text mode would turn each CR LF of the report into CR CR LF, and would end the
  // frequencies read by --json at a Ctrl-Z.
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
#endif
  return run_command_line(argc, argv);
}
