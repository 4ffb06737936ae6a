// The box for a message that is a list (the differences of a comparison): however long the
// list, the box fits the screen with its buttons on it, the list scrolls, and the user can
// select and copy all of it (Ctrl+A, Ctrl+C) or copy it whole with the box's Copy button, to
// paste it into a report or a mail. Shown through the popup handler as a message.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/gui/ui_internal.h"
#include "platform/gui/ui_runtime.h"

using namespace uirt;

namespace {

// Share of the screen the box may take at most, so that the window manager's frame and a
// panel still fit around it.
constexpr double kScreenShare = 0.85;

// The size the list would like: its longest line and all its lines, as far as the screen
// allows; the rest scrolls.
QSize ListBoxSize(QDialog* box, QPlainTextEdit* list, const QString& text) {
  const QFontMetrics metrics(list->font());
  int widest = 0;
  const QStringList lines = text.split('\n');
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  const int chrome = box->sizeHint().height() - list->sizeHint().height();
  const int scrollBar = list->verticalScrollBar()->sizeHint().width();
  QSize wanted(widest + scrollBar + 4 * metrics.averageCharWidth(),
               chrome + static_cast<int>(lines.size() + 2) * metrics.lineSpacing());
  int screenHeight = 0, screenWidth = 0;
  UiGetScreenSize(&screenHeight, &screenWidth);
  const QSize most(static_cast<int>(screenWidth * kScreenShare),
                   static_cast<int>(screenHeight * kScreenShare));
  return wanted.expandedTo(box->minimumSizeHint()).boundedTo(most);
}

void ShowListBox(QWidget* parent, const PopupRequest& r) {
  QString title = QString::fromStdString(r.title);
  if (title.isEmpty()) title = QStringLiteral("QVSPAR");
  const QString text = QString::fromStdString(r.text);
  QPointer<QDialog> box = new HandingBack<QDialog>(parent);
  box->setWindowTitle(title);
  auto* layout = new QVBoxLayout(box);
  auto* list = new QPlainTextEdit(text, box);
  list->setReadOnly(true);
  list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  list->setLineWrapMode(QPlainTextEdit::NoWrap);
  list->setAccessibleName(title);
  layout->addWidget(list, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box);
  QPushButton* copy = buttons->addButton(QtCaption(r.copyCaption), QDialogButtonBox::ActionRole);
  copy->setAccessibleName(PlainCaption(r.copyCaption));
  copy->setAutoDefault(false);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setDefault(true);
  QObject::connect(copy, &QPushButton::clicked, box,
                   [text] { QGuiApplication::clipboard()->setText(text); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
  layout->addWidget(buttons);
  box->resize(ListBoxSize(box, list, text));
  // The keys go to the list, so Ctrl+A and Ctrl+C select and copy it; Return still means OK.
  list->setFocus(Qt::OtherFocusReason);
  RunBox(box);
  RetireBox(box);
}

}  // namespace

void uirt::ShowListMessage(QWidget* parent, const PopupRequest& r) {
  ShowListBox(parent, r);
}

void UiListPopup(const std::string& title, const std::string& text,
                 const std::string& copyCaption) {
  PopupRequest r{PopupKind::Message,
                 title,
                 text,
                 "",
                 "",
                 "",
                 false,
                 {},
                 MessageIcon::None,
                 copyCaption.empty() ? std::string("__Copy") : copyCaption};
  Ask(r);
}
