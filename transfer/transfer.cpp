// SPDX-License-Identifier: MIT
// The transfer run: command line, sources, inversion, output, and the exit
// code of every way it can end. The core reads and writes the files and
// messages.cpp holds the words; this layer only decides what to read, what to
// combine and which text to print.
#include "transfer/transfer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "core/dos_names.h"
#include "core/filter_image.h"
#include "core/host_files.h"
#include "core/table.h"
#include "core/table_file.h"
#include "transfer/messages.h"

namespace vorn {

namespace {

using transfer::Message;
using transfer::MessageKey;
using transfer::Text;

constexpr std::string_view kComExtension = ".com";

bool IsInversionSwitch(std::string_view folded) {
  return folded.size() == 2 && (folded[0] == '/' || folded[0] == '-') && folded[1] == 'i';
}

bool IsQuietOption(std::string_view argument) { return argument == "--quiet" || argument == "-q"; }

// ".com" goes onto both spellings when the folded one lacks it.
FileName WithComExtension(FileName name) {
  std::string extended =
      WithDefaultExtension(name.folded, kComExtension, ExtensionRule::WhenNoComExtension);
  if (extended.size() != name.folded.size()) name.bytes += kComExtension;
  name.folded = std::move(extended);
  return name;
}

// Where the run's words go: appended to out, the bytes that came from a file
// or a file name as controlBytes says.
struct Report {
  std::string& out;
  ControlBytes controlBytes;
};

// Appends the message of key with the file name and detail filled in, and
// gives code.
TransferExitCode Fail(Report& report, TransferExitCode code, MessageKey key, std::string_view name,
                      std::string_view detail = {}) {
  if (report.controlBytes == ControlBytes::AsTheyAre)
    return FailWith(report.out, code, Text(key, name, detail));
  return FailWith(report.out, code, Text(key, CaretForm(name), CaretForm(detail)));
}

TransferExitCode ImageReadExitCode(ImageReadResult result) {
  switch (result) {
    case ImageReadResult::ImageLoaded:
      return TransferExitCode::Success;
    case ImageReadResult::ImageNotFound:
      return TransferExitCode::ImageNotFound;
    case ImageReadResult::ImageReadError:
      return TransferExitCode::ImageReadError;
    case ImageReadResult::UnknownVersion:
      return TransferExitCode::UnknownVersion;
    case ImageReadResult::InvalidFormat:
      return TransferExitCode::InvalidFormat;
  }
  return TransferExitCode::ImageReadError;
}

TransferExitCode TableProblemExitCode(TableFileProblem problem) {
  switch (problem) {
    case TableFileProblem::NotFound:
    case TableFileProblem::ReadError:  // the code that scripts know for it
      return TransferExitCode::TableNotFound;
    case TableFileProblem::BadVersion:
      return TransferExitCode::TableBadVersion;
    case TableFileProblem::IllegalTranslationDirective:
      return TransferExitCode::IllegalTranslationDirective;
    case TableFileProblem::IllegalDirective:
      return TransferExitCode::IllegalDirective;
    case TableFileProblem::MultipleDescriptions:
      break;  // the handler never stops on it
  }
  return TransferExitCode::IllegalDirective;
}

// Bad lines stop the read, so the first bad line decides the exit code; a
// second description silently replaces the first.
ProblemAnswer TransferProblemHandler(TableFileProblem problem, std::string_view /*excerpt*/) {
  return problem == TableFileProblem::MultipleDescriptions ? ProblemAnswer::GoOn
                                                           : ProblemAnswer::Stop;
}

// Reads the COM source of that name; on failure appends its message, which
// names the source as the program holds it, and gives the exit code.
TransferExitCode ReadComSource(const FileName& name, FilterImage& image, ImageContents& contents,
                               Report& report) {
  std::string found;
  const ImageReadResult result = ReadFilterImage(ResolveFileName(name), image, contents, &found);
  if (result == ImageReadResult::ImageLoaded) return TransferExitCode::Success;
  return Fail(report, ImageReadExitCode(result), result, name.folded, found);
}

// The flavour image, and the contents as it holds them: its description
// field (length characters) and its table.
TransferExitCode ReadFlavour(const TransferRequest& request, FilterImage& image,
                             ImageContents& contents, Report& report) {
  if (TransferExitCode code = ReadComSource(request.flavour, image, contents, report);
      code != TransferExitCode::Success)
    return code;
  contents.description = FitText(contents.description, image.descriptionLength);
  return TransferExitCode::Success;
}

// The table and description of a table file or a second COM image, in place
// of the flavour's; the description fitted to the flavour's field.
TransferExitCode TakeContents(const TransferRequest& request, std::uint8_t length,
                              ImageContents& contents, Report& report) {
  if (request.transferType == TransferType::TableToCom) {
    const TableFileRead read =
        ReadTableFile(ResolveFileName(request.content), length, TransferProblemHandler);
    if (!read.contents) {
      return Fail(report, TableProblemExitCode(read.problem), read.problem, request.content.folded,
                  read.excerpt);
    }
    // Entries the file does not name map to themselves, whatever the image held.
    contents.table = read.contents->table;
    if (read.contents->hasDescription)
      contents.description = FitText(read.contents->description, length);
  } else if (request.transferType == TransferType::ComContentsToCom) {
    FilterImage contentImage;
    ImageContents contentContents;
    if (TransferExitCode code =
            ReadComSource(request.content, contentImage, contentContents, report);
        code != TransferExitCode::Success)
      return code;
    contents.table = contentContents.table;
    contents.description = FitText(contentContents.description, length);
  }
  return TransferExitCode::Success;
}

TransferExitCode WriteTableResult(const OutputTarget& output, const ImageContents& contents,
                                  std::uint8_t length, Report& report) {
  const TableWriteResult result =
      WriteTableFile(output.fileName, contents.table, contents.description, length);
  if (result == TableWriteResult::Written) return TransferExitCode::Success;
  return Fail(report, TransferExitCode::TableWriteFailed, result, output.heldName);
}

// The message names the output as the program holds it: folded, and for a
// pipe or device without the ".com" that its name did not need.
TransferExitCode WriteComResult(const TransferRequest& request, const OutputTarget& output,
                                FilterImage& image, ImageContents& contents, Report& report) {
  // The name is the locale's text; the image holds code page 437.
  contents.internalName = InternalNameFromPath(CodePage437Name(request.output.folded));
  switch (WriteFilterImage(image, contents, output.fileName)) {
    case ImageWriteResult::ImageWritten:
      return TransferExitCode::Success;
    case ImageWriteResult::ImageCannotOpen:
      return Fail(report, TransferExitCode::ImageCannotOpen, ImageWriteResult::ImageCannotOpen,
                  output.heldName);
    case ImageWriteResult::ImageWriteError:
      break;
  }
  return Fail(report, TransferExitCode::ImageWriteError, ImageWriteResult::ImageWriteError,
              output.heldName);
}

// Whether stat found a file that is neither regular nor a folder: a pipe, a
// device, a socket.
bool IsStream(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace

std::string FoldArgument(std::string_view argument) { return FoldName(argument); }

bool ContainsComExtension(std::string_view name) {
  return name.find(kComExtension) != std::string_view::npos;
}

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::array<FileName, 3> slots;
  std::size_t filled = 0;
  bool usageError = false;
  TransferRequest request;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "--version") {
      if (line.information == InformationOption::None)
        line.information =
            argument == "--help" ? InformationOption::Help : InformationOption::Version;
      continue;
    }
    if (IsQuietOption(argument)) {
      line.quiet = true;
      continue;
    }
    FileName name = TypedName(argument, FoldArgument(argument));
    if (IsInversionSwitch(name.folded)) {
      if (request.invert) usageError = true;
      request.invert = true;
      continue;
    }
    if (filled == slots.size()) {
      usageError = true;
      continue;
    }
    slots[filled] = filled == 0 ? WithComExtension(std::move(name)) : std::move(name);
    ++filled;
  }
  if (usageError || filled < 2) return line;

  request.flavour = std::move(slots[0]);
  if (filled == 2) {
    request.output = std::move(slots[1]);
    request.transferType = ContainsComExtension(request.output.folded) ? TransferType::ComToCom
                                                                       : TransferType::ComToTable;
  } else {
    request.content = std::move(slots[1]);
    request.outputExtended = !ContainsComExtension(slots[2].folded);
    request.output = WithComExtension(std::move(slots[2]));
    request.transferType = ContainsComExtension(request.content.folded)
                               ? TransferType::ComContentsToCom
                               : TransferType::TableToCom;
  }
  line.request = std::move(request);
  return line;
}

std::optional<TransferRequest> ParseTransferArguments(const std::vector<std::string>& arguments) {
  return ReadCommandLine(arguments).request;
}

void MarkInverted(std::string& description, std::uint8_t descriptionLength) {
  const std::size_t length = descriptionLength;
  if (length == 0) return;
  if (description.size() < length) description.resize(length, ' ');
  description[length - 1] = 'i';
  if (length >= 2) description[length - 2] = '/';
}

OutputTarget LocateOutput(const TransferRequest& request, int fd) {
  OutputTarget target;
  target.fileName = ResolveFileName(request.output);
  target.heldName = request.output.folded;
  // A COM image can go down a pipe or to a device as well: the name as given,
  // before ".com" was appended, names it.
  if (request.transferType != TransferType::ComToTable && request.outputExtended) {
    const std::size_t given = request.output.folded.size() - kComExtension.size();
    const std::string typed = request.output.bytes.substr(0, given);
    const std::string held = request.output.folded.substr(0, given);
    if (IsStream(typed)) {
      target.fileName = typed;
      target.heldName = held;
    } else if (typed != held && IsStream(held)) {
      target.fileName = held;
      target.heldName = held;
    }
  }
  // Both numbers are needed: files of one file system share its device, and
  // two file systems number their files alike.
  struct stat written {};
  struct stat open {};
  target.isDescriptor = ::stat(ResolveExistingName(target.fileName).c_str(), &written) == 0 &&
                        ::fstat(fd, &open) == 0 && written.st_dev == open.st_dev &&
                        written.st_ino == open.st_ino;
  return target;
}

TransferExitCode ExitWithUsage(std::string& out) {
  out += Text(Message::Usage);
  return TransferExitCode::Usage;
}

TransferExitCode FailWith(std::string& out, TransferExitCode code, std::string_view message) {
  out += message;
  out += '\n';
  return code;
}

void PrintExitBanner(std::string& out) { out += Text(Message::Banner); }

TransferExitCode RunTransfer(const TransferRequest& request, const OutputTarget& output,
                             ControlBytes controlBytes, std::string& out,
                             DescriptionReadBack* readBack) {
  Report report{out, controlBytes};
  // Every source is read and closed here, before the output is created, so a
  // bad source never touches the output and the output may name a source.
  FilterImage image;
  ImageContents contents;
  if (TransferExitCode code = ReadFlavour(request, image, contents, report);
      code != TransferExitCode::Success)
    return code;
  const std::uint8_t length = image.descriptionLength;
  if (TransferExitCode code = TakeContents(request, length, contents, report);
      code != TransferExitCode::Success)
    return code;
  if (request.invert) {
    InvertTable(contents.table);
    MarkInverted(contents.description, length);
  }
  if (request.transferType == TransferType::ComToTable) {
    const TransferExitCode code = WriteTableResult(output, contents, length, report);
    if (readBack != nullptr)
      *readBack = code == TransferExitCode::Success
                      ? DescriptionWhenReadBack(contents.description, length)
                      : DescriptionReadBack::Whole;
    return code;
  }
  return WriteComResult(request, output, image, contents, report);
}

ProgramResult RunVornship(const std::vector<std::string>& arguments) {
  const CommandLine line = ReadCommandLine(arguments);
  ProgramResult result;
  result.fd = STDOUT_FILENO;
  // --help and --version print their text alone, without the banner.
  if (line.information != InformationOption::None) {
    result.text =
        Text(line.information == InformationOption::Help ? Message::Help : Message::Version);
    result.textIsTheResult = true;
    return result;
  }
  // A quiet run prints only a failure, on standard error, without the banner.
  if (!line.request) {
    result.exitCode = ExitWithUsage(result.text);
    if (line.quiet) {
      result.fd = STDERR_FILENO;
    } else {
      PrintExitBanner(result.text);
    }
    return result;
  }
  // A table file or image sent to standard output itself leaves that stream
  // to the data: the messages and the banner go to standard error.
  const OutputTarget output = LocateOutput(*line.request, STDOUT_FILENO);
  if (output.isDescriptor || line.quiet) result.fd = STDERR_FILENO;
  DescriptionReadBack readBack = DescriptionReadBack::Whole;
  result.exitCode =
      RunTransfer(*line.request, output,
                  ::isatty(result.fd) == 1 ? ControlBytes::InCaretForm : ControlBytes::AsTheyAre,
                  result.text, &readBack);
  // The table file is written as the format has it; the user learns what
  // it will not give back.
  if (readBack != DescriptionReadBack::Whole && !line.quiet) {
    const bool toTerminal = ::isatty(STDERR_FILENO) == 1;
    const std::string name = toTerminal ? CaretForm(output.heldName) : output.heldName;
    result.warnings = readBack == DescriptionReadBack::CutAtSemicolon
                          ? Text(Message::DescriptionCut, name)
                          : Text(Message::DescriptionCutToLineLength, name,
                                 std::to_string(kLongestDescriptionReadBack));
  }
  if (!line.quiet) PrintExitBanner(result.text);
  return result;
}

}  // namespace vorn
