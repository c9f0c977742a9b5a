// SPDX-License-Identifier: MIT
// vornship: the run prints into a buffer and gives the exit code; the banner
// always comes last, after the usage text, a failure message, or alone;
// only --help and --version print their text without it. All of it goes to
// standard output, except where the run's own output is standard output.
// Standard output that refuses the text (closed, full, a pipe nobody reads)
// changes nothing: the exit code stays that of the transfer.
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <string>
#include <vector>

#include "core/host_files.h"
#include "transfer/messages.h"
#include "transfer/transfer.h"

namespace {

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The arguments are names in the locale's encoding, and the character type
  // is all of the locale that the run uses: the texts are fixed and no number
  // is formatted. Loading it costs more than the rest of a run, and names in
  // plain ASCII read the same in every locale, so it is loaded only for a
  // name that is not.
  if (!std::all_of(arguments.begin(), arguments.end(), IsAscii)) std::setlocale(LC_CTYPE, "");
  // A pipe without a reader fails the write instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit fails the write (EFBIG) instead of ending the process,
  // so that the run reports it and leaves no temporary file.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string out;
  out.reserve(2048);
  // --help and --version print their text alone, without the banner.
  if (const vorn::InformationOption option = vorn::FindInformationOption(arguments);
      option != vorn::InformationOption::None) {
    out = vorn::transfer::Text(option == vorn::InformationOption::Help
                                   ? vorn::transfer::Message::Help
                                   : vorn::transfer::Message::Version);
    return vorn::WriteAll(STDOUT_FILENO, out) ? 0 : 1;
  }
  // A table file or image sent to standard output itself leaves that
  // stream to the data: the messages and the banner go to standard error.
  const int texts =
      vorn::WritesToDescriptor(arguments, STDOUT_FILENO) ? STDERR_FILENO : STDOUT_FILENO;
  const int code = vorn::RunTransfer(arguments, out);
  vorn::PrintExitBanner(out);
  vorn::WriteAll(texts, out);
  return code;
}
