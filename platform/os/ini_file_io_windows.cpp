// Windows side of the INI files: names are UTF-16 there, so the UTF-8 name converts losslessly
// and Qt's save file does the replacing.
#ifdef _WIN32

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include "platform/os/ini_file_io.h"

int IniReadWholeFile(const std::string& path, std::size_t maxBytes, std::string* text) {
  QString name = QString::fromStdString(path);
  QFileInfo info(name);
  if (!info.isFile()) return -1;
  const qint64 bound = static_cast<qint64>(maxBytes);
  if (info.size() > bound) return -2;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  // Read one byte beyond the bound so a file that grew after the size check is refused too;
  // the bound is reserved only for such a file, not for every small one.
  QByteArray data = file.read(info.size() + 1);
  if (data.size() > info.size()) data += file.read(bound + 1 - data.size());
  if (data.size() > bound) return -2;
  if (file.error() != QFileDevice::NoError) return -1;
  text->assign(data.constData(), static_cast<size_t>(data.size()));
  return 0;
}

int IniReplaceFile(const std::string& path, const std::string& text) {
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return -1;
  // QSaveFile buffers and its commit does not notice a failed flush (disk full, size limit):
  // it would put an empty file in place. Flush first and check.
  if (file.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size()) ||
      !file.flush()) {
    file.cancelWriting();
    return -2;
  }
  return file.commit() ? 0 : -3;
}

#endif  // _WIN32
