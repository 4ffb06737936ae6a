// The graph control: axes with a fixed x range and a manual y range, y divisions as grid
// lines, axis names, and a list of points and lines. The axes are painted once into a cached
// image; a repaint copies that, or, for new plots inside the field, draws their patch of the
// black field afresh, and then walks the plot list, so a live graph of a hundred points stays
// cheap at high plot rates.
#include <QImage>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/gui/ui_internal.h"

namespace uirt {

class GraphWidget : public QWidget {
 public:
  explicit GraphWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 80);
    plots_.reserve(256);
  }

  double xMin = 0, xMax = 100, yMin = 0, yMax = 1000;
  int yDivisions = 5;
  std::string xName, yName;

  const std::vector<UiPlot>& plots() const { return plots_; }
  int add(const UiPlot& plot) {
    plots_.push_back(plot);
    // Only the new plot's own patch is painted again.
    QRect area = plotArea();
    QPointF a = toPixel(area, plot.x1, plot.y1), b = toPixel(area, plot.x2, plot.y2);
    update(QRectF(a, b).normalized().adjusted(-4, -4, 4, 4).toAlignedRect() & area);
    return ++lastHandle_;
  }
  void clear(bool now) {
    plots_.clear();
    if (now) {
      DrawNowScope drawNow;
      repaint();
    } else {
      update();
    }
  }
  // Axes changed: the cached background is painted again.
  void axesChanged() {
    background_ = QImage();
    update();
    nameByAxes();
  }
  // A graph without a label of its own is named by what it plots over what, in the words of
  // its axes (which follow the window's language).
  void nameByAxes() {
    if (!ownName.isEmpty()) return;
    const QString y = QString::fromStdString(yName), x = QString::fromStdString(xName);
    setAccessibleName(y.isEmpty() || x.isEmpty() ? y + x : y + " / " + x);
  }
  QString ownName;

 protected:
  void resizeEvent(QResizeEvent*) override { background_ = QImage(); }

  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    QRect dirty = event->rect();
    QRect area = plotArea();
    if (area.adjusted(1, 1, -1, -1).contains(dirty)) {
      // New plots only: their patch of the black field is drawn afresh, which costs less
      // than copying it from the cached background.
      painter.setClipRect(dirty);
      paintField(painter, area);
    } else {
      if (background_.size() != size() * devicePixelRatioF()) paintBackground();
      painter.drawImage(dirty, background_,
                        QRectF(QPointF(dirty.topLeft()) * devicePixelRatioF(),
                               QSizeF(dirty.size()) * devicePixelRatioF()));
    }
    painter.setClipRect(area.adjusted(1, 1, 0, 0) & dirty);
    QRectF reach = QRectF(dirty).adjusted(-4, -4, 4, 4);
    painter.setRenderHint(QPainter::Antialiasing, false);
    int colour = -1;
    for (const UiPlot& p : plots_) {
      if (p.colour != colour) {
        colour = p.colour;
        QColor c = QColor::fromRgb(static_cast<QRgb>(colour) | 0xFF000000u);
        painter.setPen(QPen(c, 1));
        painter.setBrush(c);
      }
      QPointF a = toPixel(area, p.x1, p.y1);
      QPointF b = p.isLine ? toPixel(area, p.x2, p.y2) : a;
      // Plots outside the dirty patch are skipped before any drawing call.
      if (std::max(a.x(), b.x()) < reach.left() || std::min(a.x(), b.x()) > reach.right() ||
          std::max(a.y(), b.y()) < reach.top() || std::min(a.y(), b.y()) > reach.bottom())
        continue;
      if (p.isLine) {
        painter.drawLine(a, b);
      } else if (p.style == PLOT_SOLID_SQUARE) {
        painter.drawRect(QRectF(a.x() - 2.5, a.y() - 2.5, 5, 5));
      } else if (p.style == PLOT_CROSS) {
        painter.drawLine(a + QPointF(-3, -3), a + QPointF(3, 3));
        painter.drawLine(a + QPointF(-3, 3), a + QPointF(3, -3));
      } else {
        painter.drawEllipse(a, 2.5, 2.5);
      }
    }
  }

 private:
  static constexpr int kXDivisions = 10;

  QRect plotArea() const { return rect().adjusted(62, 12, -16, -42); }

  QPointF toPixel(const QRect& area, double x, double y) const {
    double fx = xMax != xMin ? (x - xMin) / (xMax - xMin) : 0;
    double fy = yMax != yMin ? (y - yMin) / (yMax - yMin) : 0;
    return QPointF(area.left() + fx * area.width(), area.bottom() - fy * area.height());
  }

  // The black field with its grid lines.
  void paintField(QPainter& p, const QRect& area) const {
    p.fillRect(area, Qt::black);
    p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DotLine));
    const int divisions = std::max(1, yDivisions);
    for (int i = 0; i <= divisions; ++i) {
      int y = area.bottom() - i * area.height() / divisions;
      p.drawLine(area.left(), y, area.right(), y);
    }
    for (int i = 0; i <= kXDivisions; ++i) {
      int x = area.left() + i * area.width() / kXDivisions;
      p.drawLine(x, area.top(), x, area.bottom());
    }
  }

  // Field, scales, frame and axis names; painted once into the cache.
  void paintBackground() {
    // In the format of the window's backing store, so that copying it needs no conversion.
    background_ = QImage(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    background_.setDevicePixelRatio(devicePixelRatioF());
    background_.fill(palette().color(QPalette::Window));
    QPainter p(&background_);
    QRect area = plotArea();
    paintField(p, area);
    int divisions = std::max(1, yDivisions);
    QFontMetrics fm(font());
    for (int i = 0; i <= divisions; ++i) {
      int y = area.bottom() - i * area.height() / divisions;
      p.setPen(palette().color(QPalette::WindowText));
      double value = yMin + (yMax - yMin) * i / divisions;
      p.drawText(QRect(0, y - fm.height() / 2, area.left() - 4, fm.height()),
                 Qt::AlignRight | Qt::AlignVCenter, NumberLocale().toString(value, 'g', 6));
    }
    for (int i = 0; i <= kXDivisions; ++i) {
      int x = area.left() + i * area.width() / kXDivisions;
      p.setPen(palette().color(QPalette::WindowText));
      double value = xMin + (xMax - xMin) * i / kXDivisions;
      p.drawText(QRect(x - 30, area.bottom() + 2, 60, fm.height()), Qt::AlignHCenter,
                 NumberLocale().toString(value, 'g', 6));
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(area);
    p.drawText(QRect(area.left(), area.bottom() + 4 + fm.height(), area.width(), fm.height()),
               Qt::AlignHCenter, QString::fromStdString(xName));
    p.save();
    p.translate(fm.height() / 2.0 + 1, area.center().y());
    p.rotate(-90);
    p.drawText(QRect(-area.height() / 2, -fm.height() / 2, area.height(), fm.height()),
               Qt::AlignHCenter, QString::fromStdString(yName));
    p.restore();
  }

  std::vector<UiPlot> plots_;
  int lastHandle_ = 0;
  QImage background_;
};

QWidget* CreateGraph(Control* c, QWidget* parent) {
  auto* g = new GraphWidget(parent);
  const ControlDef& d = *c->def;
  g->xMin = d.xMin;
  g->xMax = d.xMax;
  g->yMin = d.yMin;
  g->yMax = d.yMax;
  g->xName = d.xName != nullptr ? d.xName : "";
  g->yName = d.yName != nullptr ? d.yName : "";
  g->ownName = PlainCaption(c->label);
  g->setAccessibleName(g->ownName);
  g->nameByAxes();
  c->graph = g;
  c->editor = g;
  return g;
}

}  // namespace uirt

using namespace uirt;

namespace {

// The graph of the pair, or the error code.
int Graph(int panel, int control, GraphWidget** out) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->graph == nullptr) return kUiBadAttribute;
  *out = c->graph;
  return kUiOk;
}

}  // namespace

int UiGetAxisRange(int panel, int control, double* xMin, double* xMax, double* yMin, double* yMax) {
  GraphWidget* g = nullptr;
  int r = Graph(panel, control, &g);
  if (r != kUiOk) return r;
  if (xMin != nullptr) *xMin = g->xMin;
  if (xMax != nullptr) *xMax = g->xMax;
  if (yMin != nullptr) *yMin = g->yMin;
  if (yMax != nullptr) *yMax = g->yMax;
  return kUiOk;
}

int UiSetYAxisRange(int panel, int control, double yMin, double yMax) {
  GraphWidget* g = nullptr;
  int r = Graph(panel, control, &g);
  if (r != kUiOk) return r;
  if (!std::isfinite(yMin) || !std::isfinite(yMax) || !(yMin < yMax)) return kUiFailed;
  g->yMin = yMin;
  g->yMax = yMax;
  g->axesChanged();
  return kUiOk;
}

int UiSetYDivisions(int panel, int control, int divisions) {
  GraphWidget* g = nullptr;
  int r = Graph(panel, control, &g);
  if (r != kUiOk) return r;
  if (divisions < 1 || divisions > 100) return kUiFailed;
  g->yDivisions = divisions;
  g->axesChanged();
  return kUiOk;
}

int UiGetYDivisions(int panel, int control) {
  GraphWidget* g = nullptr;
  int r = Graph(panel, control, &g);
  return r != kUiOk ? r : g->yDivisions;
}

int UiSetXAxisName(int panel, int control, const std::string& name) {
  GraphWidget* g = nullptr;
  int r = Graph(panel, control, &g);
  if (r != kUiOk) return r;
  g->xName = name;
  g->axesChanged();
  return kUiOk;
}

int UiSetYAxisName(int panel, int control, const std::string& name) {
  GraphWidget* g = nullptr;
  int r = Graph(panel, control, &g);
  if (r != kUiOk) return r;
  g->yName = name;
  g->axesChanged();
  return kUiOk;
}

std::string UiGetXAxisName(int panel, int control) {
  GraphWidget* g = nullptr;
  return Graph(panel, control, &g) == kUiOk ? g->xName : std::string();
}

std::string UiGetYAxisName(int panel, int control) {
  GraphWidget* g = nullptr;
  return Graph(panel, control, &g) == kUiOk ? g->yName : std::string();
}

int UiPlotPoint(int panel, int control, double x, double y, int style, int colour) {
  GraphWidget* g = nullptr;
  int r = Graph(panel, control, &g);
  if (r != kUiOk) return r;
  if (!std::isfinite(x) || !std::isfinite(y)) return kUiFailed;
  return g->add(UiPlot{false, x, y, x, y, style, colour & 0xFFFFFF});
}

int UiPlotLine(int panel, int control, double x1, double y1, double x2, double y2, int colour) {
  GraphWidget* g = nullptr;
  int r = Graph(panel, control, &g);
  if (r != kUiOk) return r;
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
    return kUiFailed;
  return g->add(UiPlot{true, x1, y1, x2, y2, 0, colour & 0xFFFFFF});
}

int UiDeleteGraphPlots(int panel, int control, bool drawNow) {
  GraphWidget* g = nullptr;
  int r = Graph(panel, control, &g);
  if (r != kUiOk) return r;
  g->clear(drawNow);
  return kUiOk;
}

std::vector<UiPlot> UiGetGraphPlots(int panel, int control) {
  GraphWidget* g = nullptr;
  return Graph(panel, control, &g) == kUiOk ? g->plots() : std::vector<UiPlot>{};
}
