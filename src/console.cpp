#include "console.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

#include "decimal_format.h"

namespace {

// The output layer's whole state: where text goes, whether a write has failed, and
// what a reader that has gone away does.
std::string* capture_sink = nullptr;
std::string* diagnostics_sink = nullptr;
int first_failure = 0;
bool quiet_broken_pipe = false;

constexpr int DEFAULT_DECIMALS = 6;  // what a bare %lf prints

struct conversion {
  int width = 0;
  int decimals = DEFAULT_DECIMALS;
  bool is_integer = false;
};

// Reads "[width][.decimals]l(f|d)" from the text just past a '%'. Returns its length,
// or 0 when it is not one of the three conversions the program uses.
std::size_t parse_conversion(std::string_view text, conversion& c) {
  std::size_t i = 0;
  auto read_number = [&](int& target) {
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < MAX_WIDTH)
      value = value * 10 + (text[i++] - '0');
    target = value;
  };
  read_number(c.width);
  if (i < text.size() && text[i] == '.') {
    ++i;
    read_number(c.decimals);
  }
  if (i + 2 > text.size() || text[i] != 'l') return 0;
  if (text[i + 1] == 'f') return i + 2;
  if (text[i + 1] == 'd') {
    c.is_integer = true;
    return i + 2;
  }
  return 0;
}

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

// A reader that went away, for a form that ends quietly then: by SIGPIPE, as if it had
// never been ignored, so that the shell sees the usual 141. Without SIGPIPE (or with it
// blocked) the process goes on to exit with the write error's status, saying nothing.
void end_by_broken_pipe() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
#endif
}

}  // namespace

std::size_t format_text(std::string_view format, std::initializer_list<print_arg> args, char* out) {
  std::size_t length = 0;
  const print_arg* next = args.begin();
  // Room for the longest number keeps every append in bounds.
  const std::size_t limit = MAX_FORMATTED_LENGTH - FIXED_TEXT_CAPACITY;
  for (std::size_t i = 0; i < format.size() && length < limit; ++i) {
    conversion c;
    std::size_t used = format[i] == '%' ? parse_conversion(format.substr(i + 1), c) : 0;
    if (used == 0) {
      out[length++] = format[i];
      continue;
    }
    i += used;
    if (next == args.end() || next->is_integer != c.is_integer) continue;
    length += c.is_integer ? format_integer(next->integer, out + length)
                           : format_fixed(next->real, c.decimals, c.width, out + length);
    ++next;
  }
  return length;
}

void console_print(std::string_view format, std::initializer_list<print_arg> args) {
  char text[MAX_FORMATTED_LENGTH];
  const std::size_t length = format_text(format, args, text);
  char wire[2 * MAX_FORMATTED_LENGTH];
  std::size_t wire_length = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == '\n') wire[wire_length++] = '\r';
    wire[wire_length++] = text[i];
  }
  console_write(std::string_view(wire, wire_length));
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
  if (first_failure == EPIPE && quiet_broken_pipe) end_by_broken_pipe();
}

int console_failure() { return first_failure; }

bool console_quiet_broken_pipe(bool quiet) {
  const bool previous = quiet_broken_pipe;
  quiet_broken_pipe = quiet;
  return previous;
}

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
  for (;;) {
    const long got = read_some(STDIN_FD, buffer, capacity);
    if (got >= 0 || !is_retry(errno)) return got;
    if (errno != EINTR) wait_until_ready(STDIN_FD, true);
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
}
