// vornship: the run prints into a buffer and gives the exit code; the banner
// always comes last, after the usage text, a failure message, or alone.
#include <unistd.h>

#include <string>
#include <vector>

#include "transfer/transfer.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string out;
  out.reserve(2048);
  const int code = vorn::RunTransfer(arguments, out);
  vorn::PrintExitBanner(out);
  vorn::WriteAll(STDOUT_FILENO, out);
  return code;
}
