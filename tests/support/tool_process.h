// Runs the built kvzdt tool as a child process, for the tests that need what
// only a process shows: its exit status, its standard error, and whether a
// signal (on Windows an unhandled exception) ended it.
#pragma once

#include <string>
#include <vector>

namespace kvzdt::test {

struct ToolRun {
  bool started = false;
  bool timed_out = false;    // killed after the time allowed
  bool by_signal = false;    // ended by a signal or an unhandled exception
  unsigned long status = 0;  // the exit status, or the signal / exception code
  std::string error_text;    // all it wrote on standard error
};

// The tool beside the test executable.
std::string tool_path();

// Runs the tool with `arguments` in `directory`, standard input and output on
// the null device, and waits at most `seconds` for it to end.
ToolRun run_tool(const std::vector<std::string>& arguments, const std::string& directory,
                 int seconds = 20);

}  // namespace kvzdt::test
