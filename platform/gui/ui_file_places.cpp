#include "platform/gui/ui_file_places.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace uirt {
namespace {

constexpr const char* kLastFolderValue = "FileDialogFolder";

// The program's own settings: on Windows its registry key (a text value beside the numbers of
// the settings store), elsewhere a file of its own beside the settings file.
std::unique_ptr<QSettings> ProgramSettings() {
#ifdef Q_OS_WIN
  return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\Vantrel\\QVSPAR"),
                                     QSettings::NativeFormat);
#else
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return std::make_unique<QSettings>(config + QStringLiteral("/Vantrel/QVSPAR-dialogs.conf"),
                                     QSettings::IniFormat);
#endif
}

void AddFolder(QList<QUrl>* places, const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
  if (!places->contains(url)) places->append(url);
}

}  // namespace

QList<QUrl> FileDialogPlaces(const QString& offered) {
  // The empty file URL is the dialog's "My Computer".
  QList<QUrl> places{QUrl(QStringLiteral("file:"))};
  AddFolder(&places, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  AddFolder(&places, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  AddFolder(&places, offered);
  return places;
}

QString FileDialogStartFolder(const QString& offered) {
  const QString last = ProgramSettings()->value(QLatin1String(kLastFolderValue)).toString();
  return !last.isEmpty() && QFileInfo(last).isDir() ? last : offered;
}

void RememberFileDialogFolder(const QString& chosenFile) {
  if (chosenFile.isEmpty()) return;
  ProgramSettings()->setValue(QLatin1String(kLastFolderValue),
                              QFileInfo(chosenFile).absolutePath());
}

}  // namespace uirt
