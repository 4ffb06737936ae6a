// The language of the run-time's own texts: Qt's dialogs (file selection, questions, their
// buttons) and the context menus of fields speak the program's language. Qt's translations
// are looked for where Qt was installed and beside the program; Qt's own texts are English.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "platform/gui/ui_internal.h"

namespace uirt {
namespace {

std::string& WantedLanguage() {
  static std::string code = "en";
  return code;
}

std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

std::unique_ptr<QTranslator> LoadTranslations(const QString& code) {
  auto translator = std::make_unique<QTranslator>();
  const QString name = "qt_" + code;
  for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QCoreApplication::applicationDirPath() + "/translations"}) {
    if (translator->load(name, folder)) return translator;
  }
  return nullptr;
}

}  // namespace

void ApplyRunTimeLanguage() {
  if (QCoreApplication::instance() == nullptr) return;
  if (Installed()) QCoreApplication::removeTranslator(Installed().get());
  Installed().reset();
  const QString code = QString::fromStdString(WantedLanguage());
  if (code == "en") return;
  Installed() = LoadTranslations(code);
  if (Installed()) QCoreApplication::installTranslator(Installed().get());
}

}  // namespace uirt

void uirt::FollowRunTimeLanguage(const std::string& code) {
  if (code == uirt::WantedLanguage() && (code == "en" || uirt::Installed())) return;
  uirt::WantedLanguage() = code;
  uirt::ApplyRunTimeLanguage();
}
