// Text files written one whole line at a time, for measurement recordings. A line is in the
// file whole or not at all: when a write fails part way (the disk filled up in the middle of a
// line), the file is cut back to where it ended before, so its last line is always complete.
// Every line reaches the operating system at once; nothing waits in a buffer.
#pragma once

#include <string>

struct LineFile;

// What a name may stand for when a file is opened.
enum class LineFileTarget {
  // The name as the user chose it: a symbolic link is followed, a device is written to.
  AsChosen,
  // A name the program made up: only a regular file (or none yet) of that name is written; a
  // symbolic link, a folder, a device or a pipe of that name is refused and left untouched.
  RegularOnly,
};

// Opens `path` for writing, replacing the contents of an existing file. Null when it cannot be
// opened or is refused.
LineFile* OpenLineFile(const std::string& path, LineFileTarget target);
// Appends `text`. True when all of it was written; false when not, and then nothing of `text`
// stays in the file.
bool WriteLineFile(LineFile* file, const std::string& text);
// Closes the file (null is ignored).
void CloseLineFile(LineFile* file);
