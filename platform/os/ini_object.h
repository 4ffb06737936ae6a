// Small INI object for customer files: entries keep the order they were added in, values are
// written in double quotes, every line ends with CR LF, and a file is written through a
// temporary file in the same folder that then replaces the old one.
// Reading is tolerant: letter case and blanks around section and key names do not matter,
// quotes and blanks around values are optional, lines starting with ';' are comments, lines may
// end in CR LF, LF or CR alone, and a leading UTF-8 byte order mark is skipped.
#pragma once

#include <string>
#include <utility>
#include <vector>

class IniObject {
 public:
  // Adds `value` under `section` / `key` (a new section is opened when it differs from the
  // last one added). 0 on success.
  int putString(const std::string& section, const std::string& key, const std::string& value);
  // The text the object is written as: sections, entries, CR LF line ends.
  std::string text() const;
  // Writes the object to `path` through a temporary file. 0 on success, negative on failure
  // (the old file is then untouched).
  int writeToFile(const std::string& path) const;
  // Replaces the contents with those of the file. 0 on success, negative when it cannot be read.
  int readFromFile(const std::string& path);
  // Raw text of a value (quotes removed). true when the entry exists.
  bool getRawString(const std::string& section, const std::string& key, std::string* value) const;

 private:
  struct Entry {
    std::string section, key, value;
  };
  std::vector<Entry> entries_;
};
