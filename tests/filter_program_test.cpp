// The --json filter against the built program under the faults a pipeline brings: a
// peer that talks line by line, a reader that leaves early, standard input that is
// non-blocking, closed or a directory, a narrow pipe, a full disk and a file-size limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "program/json_lines.h"
#include "program_runner.h"

namespace {

constexpr int TIME_LIMIT_S = 20;  // far past any answer; a hang shows up as status -2

const auto NO_SETUP = [] {};

// Writing to a program that has ended must fail the test, not kill the test binary.
class FilterProgram : public testing::Test {
 protected:
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
  void TearDown() override { std::signal(SIGPIPE, SIG_DFL); }
};

// One line of the program's standard output within `seconds`, or "" on a timeout.
std::string read_line(int fd, int seconds) {
  std::string line;
  char c;
  while (line.empty() || line.back() != '\n') {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, seconds * 1000) <= 0 || read(fd, &c, 1) != 1) return "";
    line += c;
  }
  return line;
}

// A process that writes `line` to `fd` for ever (until its reader goes away): the
// standard input `yes 8.13 |` gives.
pid_t endless_writer(int fd, const std::string& line) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  std::signal(SIGPIPE, SIG_DFL);
  // Only its own end: the test's other descriptors held here would keep pipes open.
  for (int other = 3; other < 1024; ++other) {
    if (other != fd) close(other);
  }
  std::string block;
  while (block.size() < 4096) block += line;
  for (;;) {
    if (write(fd, block.data(), block.size()) < 0) _exit(0);
  }
}

TEST_F(FilterProgram, AnswersEachLineBeforeReadingTheNext) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = start_pllcfg({"--json"}, in[0], out[1], 2, NO_SETUP);
  close(in[0]);
  close(out[1]);
  // Like a peer that sends one line and waits for its answer, with standard input open.
  for (const char* frequency : {"8.13", "808", "abc"}) {
    const std::string line = std::string(frequency) + "\n";
    ASSERT_EQ(write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    EXPECT_EQ(read_line(out[0], TIME_LIMIT_S), frequency_record(frequency).line + "\n")
        << "no answer to " << frequency << " while standard input stays open";
  }
  close(in[1]);
  const program_result r = wait_for(pid, TIME_LIMIT_S);
  close(out[0]);
  EXPECT_EQ(r.status, 2);
}

TEST_F(FilterProgram, WaitsForTheRestOfALineOnANonBlockingInput) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  // Left non-blocking, as some parents leave it: a read before the rest arrives fails
  // with EAGAIN, which must not end the input or cut the line.
  fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK);
  const pid_t pid = start_pllcfg({"--json"}, in[0], out[1], out[1], NO_SETUP);
  close(in[0]);
  close(out[1]);
  ASSERT_EQ(write(in[1], "8.13\n8.1", 8), 8);
  EXPECT_EQ(read_line(out[0], TIME_LIMIT_S), frequency_record("8.13").line + "\n");
  // However long the writer pauses mid-line, the half line "8.1" is no frequency yet.
  EXPECT_EQ(read_line(out[0], 3), "") << "a half line answered during a pause";
  ASSERT_EQ(write(in[1], "3\n", 2), 2);
  close(in[1]);
  EXPECT_EQ(read_all(out[0]), frequency_record("8.13").line + "\n");
  EXPECT_EQ(wait_for(pid, TIME_LIMIT_S).status, 0);
}

TEST_F(FilterProgram, WaitsForANonBlockingOutputToDrain) {
  // 2,000 records, far more than a pipe holds, into a pipe left non-blocking and read
  // only after a pause: a write that would block must wait, not fail.
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK);
  std::vector<std::string> args = {"--json"};
  for (int k = 0; k < 2000; ++k) args.push_back("808");
  const pid_t pid = start_pllcfg(args, -1, out[1], err[1], NO_SETUP);
  close(out[1]);
  close(err[1]);
  usleep(300000);
  const std::string all = read_all(out[0]);
  EXPECT_EQ(all.size(), 2000 * (frequency_record("808").line.size() + 1));
  EXPECT_EQ(read_all(err[0]), "");
  EXPECT_EQ(wait_for(pid, TIME_LIMIT_S).status, 0);
}

// yes 8.13 | pllcfg --json | head -1, with SIGPIPE as the caller left it: at its default
// the run ends quietly by it, as filters end; ignored (a daemon, a subprocess that
// inherits SIG_IGN) or blocked, the broken pipe is a write error, as cat reports it.
TEST_F(FilterProgram, AReaderThatLeaves) {
  static const struct {
    const char* name;
    void (*setup)();
    int signal;
    int status;
    const char* err;
  } cases[] = {
      {"SIGPIPE at its default", [] {}, SIGPIPE, -1, ""},
      {"SIGPIPE ignored", [] { std::signal(SIGPIPE, SIG_IGN); }, 0, 1,
       "pllcfg: write error: Broken pipe\n"},
      {"SIGPIPE blocked",
       [] {
         sigset_t pipe_only;
         sigemptyset(&pipe_only);
         sigaddset(&pipe_only, SIGPIPE);
         sigprocmask(SIG_BLOCK, &pipe_only, nullptr);
       },
       0, 1, "pllcfg: write error: Broken pipe\n"},
  };
  for (const auto& c : cases) {
    int in[2], out[2], err[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    const pid_t writer = endless_writer(in[1], "8.13\n");
    const pid_t pid = start_pllcfg({"--json"}, in[0], out[1], err[1], c.setup);
    close(in[0]);
    close(in[1]);
    close(out[1]);
    close(err[1]);
    EXPECT_EQ(read_line(out[0], TIME_LIMIT_S), frequency_record("8.13").line + "\n") << c.name;
    close(out[0]);
    const program_result r = wait_for(pid, TIME_LIMIT_S);
    EXPECT_EQ(r.signal, c.signal) << c.name << ": status " << r.status << " (-2: still running)";
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(read_all(err[0]), c.err) << c.name;
    wait_for(writer, TIME_LIMIT_S);
  }
}

// A record longer than one atomic pipe write (here about 20 KB, for an argument with a
// long unread tail) to a reader that takes it in small pieces: a write that the pipe
// takes only in part must be continued, never cut.
TEST_F(FilterProgram, ALongRecordArrivesWholeThroughANarrowPipe) {
  const std::string argument = "8.13" + std::string(10000, 'x');
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  fcntl(out[1], F_SETPIPE_SZ, 4096);
  fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK);
  const pid_t pid = start_pllcfg({"--json", argument}, -1, out[1], 2, NO_SETUP);
  close(out[1]);
  std::string got;
  char piece[100];
  for (ssize_t n; (n = read(out[0], piece, sizeof piece)) > 0;) {
    got.append(piece, static_cast<std::size_t>(n));
    usleep(200);
  }
  close(out[0]);
  const std::string expected = frequency_record(argument).line + "\n";
  EXPECT_GT(expected.size(), 16384u);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
  EXPECT_EQ(wait_for(pid, TIME_LIMIT_S).status, 0);
}

TEST_F(FilterProgram, AFullDiskStopsAnEndlessInputAtOnce) {
  // yes 8.13 | pllcfg --json > /dev/full
  int in[2], err[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(err), 0);
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const pid_t writer = endless_writer(in[1], "8.13\n");
  const pid_t pid = start_pllcfg({"--json"}, in[0], full, err[1], NO_SETUP);
  close(in[0]);
  close(in[1]);
  close(full);
  close(err[1]);
  const program_result r = wait_for(pid, TIME_LIMIT_S);
  EXPECT_EQ(r.status, 1) << "(-2: still running after a failed write)";
  EXPECT_EQ(read_all(err[0]), "pllcfg: write error: No space left on device\n");
  wait_for(writer, TIME_LIMIT_S);
}

TEST_F(FilterProgram, AFileSizeLimitIsAWriteError) {
  // ulimit -f 1; pllcfg --json 1 2 ... 40 > file: 40 records need more than 1 KiB.
  char path[] = "/tmp/pllcfg-limit-XXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  std::vector<std::string> args = {"--json"};
  for (int k = 1; k <= 40; ++k) args.push_back(std::to_string(k));
  const pid_t pid = start_pllcfg(args, -1, file, err[1], [] {
    const rlimit one_kib{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &one_kib);
  });
  close(file);
  close(err[1]);
  const program_result r = wait_for(pid, TIME_LIMIT_S);
  unlink(path);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_all(err[0]), "pllcfg: write error: File too large\n");
}

TEST_F(FilterProgram, UnreadableStandardInput) {
  const int directory = open("/", O_RDONLY);
  ASSERT_GE(directory, 0);
  static const struct {
    const char* name;
    int in;
    const char* reason;
  } cases[] = {
      {"closed", -1, "Bad file descriptor"},
      {"a directory", directory, "Is a directory"},
  };
  for (const auto& c : cases) {
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = start_pllcfg({"--json"}, c.in, out[1], err[1], NO_SETUP);
    close(out[1]);
    close(err[1]);
    EXPECT_EQ(read_all(out[0]), "") << c.name;
    EXPECT_EQ(read_all(err[0]), std::string("pllcfg: read error: ") + c.reason + "\n") << c.name;
    EXPECT_EQ(wait_for(pid, TIME_LIMIT_S).status, 1) << c.name;
  }
  close(directory);
}

}  // namespace
