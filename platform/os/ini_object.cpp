#include "platform/os/ini_object.h"

#include <cstddef>
#include <string_view>

#include "platform/os/ini_file_io.h"

namespace {

// Customer files are a few hundred bytes; anything far larger is not one of ours.
constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string Trim(const std::string& s) {
  size_t begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  size_t end = s.find_last_not_of(" \t\r\n");
  return s.substr(begin, end - begin + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  std::string x = Trim(a), y = Trim(b);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(x[i]) != lower(y[i])) return false;
  }
  return true;
}

bool HasLineBreak(const std::string& s) {
  return s.find_first_of("\r\n") != std::string::npos;
}

// A key line that begins with ';' is read as a comment, one that begins with '[' as a section.
bool ReadsAsOtherLine(const std::string& key) {
  std::string name = Trim(key);
  return !name.empty() && (name[0] == ';' || name[0] == '[');
}

}  // namespace

int IniObject::putString(const std::string& section, const std::string& key,
                         const std::string& value) {
  // A line break or a bracket in a name, a key that starts like a comment or a section, or a
  // line break or quote in a value, would make the written file read back differently.
  if (Trim(key).empty() || ReadsAsOtherLine(key) || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value) || section.find(']') != std::string::npos ||
      key.find('=') != std::string::npos || value.find('"') != std::string::npos)
    return -1;
  entries_.push_back({section, key, value});
  return 0;
}

std::string IniObject::text() const {
  std::string text;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (i == 0 || e.section != entries_[i - 1].section) {
      if (i > 0) text += "\r\n";
      text += "[" + e.section + "]\r\n";
    }
    text += e.key + " = \"" + e.value + "\"\r\n";
  }
  // Every section ends with an empty line.
  if (!entries_.empty()) text += "\r\n";
  return text;
}

int IniObject::writeToFile(const std::string& path) const {
  return IniReplaceFile(path, text());
}

int IniObject::readFromFile(const std::string& path) {
  std::string text;
  int read = IniReadWholeFile(path, kMaxFileSize, &text);
  if (read != 0) return read;

  std::vector<Entry> entries;
  std::string section;
  // Editors on other systems begin a UTF-8 file with a byte order mark.
  size_t start = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  while (start < text.size()) {
    // Lines end in CR LF, LF or CR alone; the empty line between CR and LF is skipped.
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      section = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;  // neither entry nor section: ignored
    std::string value = Trim(line.substr(eq + 1));
    if (!value.empty() && value.front() == '"') value.erase(0, 1);
    if (!value.empty() && value.back() == '"') value.pop_back();
    entries.push_back({section, Trim(line.substr(0, eq)), value});
  }
  entries_ = std::move(entries);
  return 0;
}

bool IniObject::getRawString(const std::string& section, const std::string& key,
                             std::string* value) const {
  for (const Entry& e : entries_) {
    if (SameName(e.section, section) && SameName(e.key, key)) {
      if (value) *value = e.value;
      return true;
    }
  }
  return false;
}
