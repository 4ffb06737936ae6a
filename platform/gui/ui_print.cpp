// Printing one control: its widget is rendered onto the default printer's page, scaled to the
// page and keeping its proportions, without a dialog. Tests redirect the page into a PDF file.
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include "platform/gui/ui_internal.h"
#include "platform/gui/ui_testing.h"

namespace uirt {
namespace {

std::string& PrintFileName() {
  static std::string file;
  return file;
}

}  // namespace

const std::string& PrintFile() {
  return PrintFileName();
}

}  // namespace uirt

using namespace uirt;

void UiTestSetPrintFile(const std::string& pdfPath) {
  PrintFileName() = pdfPath;
}

bool UiTestHasDefaultPrinter() {
  return !QPrinterInfo::defaultPrinter().isNull();
}

int UiPrintCtrl(int panel, int control) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  QWidget* w = OperatedWidget(c);
  if (w == nullptr) return kUiBadAttribute;

  std::unique_ptr<QPrinter> printer;
  if (!PrintFile().empty()) {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(PrintFile()));
  } else {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return kUiNoPrinter;
    printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  }
  printer->setPageOrientation(w->width() > w->height() ? QPageLayout::Landscape
                                                       : QPageLayout::Portrait);

  // The control as it looks on screen, even when its window is not shown.
  if (!w->isVisible()) w->ensurePolished();
  QPixmap image = w->grab();
  if (image.isNull()) return kUiFailed;
  QPainter painter;
  if (!painter.begin(printer.get())) return kUiFailed;
  QRect page = painter.viewport();
  QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
  QRect target(page.x() + (page.width() - size.width()) / 2, page.y(), size.width(), size.height());
  painter.drawPixmap(target, image);
  return painter.end() ? kUiOk : kUiFailed;
}
