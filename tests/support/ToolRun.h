#pragma once
// Runs one of the build's tools as a child process and collects its standard
// output, its standard error and its exit status.
#include <string>

struct ToolRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

// program is the tool's path; args and environment ("NAME=value ...", placed
// before the command) reach the shell as written.
ToolRun RunTool(const std::string& program, const std::string& args, const std::string& environment = "");
