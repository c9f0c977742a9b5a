// SPDX-License-Identifier: MIT
// vornship: the run gathers what it prints and where, and gives the exit
// code; main only sets the process up, prints and ends. The banner comes
// last, after the usage text, a failure message, or alone; --help and
// --version print their text without it, and --quiet leaves it out.
// Standard output that refuses the text (closed, full, a pipe nobody reads)
// changes nothing: the exit code stays that of the transfer. Only the text
// that --help or --version asked for fails the run when it cannot be written.
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <string>
#include <vector>

#include "core/dos_names.h"
#include "core/host_files.h"
#include "transfer/transfer.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The arguments are names in the locale's encoding, and the character type
  // is all of the locale that the run uses: the texts are fixed and no number
  // is formatted. Loading it costs more than the rest of a run, and names in
  // plain ASCII read the same in every locale, so it is loaded only for a
  // name that is not.
  if (!std::all_of(arguments.begin(), arguments.end(),
                   [](const std::string& argument) { return vorn::IsAscii(argument); }))
    std::setlocale(LC_CTYPE, "");
  // A pipe without a reader fails the write instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit fails the write (EFBIG) instead of ending the process,
  // so that the run reports it and leaves no temporary file.
  std::signal(SIGXFSZ, SIG_IGN);
  const vorn::ProgramResult result = vorn::RunVornship(arguments);
  vorn::WriteAll(STDERR_FILENO, result.warnings);
  const bool written = vorn::WriteAll(result.fd, result.text);
  if (result.textIsTheResult && !written) return static_cast<int>(vorn::TransferExitCode::Usage);
  return static_cast<int>(result.exitCode);
}
