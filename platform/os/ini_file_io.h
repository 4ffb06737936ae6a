// The file side of the INI objects: a whole file read with a size bound, and a file replaced
// through a temporary file in the same folder (which the report saved as a PDF uses too). Kept
// apart from the format so that the format can be built without the toolkit.
#pragma once

#include <cstddef>
#include <string>

// Names are used as given, byte for byte: a name that is not UTF-8 (Latin-1 from an old
// machine) means that very file, never one with replacement characters in its name.

// Reads the whole regular file `path` into *text. 0; -1 when it cannot be read (missing, a
// folder, no access); -2 when it holds more than `maxBytes`.
int IniReadWholeFile(const std::string& path, std::size_t maxBytes, std::string* text);
// Writes `text` to a temporary file beside `path` that then replaces it; the old file stays as
// it was on failure. A symbolic link stays a link: the file it points to is replaced, in that
// file's folder. 0; -1 the temporary file cannot be created, or `path` is a link to nothing (or a
// loop) or names something other than a regular file; -2 writing failed; -3 the replacement
// failed.
int IniReplaceFile(const std::string& path, const std::string& text);
