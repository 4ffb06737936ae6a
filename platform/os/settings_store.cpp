// The Linux form of the settings store; the Windows form is settings_store_windows.cpp.
#ifndef _WIN32

#include "platform/os/settings_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

// The store is a small text file in the layout QSettings uses for its native format
// ("[General]", one "Name=value" line per value). It is read and written here rather than
// through QSettings: QSettings caches each file for the whole process, so a failed write stays
// pending (later reads see a value that never reached the disk, and a later use of the store
// writes it after all), and a file it cannot parse is reported as such only once.
namespace {

// A store needs a few short lines; users and tools may add comments, so the bound is generous.
constexpr qint64 kMaxStoreSize = kSettingsMaxFileSize;

// Parses a whole decimal 32-bit number (optional sign); false for anything else.
bool ParseNumber(const std::string& text, int32_t* value) {
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size() || text.size() > 12) return false;
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  long long number = std::stoll(text);
  if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
    return false;
  *value = static_cast<int32_t>(number);
  return true;
}

// $XDG_CONFIG_HOME/Vantrel, worked out at every call so a changed XDG_CONFIG_HOME counts.
QString SettingsFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Relative or empty values are invalid by the XDG rules and fall back to ~/.config.
  QString base =
      (xdg && xdg[0] == '/') ? QString::fromLocal8Bit(xdg) : QDir::homePath() + "/.config";
  return base + "/Vantrel";
}

QString SettingsFile() {
  return SettingsFolder() + "/QVSPAR.conf";
}

std::string Trim(const std::string& s) {
  size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  size_t end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

enum class LineKind { kBlank, kComment, kSection, kEntry, kMalformed };

LineKind KindOf(const std::string& line) {
  if (line.find('\0') != std::string::npos) return LineKind::kMalformed;
  std::string t = Trim(line);
  if (t.empty()) return LineKind::kBlank;
  if (t[0] == ';' || t[0] == '#') return LineKind::kComment;
  if (t[0] == '[') return t.back() == ']' ? LineKind::kSection : LineKind::kMalformed;
  size_t eq = t.find('=');
  return (eq != std::string::npos && eq > 0) ? LineKind::kEntry : LineKind::kMalformed;
}

std::string SectionName(const std::string& line) {
  std::string t = Trim(line);
  return Trim(t.substr(1, t.size() - 2));
}

std::string EntryKey(const std::string& line) {
  std::string t = Trim(line);
  return Trim(t.substr(0, t.find('=')));
}

// The value as written; a value in quotes is a text, even one of digits only, and so never a
// number.
std::string EntryValue(const std::string& line) {
  std::string t = Trim(line);
  return Trim(t.substr(t.find('=') + 1));
}

// The file's lines. kSettingsOk, kSettingsMissing (no file), kSettingsTooLarge, kSettingsNoAccess
// (a directory, unreadable, or a line that is neither blank, comment, section nor entry).
int LoadStore(std::vector<std::string>* lines) {
  lines->clear();
  QFileInfo info(SettingsFile());
  if (!info.exists()) return info.isSymLink() ? kSettingsNoAccess : kSettingsMissing;
  if (!info.isFile()) return kSettingsNoAccess;
  if (info.size() > kMaxStoreSize) return kSettingsTooLarge;
  QFile file(SettingsFile());
  if (!file.open(QIODevice::ReadOnly)) return kSettingsNoAccess;
  // A file that grew after the size check is refused as well; only then is the bound read.
  QByteArray data = file.read(info.size() + 1);
  if (data.size() > info.size()) data += file.read(kMaxStoreSize + 1 - data.size());
  if (data.size() > kMaxStoreSize) return kSettingsTooLarge;
  std::string text(data.constData(), static_cast<size_t>(data.size()));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines->push_back(text.substr(start, end - start));
    start = end + 1;
  }
  for (const auto& line : *lines)
    if (KindOf(line) == LineKind::kMalformed) return kSettingsNoAccess;
  return kSettingsOk;
}

// Index of the line holding `key` in the General part (before any section or under
// "[General]"), or -1. *insertAt: the line after the General part's last entry, or -1 when
// the file has no General part.
int FindEntry(const std::vector<std::string>& lines, const std::string& key, int* insertAt) {
  bool inGeneral = true;
  int found = -1;
  *insertAt = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    LineKind kind = KindOf(lines[i]);
    if (kind == LineKind::kSection) {
      inGeneral = SectionName(lines[i]) == "General";
      if (inGeneral && *insertAt < 0) *insertAt = static_cast<int>(i) + 1;
    } else if (inGeneral && kind == LineKind::kEntry) {
      *insertAt = static_cast<int>(i) + 1;
      if (found < 0 && EntryKey(lines[i]) == key) found = static_cast<int>(i);
    }
  }
  return found;
}

bool MakeFolder() {
  QString folder = SettingsFolder();
  QFileInfo info(folder);
  if (info.isDir()) return true;
  if (info.exists() || info.isSymLink()) return false;
  return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

}  // namespace

std::string SettingsLocation() {
  return QFile::encodeName(SettingsFile()).toStdString();
}

int SettingsReadNumber(const char* name, int32_t* value) {
  std::vector<std::string> lines;
  int loaded = LoadStore(&lines);
  if (loaded != kSettingsOk) return loaded;
  int insertAt = 0;
  int at = FindEntry(lines, name, &insertAt);
  if (at < 0) return kSettingsMissing;
  return ParseNumber(EntryValue(lines[at]), value) ? kSettingsOk : kSettingsWrongType;
}

int SettingsWriteNumber(const char* name, int32_t value) {
  if (!MakeFolder()) return kSettingsCannotOpen;
  std::vector<std::string> lines;
  int loaded = LoadStore(&lines);
  // A file too large to read is the user's, and stays as it is.
  if (loaded == kSettingsTooLarge) return kSettingsTooLarge;
  // A file that cannot be opened is left alone; one that cannot be parsed has no value that
  // counts, so it is started afresh.
  if (loaded == kSettingsNoAccess) {
    QFileInfo info(SettingsFile());
    if (!info.isFile() || !info.isReadable()) return kSettingsCannotSet;
    lines.clear();
  }
  // A write-protected file is a read-only store even though its folder would allow a rename.
  if (loaded == kSettingsOk && !QFileInfo(SettingsFile()).isWritable()) return kSettingsCannotSet;

  std::string entry = std::string(name) + "=" + std::to_string(value);
  int insertAt = -1;
  int at = FindEntry(lines, name, &insertAt);
  if (at >= 0) {
    lines[at] = entry;
  } else if (insertAt >= 0) {
    lines.insert(lines.begin() + insertAt, entry);
  } else {
    std::vector<std::string> head = {"[General]", entry};
    if (!lines.empty()) head.push_back("");
    lines.insert(lines.begin(), head.begin(), head.end());
  }

  std::string text;
  for (const auto& line : lines) text += line + "\n";
  QSaveFile file(SettingsFile());
  if (!file.open(QIODevice::WriteOnly)) return kSettingsCannotSet;
  // QSaveFile buffers and its commit does not notice a failed flush (disk full, size limit):
  // it would put an empty file in place. Flush first and check.
  if (file.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size()) ||
      !file.flush()) {
    file.cancelWriting();
    return kSettingsCannotSet;
  }
  return file.commit() ? kSettingsOk : kSettingsCannotSet;
}

#endif  // _WIN32
