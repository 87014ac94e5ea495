#include "host/qt/BusyIndicator.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

#include "host/qt/DialogText.h"

namespace pdedialog {

BusyIndicator::BusyIndicator(QWidget* parent) : QProgressBar(parent) {
  // A range without a measure is what a busy indicator is to Qt's
  // accessibility, whatever it looks like.
  setRange(0, 0);
  setTextVisible(false);
  setAccessibleName(dialogText("Getting folder names"));
  timer_.setInterval(kStepMilliseconds);
  connect(&timer_, &QTimer::timeout, this, [this] {
    phase_ = (phase_ + 1) % kStrokes;
    update();
  });
}

void BusyIndicator::SetRunning(bool running) {
  if (running == IsRunning()) return;
  if (running) {
    phase_ = 0;
    timer_.start();
  } else {
    timer_.stop();
  }
  update();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
  if (!IsRunning()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal side = std::min(width(), height());
  painter.translate(width() / 2.0, height() / 2.0);
  QColor ink = palette().color(QPalette::WindowText);
  QPen pen(ink, std::max<qreal>(1.5, side / 9), Qt::SolidLine, Qt::RoundCap);
  for (int stroke = 0; stroke < kStrokes; ++stroke) {
    // The stroke at the phase is darkest; those behind it fade out.
    int behind = (phase_ - stroke + kStrokes) % kStrokes;
    ink.setAlphaF(1.0 - 0.8 * behind / (kStrokes - 1));
    pen.setColor(ink);
    painter.setPen(pen);
    painter.save();
    painter.rotate(360.0 * stroke / kStrokes);
    painter.drawLine(QPointF(0, -side * 0.25), QPointF(0, -side * 0.45));
    painter.restore();
  }
}

}  // namespace pdedialog
