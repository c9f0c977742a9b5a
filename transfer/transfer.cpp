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

// One name as the program holds it (folded) and as it was typed.
struct Name {
  std::string held;
  std::string typed;
};

// ".com" goes onto both spellings when the folded one lacks it.
Name WithComExtension(Name name) {
  std::string extended =
      WithDefaultExtension(name.held, kComExtension, ExtensionRule::WhenNoComExtension);
  if (extended.size() != name.held.size()) name.typed += kComExtension;
  name.held = std::move(extended);
  return name;
}

// Where the run's words go: appended to out; toTerminal puts the bytes that
// came from a file or a file name into caret form.
struct Report {
  std::string& out;
  bool toTerminal;
};

// Appends the message of key with the file name and detail filled in, and
// gives code.
int Fail(Report& report, int code, MessageKey key, std::string_view name,
         std::string_view detail = {}) {
  if (!report.toTerminal) return FailWith(report.out, code, Text(key, name, detail));
  return FailWith(report.out, code, Text(key, CaretForm(name), CaretForm(detail)));
}

int ImageReadExitCode(ImageReadResult result) {
  switch (result) {
    case ImageReadResult::ImageLoaded:
      return kExitSuccess;
    case ImageReadResult::ImageNotFound:
      return kExitImageNotFound;
    case ImageReadResult::ImageReadError:
      return kExitImageReadError;
    case ImageReadResult::UnknownVersion:
      return kExitUnknownVersion;
    case ImageReadResult::InvalidFormat:
      return kExitInvalidFormat;
  }
  return kExitImageReadError;
}

int TableProblemExitCode(TableFileProblem problem) {
  switch (problem) {
    case TableFileProblem::NotFound:
      return kExitTableNotFound;
    case TableFileProblem::BadVersion:
      return kExitTableBadVersion;
    case TableFileProblem::IllegalTranslationDirective:
      return kExitIllegalTranslationDirective;
    case TableFileProblem::IllegalDirective:
      return kExitIllegalDirective;
    case TableFileProblem::MultipleDescriptions:
      break;  // the handler never stops on it
  }
  return kExitIllegalDirective;
}

// Bad lines stop the read, so the first bad line decides the exit code; a
// second description silently replaces the first.
ProblemAnswer TransferProblemHandler(TableFileProblem problem, std::string_view /*excerpt*/) {
  return problem == TableFileProblem::MultipleDescriptions ? ProblemAnswer::GoOn
                                                           : ProblemAnswer::Stop;
}

// Reads the COM source held as held (typed as typed); on failure appends its
// message, which names the source as held, and gives the exit code.
int ReadComSource(const std::string& held, const std::string& typed, FilterImage& image,
                  ImageContents& contents, Report& report) {
  std::string found;
  const ImageReadResult result =
      ReadFilterImage(PreferTypedName(typed, held), image, contents, &found);
  if (result == ImageReadResult::ImageLoaded) return kExitSuccess;
  return Fail(report, ImageReadExitCode(result), result, held, found);
}

// The flavour image, and the contents as it holds them: its description
// field (length characters) and its table.
int ReadFlavour(const TransferRequest& request, FilterImage& image, ImageContents& contents,
                Report& report) {
  if (int code = ReadComSource(request.flavourName, request.flavourTyped, image, contents, report);
      code != kExitSuccess)
    return code;
  contents.description = FitText(contents.description, image.descriptionLength);
  return kExitSuccess;
}

// The table and description of a table file or a second COM image, in place
// of the flavour's; the description fitted to the flavour's field.
int TakeContents(const TransferRequest& request, std::uint8_t length, ImageContents& contents,
                 Report& report) {
  if (request.transferType == TransferType::TableToCom) {
    const std::string name = PreferTypedName(request.contentTyped, request.contentName);
    const TableFileRead read = ReadTableFile(name, length, TransferProblemHandler);
    if (!read.contents) {
      return Fail(report, TableProblemExitCode(read.problem), read.problem, request.contentName,
                  read.excerpt);
    }
    // Entries the file does not name map to themselves, whatever the image held.
    contents.table = read.contents->table;
    if (read.contents->hasDescription)
      contents.description = FitText(read.contents->description, length);
  } else if (request.transferType == TransferType::ComContentsToCom) {
    FilterImage contentImage;
    ImageContents contentContents;
    if (int code = ReadComSource(request.contentName, request.contentTyped, contentImage,
                                 contentContents, report);
        code != kExitSuccess)
      return code;
    contents.table = contentContents.table;
    contents.description = FitText(contentContents.description, length);
  }
  return kExitSuccess;
}

int WriteTableResult(const OutputTarget& output, const ImageContents& contents, std::uint8_t length,
                     Report& report) {
  const TableWriteResult result =
      WriteTableFile(output.fileName, contents.table, contents.description, length);
  if (result == TableWriteResult::Written) return kExitSuccess;
  return Fail(report, kExitTableWriteFailed, result, output.heldName);
}

// The message names the output as the program holds it: folded, and for a
// pipe or device without the ".com" that its name did not need.
int WriteComResult(const TransferRequest& request, const OutputTarget& output, FilterImage& image,
                   ImageContents& contents, Report& report) {
  // The name is the locale's text; the image holds code page 437.
  contents.internalName = InternalNameFromPath(CodePage437Name(request.outputName));
  switch (WriteFilterImage(image, contents, output.fileName)) {
    case ImageWriteResult::ImageWritten:
      return kExitSuccess;
    case ImageWriteResult::ImageCannotOpen:
      return Fail(report, kExitImageCannotOpen, ImageWriteResult::ImageCannotOpen, output.heldName);
    case ImageWriteResult::ImageWriteError:
      break;
  }
  return Fail(report, kExitImageWriteError, ImageWriteResult::ImageWriteError, output.heldName);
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
  std::array<Name, 3> slots;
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
    Name name{FoldArgument(argument), argument};
    if (IsInversionSwitch(name.held)) {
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

  request.flavourName = std::move(slots[0].held);
  request.flavourTyped = std::move(slots[0].typed);
  Name output;
  if (filled == 2) {
    output = std::move(slots[1]);
    request.transferType =
        ContainsComExtension(output.held) ? TransferType::ComToCom : TransferType::ComToTable;
  } else {
    request.contentName = std::move(slots[1].held);
    request.contentTyped = std::move(slots[1].typed);
    request.outputExtended = !ContainsComExtension(slots[2].held);
    output = WithComExtension(std::move(slots[2]));
    request.transferType = ContainsComExtension(request.contentName)
                               ? TransferType::ComContentsToCom
                               : TransferType::TableToCom;
  }
  request.outputName = std::move(output.held);
  request.outputTyped = std::move(output.typed);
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
  target.fileName = PreferTypedName(request.outputTyped, request.outputName);
  target.heldName = request.outputName;
  // A COM image can go down a pipe or to a device as well: the name as given,
  // before ".com" was appended, names it.
  if (request.transferType != TransferType::ComToTable && request.outputExtended) {
    const std::size_t given = request.outputName.size() - kComExtension.size();
    const std::string typed = request.outputTyped.substr(0, given);
    const std::string held = request.outputName.substr(0, given);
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

int ExitWithUsage(std::string& out) {
  out += Text(Message::Usage);
  return kExitUsage;
}

int FailWith(std::string& out, int code, std::string_view message) {
  out += message;
  out += '\n';
  return code;
}

void PrintExitBanner(std::string& out) { out += Text(Message::Banner); }

int RunTransfer(const TransferRequest& request, const OutputTarget& output, bool toTerminal,
                std::string& out, bool* descriptionCut) {
  Report report{out, toTerminal};
  // Every source is read and closed here, before the output is created, so a
  // bad source never touches the output and the output may name a source.
  FilterImage image;
  ImageContents contents;
  if (int code = ReadFlavour(request, image, contents, report); code != kExitSuccess) return code;
  const std::uint8_t length = image.descriptionLength;
  if (int code = TakeContents(request, length, contents, report); code != kExitSuccess) return code;
  if (request.invert) {
    InvertTable(contents.table);
    MarkInverted(contents.description, length);
  }
  if (request.transferType == TransferType::ComToTable) {
    const int code = WriteTableResult(output, contents, length, report);
    if (descriptionCut != nullptr)
      *descriptionCut = code == kExitSuccess && DescriptionCutWhenRead(contents.description);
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
  bool descriptionCut = false;
  result.exitCode =
      RunTransfer(*line.request, output, ::isatty(result.fd) == 1, result.text, &descriptionCut);
  // The table file is written as the format has it; the user learns what
  // it will not give back.
  if (descriptionCut && !line.quiet) {
    const bool toTerminal = ::isatty(STDERR_FILENO) == 1;
    result.warnings =
        Text(Message::DescriptionCut, toTerminal ? CaretForm(output.heldName) : output.heldName);
  }
  if (!line.quiet) PrintExitBanner(result.text);
  return result;
}

}  // namespace vorn
