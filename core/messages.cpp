// The words of the two programs for the core's results. The configurator and
// the transfer tool say nearly the same; where they differ, it is here.
#include "core/messages.h"

namespace vorn {

namespace {

// Reserves the summed length first, so the four appends need no further allocation. A part left
// out is an empty view and adds nothing. The result owns its characters and outlives the views
// passed in.
std::string Join(std::string_view a, std::string_view b, std::string_view c = {},
                 std::string_view d = {}) {
  std::string text;
  text.reserve(a.size() + b.size() + c.size() + d.size());
  text.append(a).append(b).append(c).append(d);
  return text;
}

// Shared by the image and the table writer, so that the one difference between the programs, the
// configurator's closing full stop, is kept in one place.
std::string CannotOpenForOutput(Program program, std::string_view name) {
  return Join("Cannot open ", name,
              program == Program::Configurator ? " for output." : " for output");
}

}  // namespace

// Empty text stands for success. foundSignature is used for UnknownVersion alone, so its content
// does not matter with any other result.
std::string ImageReadMessage(Program program, ImageReadResult result, std::string_view name,
                             std::string_view foundSignature) {
  switch (result) {
    case ImageReadResult::ImageLoaded:
      return {};
    case ImageReadResult::ImageNotFound:
      return Join("File ", name, " not found");
    case ImageReadResult::ImageReadError:
      return Join("Error reading file ", name);
    case ImageReadResult::UnknownVersion:
      // The transfer tool also names the file; the configurator's text ends with the signature.
      if (program == Program::TransferTool) {
        return Join("Unknown programme version ", foundSignature, " in ", name);
      }
      return Join("Unknown programme version ", foundSignature);
    case ImageReadResult::InvalidFormat:
      return Join("File ", name, " has invalid format");
  }
  // Every case above returns, so only a value that no case names gets here, and it is as silent as
  // success.
  return {};
}

std::string ImageWriteMessage(Program program, ImageWriteResult result, std::string_view name) {
  switch (result) {
    case ImageWriteResult::ImageWritten:
      return {};
    case ImageWriteResult::ImageCannotOpen:
      return CannotOpenForOutput(program, name);
    case ImageWriteResult::ImageWriteError:
      return Join("Error writing file ", name);
  }
  return {};
}

// excerpt goes into the two directive messages alone. name appears in NotFound for both programs,
// but with a bad directive only for the transfer tool.
std::string TableProblemMessage(Program program, TableFileProblem problem, std::string_view name,
                                std::string_view excerpt) {
  const bool transfer = program == Program::TransferTool;
  switch (problem) {
    case TableFileProblem::NotFound:
      return Join("File ", name, " not found");
    case TableFileProblem::BadVersion:
      return transfer ? "Translation table version must be VORN10 or VORN11"
                      : "Version must be VORN10 or VORN11";
    case TableFileProblem::IllegalTranslationDirective:
      return transfer ? Join("Illegal translation directive ", excerpt, " in file ", name)
                      : Join("Illegal translation directive ", excerpt);
    case TableFileProblem::IllegalDirective:
      return transfer ? Join("Illegal directive ", excerpt, " in file ", name)
                      : Join("Illegal directive ", excerpt);
    case TableFileProblem::MultipleDescriptions:
      // The explicit std::string() gives both branches one type: the literal is converted to it.
      return transfer ? std::string() : "Warning: multiple descriptions not supported";
  }
  return {};
}

// Gives the same wording as ImageWriteMessage for the matching results, so a change to one usually
// belongs in both.
std::string TableWriteMessage(Program program, TableWriteResult result, std::string_view name) {
  switch (result) {
    case TableWriteResult::Written:
      return {};
    case TableWriteResult::CannotOpenForOutput:
      return CannotOpenForOutput(program, name);
    case TableWriteResult::WriteError:
      return Join("Error writing file ", name);
  }
  return {};
}

}  // namespace vorn
