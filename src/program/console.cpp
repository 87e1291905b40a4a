#include "program/console.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace {

// The output layer's whole state: where text goes, whether a write has failed, and
// what a reader that has gone away does.
std::string* capture_sink = nullptr;
std::string* diagnostics_sink = nullptr;
int first_failure = 0;
bool quiet_broken_pipe = false;
bool death_by_sigpipe_allowed = false;

constexpr int STDIN_FD = 0;
constexpr int STDOUT_FD = 1;
constexpr int STDERR_FD = 2;

#ifdef _WIN32
// The descriptors are in binary mode (see main), so the C runtime passes the bytes on
// unchanged. It takes an unsigned count; the program's texts are far below its limit.
long write_some(int fd, const char* data, std::size_t length) {
  return _write(fd, data, static_cast<unsigned>(length));
}
long read_some(int fd, char* data, std::size_t capacity) {
  return _read(fd, data, static_cast<unsigned>(capacity));
}
// Windows' C runtime has no non-blocking descriptors: nothing to wait for.
void wait_until_ready(int, bool) {}
#else
long write_some(int fd, const char* data, std::size_t length) {
  return static_cast<long>(::write(fd, data, length));
}
long read_some(int fd, char* data, std::size_t capacity) {
  return static_cast<long>(::read(fd, data, capacity));
}
// A descriptor a parent left non-blocking answers EAGAIN instead of waiting; poll waits
// as a blocking one would have (an error shows up in the retried call).
void wait_until_ready(int fd, bool for_reading) {
  pollfd p{fd, static_cast<short>(for_reading ? POLLIN : POLLOUT), 0};
  (void)::poll(&p, 1, -1);
}
#endif

bool is_retry(int error) { return error == EINTR || error == EAGAIN || error == EWOULDBLOCK; }

bool write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const long written = write_some(fd, data, length);
    if (written < 0) {
      if (!is_retry(errno)) return false;
      if (errno != EINTR) wait_until_ready(fd, false);
      continue;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

// A reader that went away, for a form that ends quietly then: by SIGPIPE, as if main had
// never ignored it, so that the shell sees the usual 141.
void end_by_broken_pipe() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
#endif
}

}  // namespace

void console_print(std::string_view format, std::initializer_list<pllcfg::print_arg> args) {
  char text[pllcfg::MAX_FORMATTED_LENGTH];
  char wire[2 * pllcfg::MAX_FORMATTED_LENGTH];
  const std::size_t length = pllcfg::format_text(format, args, text);
  console_write(std::string_view(wire, pllcfg::widen_line_ends({text, length}, wire)));
}

void console_write(std::string_view bytes) {
  if (capture_sink != nullptr) {
    capture_sink->append(bytes);
    return;
  }
  // Once a line is lost, later lines would only make the output look complete.
  if (first_failure != 0) return;
  if (write_all(STDOUT_FD, bytes.data(), bytes.size())) return;
  first_failure = errno != 0 ? errno : EIO;
  if (first_failure == EPIPE && quiet_broken_pipe && death_by_sigpipe_allowed) end_by_broken_pipe();
}

int console_failure() { return first_failure; }

bool console_quiet_broken_pipe(bool quiet) {
  const bool previous = quiet_broken_pipe;
  quiet_broken_pipe = quiet;
  return previous;
}

void console_allow_death_by_sigpipe(bool allowed) { death_by_sigpipe_allowed = allowed; }

void console_diagnose(std::string_view text) {
  if (diagnostics_sink != nullptr) {
    diagnostics_sink->append(text);
    diagnostics_sink->push_back('\n');
    return;
  }
  (void)write_all(STDERR_FD, text.data(), text.size());
  (void)write_all(STDERR_FD, "\n", 1);
}

long console_read(char* buffer, std::size_t capacity) {
  return console_read_from(STDIN_FD, buffer, capacity);
}

long console_read_from(int fd, char* buffer, std::size_t capacity) {
  for (;;) {
    const long got = read_some(fd, buffer, capacity);
    if (got >= 0 || !is_retry(errno)) return got;
    if (errno != EINTR) wait_until_ready(fd, true);
  }
}

std::string* console_capture(std::string* sink) {
  std::string* replaced = capture_sink;
  capture_sink = sink;
  return replaced;
}

std::string* console_capture_diagnostics(std::string* sink) {
  std::string* replaced = diagnostics_sink;
  diagnostics_sink = sink;
  return replaced;
}

void console_reset() {
  capture_sink = nullptr;
  diagnostics_sink = nullptr;
  first_failure = 0;
  quiet_broken_pipe = false;
  death_by_sigpipe_allowed = false;
}

bool console_read_all(std::string& input) {
  char buffer[65536];
  for (;;) {
    const long got = console_read(buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    input.append(buffer, static_cast<std::size_t>(got));
  }
}
