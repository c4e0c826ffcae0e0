// Running the build's tools from tests: the command through the shell, its
// output read from a pipe, its error output from a temporary file.
#include "support/ToolRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "support/TempFolder.h"

ToolRun RunTool(const std::string& program, const std::string& args, const std::string& environment) {
  ToolRun run;
  char errPath[] = "/tmp/kh-tool-err-XXXXXX";
  const int fd = mkstemp(errPath);
  if (fd < 0) return run;
  close(fd);
  const std::string command = environment + " '" + program + "' " + args + " 2> '" + errPath + "'";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  run.err = ReadFileBytes(errPath);
  unlink(errPath);
  return run;
}
