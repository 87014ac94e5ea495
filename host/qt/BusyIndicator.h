// The panel's progress indicator on screen: a spinner that turns while the
// panel works and tells assistive technology what it waits for.
#pragma once

#include <QProgressBar>
#include <QTimer>

namespace pdedialog {

// A progress bar without a measure, drawn as a ring of strokes whose
// brightest stroke goes round. It turns on its own timer, so it moves
// whenever the application's events are turned; stopped, it shows nothing.
class BusyIndicator : public QProgressBar {
 public:
  // Strokes in the ring, and the time from one to the next.
  static constexpr int kStrokes = 12;
  static constexpr int kStepMilliseconds = 80;

  explicit BusyIndicator(QWidget* parent = nullptr);

  void SetRunning(bool running);
  bool IsRunning() const { return timer_.isActive(); }
  // The stroke drawn brightest, 0 to kStrokes - 1: how far it has turned.
  int Phase() const { return phase_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer timer_;
  int phase_ = 0;
};

}  // namespace pdedialog
