// SPDX-License-Identifier: MIT
// The transfer run: command line, sources, inversion, output, and the exit
// code of every way it can end. The core reads and writes the files and
// messages.cpp holds the words; this layer only decides what to read, what to
// combine and which text to print.
#include "transfer/transfer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "core/dos_names.h"
#include "core/filter_image.h"
#include "core/table.h"
#include "core/table_file.h"
#include "transfer/messages.h"

namespace vorn {

namespace {

using transfer::Message;
using transfer::Text;

constexpr std::string_view kComExtension = ".com";

bool IsInversionSwitch(std::string_view folded) {
  return folded.size() == 2 && (folded[0] == '/' || folded[0] == '-') && folded[1] == 'i';
}

std::string WithComExtension(std::string name) {
  if (!ContainsComExtension(name)) name += kComExtension;
  return name;
}

// The file the run writes. A COM image can go down a pipe or to a device as
// well: when the name as given, before ".com" was appended, is an existing
// file that is not a regular one (/dev/stdout, /dev/fd/N, a FIFO), that file
// is the output.
std::string OutputFileName(const TransferRequest& request) {
  if (request.transferType == TransferType::ComToTable || !request.outputExtended)
    return request.outputName;
  const std::string given =
      request.outputName.substr(0, request.outputName.size() - kComExtension.size());
  struct stat st {};
  if (::stat(given.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return given;
  return request.outputName;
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

// Reads a COM source; on failure appends its message and gives the exit code.
int ReadComSource(const std::string& name, FilterImage& image, ImageContents& contents,
                  std::string& out) {
  std::string found;
  const ImageReadResult result = ReadFilterImage(name, image, contents, &found);
  if (result == ImageReadResult::ImageLoaded) return kExitSuccess;
  return FailWith(out, ImageReadExitCode(result), Text(result, name, found));
}

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += '\n';
}

}  // namespace

std::string FoldArgument(std::string_view argument) { return FoldName(argument); }

bool ContainsComExtension(std::string_view name) {
  return name.find(kComExtension) != std::string_view::npos;
}

std::optional<TransferRequest> ParseTransferArguments(const std::vector<std::string>& arguments) {
  std::array<std::string, 3> slots;
  std::size_t filled = 0;
  TransferRequest request;
  for (const std::string& argument : arguments) {
    std::string folded = FoldArgument(argument);
    if (IsInversionSwitch(folded)) {
      if (request.invert) return std::nullopt;
      request.invert = true;
      continue;
    }
    if (filled == slots.size()) return std::nullopt;
    slots[filled] = filled == 0 ? WithComExtension(std::move(folded)) : std::move(folded);
    ++filled;
  }
  if (filled < 2) return std::nullopt;

  request.flavourName = std::move(slots[0]);
  if (filled == 2) {
    request.outputName = std::move(slots[1]);
    request.transferType = ContainsComExtension(request.outputName) ? TransferType::ComToCom
                                                                    : TransferType::ComToTable;
  } else {
    request.contentName = std::move(slots[1]);
    request.outputExtended = !ContainsComExtension(slots[2]);
    request.outputName = WithComExtension(std::move(slots[2]));
    request.transferType = ContainsComExtension(request.contentName)
                               ? TransferType::ComContentsToCom
                               : TransferType::TableToCom;
  }
  return request;
}

std::string FitDescription(std::string_view text, std::size_t length) {
  std::string fitted(text.substr(0, length));
  fitted.resize(length, ' ');
  return fitted;
}

void MarkInverted(std::string& description, std::uint8_t descriptionLength) {
  const std::size_t length = descriptionLength;
  if (length == 0) return;
  if (description.size() < length) description.resize(length, ' ');
  description[length - 1] = 'i';
  if (length >= 2) description[length - 2] = '/';
}

bool WritesToDescriptor(const std::vector<std::string>& arguments, int fd) {
  const std::optional<TransferRequest> request = ParseTransferArguments(arguments);
  if (!request) return false;
  const std::string output = OutputFileName(*request);
  struct stat target {};
  struct stat open {};
  return ::stat(output.c_str(), &target) == 0 && ::fstat(fd, &open) == 0 &&
         target.st_dev == open.st_dev && target.st_ino == open.st_ino;
}

int ExitWithUsage(std::string& out) {
  out += Text(Message::Usage);
  return kExitUsage;
}

InformationOption FindInformationOption(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help") return InformationOption::Help;
    if (argument == "--version") return InformationOption::Version;
  }
  return InformationOption::None;
}

int FailWith(std::string& out, int code, std::string_view message) {
  AppendLine(out, message);
  return code;
}

void PrintExitBanner(std::string& out) { out += Text(Message::Banner); }

int RunTransfer(const std::vector<std::string>& arguments, std::string& out) {
  const std::optional<TransferRequest> parsed = ParseTransferArguments(arguments);
  if (!parsed) return ExitWithUsage(out);
  const TransferRequest& request = *parsed;

  // Every source is read and closed here, before the output is created, so a
  // bad source never touches the output and the output may name a source.
  FilterImage image;
  ImageContents contents;
  if (int code = ReadComSource(request.flavourName, image, contents, out); code != kExitSuccess)
    return code;
  const std::uint8_t length = image.descriptionLength;
  contents.description = FitDescription(contents.description, length);

  if (request.transferType == TransferType::TableToCom) {
    const TableFileRead read = ReadTableFile(request.contentName, length, TransferProblemHandler);
    if (!read.contents) {
      return FailWith(out, TableProblemExitCode(read.problem),
                      Text(read.problem, request.contentName, read.excerpt));
    }
    // Entries the file does not name map to themselves, whatever the image held.
    contents.table = read.contents->table;
    if (read.contents->hasDescription)
      contents.description = FitDescription(read.contents->description, length);
  } else if (request.transferType == TransferType::ComContentsToCom) {
    FilterImage contentImage;
    ImageContents contentContents;
    if (int code = ReadComSource(request.contentName, contentImage, contentContents, out);
        code != kExitSuccess)
      return code;
    contents.table = contentContents.table;
    contents.description = FitDescription(contentContents.description, length);
  }

  if (request.invert) {
    InvertTable(contents.table);
    MarkInverted(contents.description, length);
  }

  if (request.transferType == TransferType::ComToTable) {
    const TableWriteResult result =
        WriteTableFile(request.outputName, contents.table, contents.description, length);
    if (result != TableWriteResult::Written) {
      return FailWith(out, kExitTableWriteFailed, Text(result, request.outputName));
    }
    return kExitSuccess;
  }

  // The name is the locale's text; the image holds code page 437.
  const std::string output = OutputFileName(request);
  contents.internalName = InternalNameFromPath(CodePage437Name(request.outputName));
  const ImageWriteResult result = WriteFilterImage(image, contents, output);
  switch (result) {
    case ImageWriteResult::ImageWritten:
      return kExitSuccess;
    case ImageWriteResult::ImageCannotOpen:
      return FailWith(out, kExitImageCannotOpen, Text(result, output));
    case ImageWriteResult::ImageWriteError:
      break;
  }
  return FailWith(out, kExitImageWriteError, Text(ImageWriteResult::ImageWriteError, output));
}

}  // namespace vorn
