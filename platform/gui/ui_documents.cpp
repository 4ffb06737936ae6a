// Documents shown by the desktop's own viewer.
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include "platform/gui/ui_runtime.h"

bool OpenDocument(const std::string& document) {
  QFileInfo info(QString::fromStdString(document));
  if (!info.isFile()) return false;
  // The desktop services need the GUI application object.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
