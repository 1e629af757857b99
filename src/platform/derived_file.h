// Derived files (the sorted telephone list, converted images) are written
// under a name of their own beside their target and renamed onto it once
// complete, so that a failed run never leaves a half-written file in the place
// of a good one; and what a name stands for is looked up first, so that a
// derived file never replaces an input of the run.
#pragma once

#include <string>

#include "platform/platform.h"

namespace plat {

// What a name stands for at this moment (links followed).
struct PathInfo {
  bool exists = false;
  bool regular = false;  // a plain file (not a directory, device or pipe)
  FileIdentity id;
};
PathInfo path_info(const char* name);

// The file a name finally leads to: the target of a symbolic link (so that
// the link itself stays), or the name itself when it leads nowhere yet.
std::string real_target(const char* name);

// Creates a new, empty file for writing in the directory of `target`, under a
// name that no other file has, and stores that name in *temp. When `target`
// exists its permission bits are copied, so that the replacement keeps them;
// a new file gets mode 0666 less the umask. kNoHandle when none can be made.
int create_beside(const char* target, std::string* temp);
// Puts the file `temp` in the place of `target` in one step.
bool replace_with(const char* temp, const char* target);
void remove_file(const char* name);

}  // namespace plat
