// The words each program gives to the core's results; the core itself only
// reports values. name is the file name as the program holds it.
#pragma once

#include <string>
#include <string_view>

#include "core/filter_image.h"
#include "core/table_file.h"

namespace vorn {

enum class Program { Configurator, TransferTool };

std::string ImageReadMessage(Program program, ImageReadResult result, std::string_view name,
                             std::string_view foundSignature);
std::string ImageWriteMessage(Program program, ImageWriteResult result, std::string_view name);
// Empty where the program says nothing (the transfer tool on MultipleDescriptions).
std::string TableProblemMessage(Program program, TableFileProblem problem, std::string_view name,
                                std::string_view excerpt);
std::string TableWriteMessage(Program program, TableWriteResult result, std::string_view name);

}  // namespace vorn
