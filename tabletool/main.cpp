// SPDX-License-Identifier: MIT
// vorntable: main sets the process up and ends it with the run's exit code.
// A pipe that loses its reader ends the program as it ends cat (SIGPIPE, no
// message); a file-size limit fails the write instead.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tabletool/tabletool.h"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_DFL);
  std::signal(SIGXFSZ, SIG_IGN);
  std::setlocale(LC_CTYPE, "");
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  vorn::TableToolIo io;
  io.outIsTerminal = isatty(STDOUT_FILENO) == 1;
  io.errIsTerminal = isatty(STDERR_FILENO) == 1;
  io.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const char* noColor = std::getenv("NO_COLOR");
  io.noColor = noColor != nullptr && noColor[0] != '\0';
  return vorn::RunTableTool(arguments, io);
}
