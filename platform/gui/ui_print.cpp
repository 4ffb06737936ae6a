// Printing one control: its widget is rendered onto the default printer's page, scaled to the
// page and keeping its proportions, without a dialog. Tests redirect the page into a PDF file.
// Printing a document: the print dialog chooses printer or file and paper, and the document's
// tables are laid out on as many pages as they take. A document saved as a PDF (or printed into a
// PDF file) is made in memory and then written through a temporary file beside the target, so
// that a full disk is seen and never leaves a cut file, or an empty one, in place of the old.
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QWidget>

#include "platform/gui/ui_internal.h"
#include "platform/gui/ui_testing.h"
#include "platform/os/ini_file_io.h"

namespace uirt {
namespace {

std::string& PrintFileName() {
  static std::string file;
  return file;
}

// Paper names as the popup answer carries them: the page size's key ("A4", "Letter").
std::string PaperName(const QPageSize& size) {
  return size.key().toStdString();
}

QPageSize PaperOfName(const std::string& name) {
  for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
    const auto pageId = static_cast<QPageSize::PageSizeId>(id);
    if (QPageSize::key(pageId).toStdString() == name) return QPageSize(pageId);
  }
  return QPageSize(QPageSize::A4);
}

QString Escaped(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped();
}

QString Rows(const std::vector<UiDocumentRow>& rows) {
  QString html = "<table cellspacing='0' cellpadding='2' width='100%'>";
  for (const UiDocumentRow& row : rows)
    html += "<tr><td width='45%'>" + Escaped(row.label) + "</td><td>" + Escaped(row.value) +
            "</td></tr>";
  return html + "</table>";
}

QString Html(const UiDocument& d) {
  QString html = "<html><body><h2>" + Escaped(d.title) + "</h2>";
  for (const std::string& warning : d.warnings) html += "<p><b>" + Escaped(warning) + "</b></p>";
  html += Rows(d.header);
  for (const UiDocumentSection& section : d.sections)
    html += "<h3>" + Escaped(section.heading) + "</h3>" + Rows(section.rows);
  return html + "</body></html>";
}

// Lays `document` out on the pages of `device`, as many as it takes.
void PrintOn(QPagedPaintDevice* device, const UiDocument& document) {
  QTextDocument text;
  // Without ligatures the PDF's text reads back letter for letter ("fi", not one glyph).
  QFont font = text.defaultFont();
  font.setStyleStrategy(QFont::PreferNoShaping);
  text.setDefaultFont(font);
  text.setHtml(Html(document));
  text.print(device);
}

// The document as the bytes of a PDF file on `paper`.
QByteArray PdfOf(const UiDocument& document, const QPageSize& paper) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(paper);
    writer.setTitle(QString::fromStdString(document.title));
    writer.setCreator(QStringLiteral("QVSPAR"));
    PrintOn(&writer, document);
  }
  return buffer.data();
}

// A whole PDF file begins with its header and ends with the end-of-file marker of its trailer,
// which the writer puts last.
bool WholePdf(const QByteArray& pdf) {
  return pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF");
}

// A printer as the answer describes it; null when it names a printer that is not there.
std::unique_ptr<QPrinter> PrinterOf(const PopupAnswer& a) {
  const QPrinterInfo info = a.printer.empty()
                                ? QPrinterInfo::defaultPrinter()
                                : QPrinterInfo::printerInfo(QString::fromStdString(a.printer));
  if (info.isNull()) return nullptr;
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  printer->setPageSize(PaperOfName(a.paper));
  return printer;
}

// Windows' own print dialog does not open without a printer (and offers no PDF file then);
// Qt's dialog elsewhere offers printing into a PDF file with none.
bool PrintDialogNeedsAPrinter() {
#ifdef _WIN32
  return true;
#else
  return false;
#endif
}

}  // namespace

const std::string& PrintFile() {
  return PrintFileName();
}

PopupAnswer QtPrintDialog(const PopupRequest& r) {
  PopupAnswer a;
  QPrinter printer(QPrinter::HighResolution);
  // On the heap and watched, as every box: whatever closes its owner deletes it once.
  QPointer<QPrintDialog> dialog =
      new HandingBack<QPrintDialog>(&printer, QApplication::activeWindow());
  dialog->setWindowTitle(QString::fromStdString(r.title));
  const bool accepted = RunBox(dialog) == QDialog::Accepted && dialog;
  RetireBox(dialog);
  // It refers to the printer on this stack: gone with it.
  delete dialog;
  if (!accepted) return a;
  a.result = 1;
  a.path = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName().toStdString()
                                                         : std::string();
  a.printer = a.path.empty() ? printer.printerName().toStdString() : std::string();
  a.paper = PaperName(printer.pageLayout().pageSize());
  return a;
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

int UiPrintDocument(const std::string& dialogTitle, const UiDocument& document) {
  if (PrintDialogNeedsAPrinter() && QPrinterInfo::availablePrinterNames().isEmpty())
    return kUiNoPrinter;
  PopupRequest request{PopupKind::Print, dialogTitle, "", "", "", "", false, {}};
  const PopupAnswer answer = Ask(request);
  if (answer.result != 1) return 1;
  // Qt's PDF output into a file of its own does not report failed writes.
  if (!answer.path.empty()) return UiSavePdfDocument(answer.path, document, answer.paper);
  std::unique_ptr<QPrinter> printer = PrinterOf(answer);
  if (!printer) return kUiNoPrinter;
  PrintOn(printer.get(), document);
  return printer->printerState() == QPrinter::Error ? kUiFailed : kUiOk;
}

int UiSavePdfDocument(const std::string& path, const UiDocument& document,
                      const std::string& paper) {
  const QByteArray pdf = PdfOf(document, PaperOfName(paper));
  if (!WholePdf(pdf)) return kUiNotWritten;
  const std::string bytes(pdf.constData(), static_cast<std::size_t>(pdf.size()));
  return IniReplaceFile(path, bytes) == 0 ? kUiOk : kUiNotWritten;
}
