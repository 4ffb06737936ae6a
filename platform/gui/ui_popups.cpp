// The popups: message, yes/no question, file selection and the print dialog, through one
// replaceable handler; without one, Qt's own dialogs. A box is made on the heap and watched:
// should anything close its owner while it is open, the owner deletes it once and nothing else
// does. While it is open the input gate keeps every window of ours from acting
// (ui_input_gate.cpp).
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

#include "platform/gui/ui_file_places.h"
#include "platform/gui/ui_internal.h"
#include "platform/gui/ui_registry.h"
#include "platform/gui/ui_runtime.h"

using namespace uirt;

namespace {

// The dialog's name filter: a type entry that already names its patterns in brackets stands as
// it is ("Customer parameters (*.par)"); bare patterns label themselves ("*.csv (*.csv)").
QString FileFilter(const PopupRequest& r) {
  QString types = QString::fromStdString(r.typeList.empty() ? r.pattern : r.typeList);
  if (types.contains('(')) return types;
  types.replace(';', ' ');
  if (types.isEmpty()) types = "*";
  return QString("%1 (%2)").arg(types, types);
}

// The extension of a pattern such as "*.par" ("par"); empty for "*" or several patterns.
QString PatternExtension(const std::string& pattern) {
  const QString p = QString::fromStdString(pattern);
  const QString rest = p.mid(2);
  if (!p.startsWith("*.") || rest.contains('*') || rest.contains(';')) return QString();
  return rest;
}

// A name the dialog could only decode with replacement characters stands for bytes it has lost;
// taking it would mean another file. The dialog ends at once, before its own checks (which would
// report a file that exists as missing), and says so.
class ByteExactFileDialog : public HandingBack<QFileDialog> {
 public:
  using HandingBack<QFileDialog>::HandingBack;
  bool unreadableName() const { return unreadable_; }
  void accept() override {
    for (const QString& file : selectedFiles()) {
      if (file.contains(QChar::ReplacementCharacter)) {
        unreadable_ = true;
        QDialog::reject();
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  bool unreadable_ = false;
};

// The Qt file dialog, held to the request's freedom: without folder creation its file view is
// read-only; without other extensions a save gets the pattern's extension added when none was
// typed, and a file of another extension is not taken (the dialog opens again).
// *unreadable tells a name that was not taken (see above).
QString AskFileName(QWidget* parent, const PopupRequest& r, bool* unreadable) {
  const QString extension = PatternExtension(r.pattern);
  for (;;) {
    const QString offered = QString::fromStdString(r.directory);
    QPointer<ByteExactFileDialog> dialog = new ByteExactFileDialog(
        parent, QString::fromStdString(r.title), FileDialogStartFolder(offered), FileFilter(r));
    dialog->setSidebarUrls(FileDialogPlaces(offered));
    dialog->setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::ReadOnly, !r.freedom.createFolders);
    // A system's own dialog may offer new folders regardless; Qt's keeps to the read-only view.
    dialog->setOption(QFileDialog::DontUseNativeDialog, !r.freedom.createFolders);
    if (!r.freedom.otherExtensions && r.save) dialog->setDefaultSuffix(extension);
    // The name field completes in no list of its own: such a list takes the keyboard from the
    // window system, and the keys typed right after Return (the next button's letter) would go
    // to a list that has gone.
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) field->setCompleter(nullptr);
    const int shown = RunBox(dialog.data());
    *unreadable = dialog && dialog->unreadableName();
    const bool accepted =
        shown == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty();
    const QString chosen = accepted ? dialog->selectedFiles().first() : QString();
    RetireBox(dialog);
    if (!accepted) return QString();
    if (r.freedom.otherExtensions || extension.isEmpty() ||
        QFileInfo(chosen).suffix().compare(extension, Qt::CaseInsensitive) == 0) {
      RememberFileDialogFolder(chosen);
      return chosen;
    }
  }
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// A message box or question. A box without a title is titled with the program's name, not
// left to the window system (which shows the executable's name).
QMessageBox::StandardButton AskBox(
    QWidget* parent, const PopupRequest& r, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
  QString title = QString::fromStdString(r.title);
  if (title.isEmpty()) title = QStringLiteral("QVSPAR");
  QPointer<QMessageBox> box = new HandingBack<QMessageBox>(
      BoxIcon(r.icon), title, QString::fromStdString(r.text), buttons, parent);
  if (defaultButton != QMessageBox::NoButton) box->setDefaultButton(defaultButton);
  RunBox(box.data());
  const QMessageBox::StandardButton answer =
      box ? box->standardButton(box->clickedButton()) : QMessageBox::NoButton;
  RetireBox(box);
  return answer;
}

PopupAnswer QtPopup(const PopupRequest& r) {
  PopupAnswer a;
  QWidget* parent = QApplication::activeWindow();
  // No window of ours takes input while the box is open.
  BoxScope open;
  switch (r.kind) {
    case PopupKind::Message:
      if (!r.copyCaption.empty()) {
        ShowListMessage(parent, r);
        break;
      }
      AskBox(parent, r, QMessageBox::Ok);
      break;
    case PopupKind::YesNo:
      // A question's Return answers No: what it asks about (a reset) needs a deliberate Yes.
      a.result =
          AskBox(parent, r, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes
              ? 1
              : 0;
      break;
    case PopupKind::FileSelect: {
      bool unreadable = false;
      const QString chosen = AskFileName(parent, r, &unreadable);
      if (unreadable) {
        a.result = kUiFileNameUnreadable;
      } else if (!chosen.isEmpty()) {
        // The name as the file system spells it, not as UTF-8 of its display form.
        a.path = QFile::encodeName(chosen).toStdString();
        a.result = QFileInfo::exists(chosen) ? 1 : 2;
      }
      break;
    }
    case PopupKind::Print:
      a = QtPrintDialog(r);
      break;
  }
  return a;
}

PopupAnswer AskPopup(const PopupRequest& r) {
  if (rt().popupHandler) return rt().popupHandler(r);
  if (QApplication::instance() == nullptr) return PopupAnswer{};
  return QtPopup(r);
}

}  // namespace

void uirt::InstallRunTimeNotices() {
  UiSetNoticeHooks(UserNoticeHooks{
      [](const std::string& title, const std::string& text, MessageIcon icon) {
        AskPopup(PopupRequest{PopupKind::Message, title, text, "", "", "", false, {}, icon});
      },
      ShowWaitCursor, FollowRunTimeLanguage});
}

PopupAnswer uirt::Ask(const PopupRequest& r) {
  return AskPopup(r);
}

void UiSetPopupHandler(PopupHandler handler) {
  rt().popupHandler = std::move(handler);
  // Messages of the code below the run-time reach the handler as well.
  InstallRunTimeNotices();
}

int UiConfirmPopup(const std::string& title, const std::string& text) {
  return AskPopup(PopupRequest{
                      PopupKind::YesNo, title, text, "", "", "", false, {}, MessageIcon::Question})
                     .result == 1
             ? 1
             : 0;
}

int UiFileSelectPopup(const std::string& directory, const std::string& pattern,
                      const std::string& typeList, const std::string& title, bool save,
                      std::string* path, FileSelectFreedom freedom) {
  PopupAnswer a = AskPopup(
      PopupRequest{PopupKind::FileSelect, title, "", directory, pattern, typeList, save, freedom});
  if (a.result == kUiFileNameUnreadable) return kUiFileNameUnreadable;
  if (a.result != 1 && a.result != 2) return 0;
  if (a.path.empty()) return 0;
  if (path != nullptr) *path = a.path;
  return a.result;
}
