#include "platform/os/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <charconv>
#include <random>

#include "platform/os/version_info.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: the shell header builds on its types.
#include <knownfolders.h>
#include <shlobj.h>
#endif

namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

}  // namespace

void SplitPath(const std::string& path, std::string* drive, std::string* directory,
               std::string* fileName) {
  std::string rest = path;
  std::string driveText;
#ifdef _WIN32
  if (rest.size() >= 2 && rest[1] == ':') {
    driveText = rest.substr(0, 2);
    rest = rest.substr(2);
  }
#endif
  size_t cut = 0;
  for (size_t i = 0; i < rest.size(); ++i)
    if (IsSeparator(rest[i])) cut = i + 1;
  if (drive) *drive = driveText;
  if (directory) *directory = rest.substr(0, cut);
  if (fileName) *fileName = rest.substr(cut);
}

std::string MakePathname(const std::string& directory, const std::string& fileName) {
  size_t begin = 0;
  while (begin < fileName.size() && IsSeparator(fileName[begin])) ++begin;
  std::string name = fileName.substr(begin);
  if (directory.empty()) return name;
  size_t end = directory.size();
  // Keep a lone root separator: "/" joined with "a" is "/a".
  while (end > 1 && IsSeparator(directory[end - 1])) --end;
  std::string dir = directory.substr(0, end);
  if (IsSeparator(dir.back())) return dir + name;
  return dir + kSeparator + name;
}

std::string GetProjectDir() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
  std::string directory;
  SplitPath(RunningExecutablePath(), nullptr, &directory, nullptr);
  while (directory.size() > 1 && IsSeparator(directory.back())) directory.pop_back();
  return directory;
}

std::string FindProgramFile(const std::string& name) {
  const QDir programDir(QString::fromStdString(GetProjectDir()));
  // QVSPAR_SHARE_FROM_BIN: the installed share folder as seen from the installed program.
  for (const QString& candidate : {programDir.filePath(QString::fromStdString(name)),
                                   programDir.filePath(QStringLiteral(QVSPAR_SHARE_FROM_BIN "/") +
                                                       QString::fromStdString(name))}) {
    QFileInfo info(candidate);
    if (info.isFile()) return QDir::cleanPath(info.absoluteFilePath()).toStdString();
  }
  return "";
}

namespace {

#ifdef _WIN32
// The attributes of a folder do not say whether the user may write there (the program's folder
// under Program Files has none that forbids it); only making a file there tells.
bool TakesFiles(const QFileInfo& folder) {
  if (!folder.isDir()) return false;
  QTemporaryFile probe(QDir(folder.absoluteFilePath()).filePath(QStringLiteral(".qvspar-XXXXXX")));
  return probe.open();
}

// Documents\QVSPAR of the user, wherever the shell keeps the user's documents.
QString PerUserFolder() {
  PWSTR documents = nullptr;
  QString folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &documents)))
    folder = QDir(QDir::fromNativeSeparators(QString::fromWCharArray(documents)))
                 .filePath(QStringLiteral("QVSPAR"));
  CoTaskMemFree(documents);
  return folder;
}
#else
bool TakesFiles(const QFileInfo& folder) {
  return folder.isDir() && folder.isWritable();
}

QString PerUserFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("Vantrel/QVSPAR/data"));
}
#endif

}  // namespace

std::string CustomerDataDir(const std::string& programDir) {
  QFileInfo beside(QDir(QString::fromStdString(programDir)).filePath(QStringLiteral("data")));
  if (TakesFiles(beside)) return beside.absoluteFilePath().toStdString();
  const QString perUser = PerUserFolder();
  if (perUser.isEmpty() || !QDir().mkpath(perUser)) return "";
  return perUser.toStdString();
}

double Random(double low, double high) {
  if (!(low < high)) return low;
  static std::mt19937_64 engine{std::random_device{}()};
  std::uniform_real_distribution<double> distribution(low, high);
  // The distribution may round up to `high` itself, which the range excludes.
  for (;;) {
    double value = distribution(engine);
    if (value >= low && value < high) return value;
  }
}

std::string FormatFixed(double value, int decimals) {
  // The conversions of <charconv> use no locale at all, unlike printf after Qt has adopted
  // the user's. Enough room for the longest double in fixed notation.
  char text[400];
  const int precision = std::clamp(decimals, 0, 17);
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
  if (result.ec != std::errc()) return std::string();
  return std::string(text, result.ptr);
}
