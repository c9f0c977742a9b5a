// SPDX-License-Identifier: MIT
// What becomes of unsaved changes when a run ends without the save question
// (Ctrl-Break, a signal that stands for it, Ctrl-C or F3 at the too-small
// notice): the document is written as the COM image F6 would write, to a new
// file NAME.save beside the COM file last loaded or written (NAME.save.1,
// NAME.save.2 ... where that is taken), or in the home directory when that
// folder takes no new file. Also the look at the disk that tells F6 whether
// the file it is about to overwrite was changed by another program.
#pragma once

#include <string>

#include "configurator/state.h"

namespace vorn {

// The n-th name tried for a save of the file named base: base.save, then
// base.save.1, base.save.2 ...
std::string UnsavedWorkCandidate(const std::string& base, int n);

// The first name not taken among the candidates for a save of hostName, in
// its folder, or in home when that folder takes no new file (it cannot be
// written to). Empty when there is no COM file to name it after.
std::string UnsavedWorkName(const std::string& hostName, const std::string& home);

struct UnsavedWorkSave {
  bool written = false;
  std::string path;    // where it went, or the last place tried
  std::string reason;  // why it could not be written
};

// Writes the document as F6 would write it (the image last loaded with the
// current description, internal name and table) to a new file, created
// exclusively and with the permissions of the COM file (never wider), and
// synced. home: the home directory, for when the folder of the COM file
// takes no new file.
UnsavedWorkSave SaveUnsavedWork(const Document& document, const std::string& home);

// The home directory: $HOME, else the user's entry in the password file.
std::string HomeDirectory();

// The file as it is on the disk now; hostName empty where it cannot be read.
FileOnDisk LookAtFile(const std::string& hostName);

// Whether the file that was seen is no longer as it was (size, modification
// time or content), or gone.
bool ChangedOnDisk(const FileOnDisk& seen);

// Whether two names lead to the same file, links and case resolved.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace vorn
