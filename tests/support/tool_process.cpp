/*
 * Starts the tool with its standard streams redirected, waits for it with a time limit, and turns
 * its end into a ToolRun. The Windows and POSIX versions take the same steps: open the streams,
 * start the child, wait or kill, decode the status, then read and remove the error file. A child
 * that did not start leaves status at 0, so callers must look at started first.
 */
#include "tests/support/tool_process.h"

#include <cstdio>

#include "host/file_text.h"
#include "host/module_loader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

namespace kvzdt::test {
namespace {

// Standard error goes to a file beside the test executable, read back once
// the tool has ended.
std::string error_file_path() {
#if defined(_WIN32)
  const unsigned long process = GetCurrentProcessId();
#else
  const unsigned long process = static_cast<unsigned long>(getpid());
#endif
  // The process id keeps test processes that run side by side apart; runs within one process share
  // the name and must follow one another.
  return host::executable_directory() + "/tool-process-" + std::to_string(process) + ".err";
}

#if defined(_WIN32)
// One argument as the C runtime's parser reads it back.
std::string quoted(const std::string& argument) {
  // An empty argument needs the quotes too, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string text = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote, so they are held back until the next character
    // is known. Two before a quote become five, two pairs and one that escapes the quote; two
    // before a letter stay two.
    text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    text += c;
  }
  // Doubled here because the closing quote follows and would otherwise be escaped.
  text.append(2 * backslashes, '\\');
  return text + "\"";
}
#endif

}  // namespace

std::string tool_path() {
#if defined(_WIN32)
  return host::executable_directory() + "\\kvzdt.exe";
#else
  return host::executable_directory() + "/kvzdt";
#endif
}

#if defined(_WIN32)
ToolRun run_tool(const std::vector<std::string>& arguments, const std::string& directory,
                 int seconds) {
  ToolRun run;
  const std::string error_path = error_file_path();
  // The handles must be inheritable, or the child could not use them as its standard streams.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE error = CreateFileA(error_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE null = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &inherited, OPEN_EXISTING, 0, nullptr);
  std::string command = quoted(tool_path());
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null;
  startup.hStdOutput = null;
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  run.started = CreateProcessA(tool_path().c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                               directory.c_str(), &startup, &process);
  // The child has its own copies by now; an open handle here would get in the way of removing the
  // file below.
  CloseHandle(error);
  CloseHandle(null);
  if (run.started) {
    if (WaitForSingleObject(process.hProcess, seconds * 1000) != WAIT_OBJECT_0) {
      run.timed_out = true;
      TerminateProcess(process.hProcess, 1);
      // Termination is asynchronous, so this second wait makes sure the process has ended before
      // its exit code is read.
      WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    run.status = code;
    // An unhandled exception ends a process with the exception's code.
    run.by_signal = !run.timed_out && code >= 0x80000000u;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  std::string reason;
  host::read_file_text(error_path, &run.error_text, &reason);
  std::remove(error_path.c_str());
  return run;
}
#else
ToolRun run_tool(const std::vector<std::string>& arguments, const std::string& directory,
                 int seconds) {
  ToolRun run;
  const std::string error_path = error_file_path();
  const std::string tool = tool_path();
  std::vector<char*> argv{const_cast<char*>(tool.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // posix_spawn finds the end of the arguments by this null; the other pointers borrow from tool
  // and arguments, which outlive the call.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // File actions run in the order added, so the streams are opened before the directory changes.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t child = -1;
  run.started = posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (run.started) {
    int status = 0;
    const timespec pause{0, 5 * 1000 * 1000};
    // waitpid gives 0 while the child still runs. The limit counts pauses of 5 ms, not clock time:
    // 20 seconds are 4000 pauses, and the real wait can be somewhat longer.
    for (long waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
      if (waited * 5 >= seconds * 1000L) {
        run.timed_out = true;
        kill(child, SIGKILL);
        // Collects the killed child, which would otherwise remain as a zombie.
        waitpid(child, &status, 0);
        break;
      }
      nanosleep(&pause, nullptr);
    }
    // After a timeout status holds SIGKILL's number, but by_signal stays false, so that it marks
    // only signals this function did not send.
    run.by_signal = !run.timed_out && WIFSIGNALED(status);
    run.status = WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status);
  }
  std::string reason;
  host::read_file_text(error_path, &run.error_text, &reason);
  std::remove(error_path.c_str());
  return run;
}
#endif

}  // namespace kvzdt::test
