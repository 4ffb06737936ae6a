// What a built control shows of its state: captions and their mnemonics, ranges of numeric
// fields, ring items and the chosen one, indicator texts, marks, dimming, and the user's changes.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/gui/ui_internal.h"

namespace uirt {

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Background of a marked field: the light amber of a caution, readable with black text.
const QColor kMarkColour(255, 224, 150);

}  // namespace

void RingUserIndex(int panel, int id, int index) {
  Control* c = FindControl(panel, id);
  if (c == nullptr || index == c->index) return;
  if (index < 0 || index >= static_cast<int>(c->items.size())) return;
  if (GateClosed()) {
    // Chosen while an action runs or a box is open: the list keeps showing its item.
    ShowRingIndex(c);
    return;
  }
  c->index = index;
  UserChanged(c);
  ShowRingIndex(c);
  if (c->mode == CtrlMode::Hot) Commit(panel, id);
}

QString MessageDisplayText(const QLabel* label, const QString& text) {
  if (!label->wordWrap()) return text;
  // Paths may break after each folder as well (a zero-width space is a break opportunity).
  QString shown = text;
  shown.replace('/', QStringLiteral("/\u200B"));
  return shown;
}

void UserChanged(Control* c) {
  c->changedByUser = true;
  if (c->mark.empty()) return;
  c->mark.clear();
  ApplyMark(c);
}

void ApplyMark(Control* c) {
  if (c->editor == nullptr) return;
  QPalette palette = c->editor->palette();
  if (c->mark.empty()) {
    palette.setBrush(QPalette::Base, QApplication::palette(c->editor).brush(QPalette::Base));
  } else {
    palette.setColor(QPalette::Base, kMarkColour);
  }
  c->editor->setPalette(palette);
  c->editor->setToolTip(Q(c->mark));
  c->editor->setAccessibleDescription(Q(c->mark));
}

void CommitLineText(Control* c) {
  if (c->line == nullptr || c->mode != CtrlMode::Hot) return;
  const std::string typed = c->line->text().toStdString();
  if (typed == c->text) return;
  c->text = typed;
  Commit(c->panel, c->id);
}

void ShowCaption(QAbstractButton* b, const std::string& caption) {
  b->setText(QtCaption(caption));
  // The run-time decides what a mnemonic does (ui_keys.cpp); Qt's own shortcut would compete.
  b->setShortcut(QKeySequence());
}

void ApplyNumericRange(Control* c) {
  ShowPendingValue(c);
  QSignalBlocker block(c->spin);
  double lo = c->minimum, hi = c->maximum;
  if (lo > hi) {
    lo = -1e12;
    hi = 1e12;
  }
  if (c->data == CtrlData::UInt16) {
    lo = std::clamp(lo, 0.0, 65535.0);
    hi = std::clamp(hi, 0.0, 65535.0);
  }
  c->spin->setRange(lo, hi);
  c->spin->setSingleStep(c->increment);
}

QString QtCaption(const std::string& caption) {
  QString out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption.compare(i, 2, "__") == 0 && i + 2 < caption.size()) {
      out += '&';
      ++i;
    } else if (caption[i] == '&') {
      out += "&&";
    } else {
      // Copy one UTF-8 sequence whole.
      std::size_t n = 1;
      while (i + n < caption.size() && (static_cast<unsigned char>(caption[i + n]) & 0xC0) == 0x80)
        ++n;
      out += QString::fromUtf8(caption.data() + i, static_cast<qsizetype>(n));
      i += n - 1;
    }
  }
  return out;
}

QString PlainCaption(const std::string& caption) {
  std::string plain;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption.compare(i, 2, "__") == 0 && i + 2 < caption.size()) {
      ++i;
      continue;
    }
    plain += caption[i];
  }
  return QString::fromStdString(plain);
}

void ApplyDimmed(Control* c) {
  if (c->outer != nullptr) c->outer->setEnabled(!c->dimmed);
}

void ShowRingIndex(Control* c) {
  if (c->combo != nullptr) {
    QSignalBlocker block(c->combo);
    c->combo->setCurrentIndex(c->index);
  }
  if (c->slider != nullptr) {
    QSignalBlocker block(c->slider);
    c->slider->setValue(std::max(c->index, 0));
  }
}

// Fills a ring's widget from its item model.
void ShowRingItems(Control* c) {
  if (c->combo != nullptr) {
    QSignalBlocker block(c->combo);
    c->combo->clear();
    for (const RingItem& item : c->items) c->combo->addItem(Q(item.label));
  }
  if (c->slider != nullptr) {
    QSignalBlocker block(c->slider);
    c->slider->setRange(0, std::max(0, static_cast<int>(c->items.size()) - 1));
    QLayout* row = c->sliderLabels->layout();
    while (QLayoutItem* old = row->takeAt(0)) {
      delete old->widget();
      delete old;
    }
    for (std::size_t i = 0; i < c->items.size(); ++i) {
      auto* l = new QLabel(Q(c->items[i].label), c->sliderLabels);
      Qt::Alignment a = i == 0                     ? Qt::AlignLeft
                        : i + 1 == c->items.size() ? Qt::AlignRight
                                                   : Qt::AlignHCenter;
      l->setAlignment(a);
      row->addWidget(l);
    }
  }
  ShowRingIndex(c);
}

}  // namespace uirt
