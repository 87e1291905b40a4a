// Starts the built pllcfg executable as a separate process, with the standard input,
// output and error the test chooses, and collects the exact bytes it writes and the
// status it exits with.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "program_command.h"

enum class stdout_to { pipe, dev_full, closed, gone_reader };

struct program_result {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when a signal ended the process
  int signal = 0;
};

// In a forked child: becomes the program with `args`, or exits with 127.
[[noreturn]] inline void exec_pllcfg(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const char* word : PROGRAM_COMMAND) argv.push_back(const_cast<char*>(word));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

inline std::string read_all(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// Runs the program with `args`; `input` is its standard input (written before the
// program is read from, so keep it below a pipe's capacity).
inline program_result run_pllcfg(const std::vector<std::string>& args,
                                 stdout_to where = stdout_to::pipe, const std::string& input = "") {
  int out[2], err[2], in[2];
  if (pipe(out) != 0 || pipe(err) != 0 || pipe(in) != 0) return {};
  if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return {};
  close(in[1]);
  if (where == stdout_to::gone_reader) close(out[0]);
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);  // the program must guard itself
    dup2(in[0], STDIN_FILENO);
    dup2(err[1], STDERR_FILENO);
    switch (where) {
      case stdout_to::pipe:
      case stdout_to::gone_reader:
        dup2(out[1], STDOUT_FILENO);
        break;
      case stdout_to::dev_full:
        dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
        break;
      case stdout_to::closed:
        close(STDOUT_FILENO);
        break;
    }
    exec_pllcfg(args);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  program_result result;
  if (where != stdout_to::gone_reader) result.out = read_all(out[0]);
  result.err = read_all(err[0]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
  return result;
}

// The program started with the descriptors the test sets up, for tests that talk to it
// while it runs: `in`, `out` and `err` become its standard input, output and error (-1:
// closed), and `setup` runs in the child before exec (limits, flags).
template <typename Setup>
pid_t start_pllcfg(const std::vector<std::string>& args, int in, int out, int err, Setup setup) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  std::signal(SIGPIPE, SIG_DFL);
  const int fds[3] = {in, out, err};
  // Above the three standard descriptors first, so that no dup2 overwrites another's source.
  int high[3];
  for (int k = 0; k < 3; ++k) high[k] = fds[k] < 0 ? -1 : fcntl(fds[k], F_DUPFD, 10);
  for (int k = 0; k < 3; ++k) {
    if (high[k] < 0) {
      close(k);
    } else {
      dup2(high[k], k);
    }
  }
  // Nothing else: a write end of its own standard input kept open here would hold
  // back the end of that input for ever.
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  setup();
  exec_pllcfg(args);
}

// Waits up to `seconds` for `pid`; kills it and reports a timeout (status -2) past that.
inline program_result wait_for(pid_t pid, int seconds) {
  program_result result;
  int wait_status = 0;
  for (int tenths = 0; tenths < seconds * 10; ++tenths) {
    if (waitpid(pid, &wait_status, WNOHANG) == pid) {
      if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
      if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
      return result;
    }
    usleep(100000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &wait_status, 0);
  result.status = -2;
  return result;
}
