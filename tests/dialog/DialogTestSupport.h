// What the tests of the Qt programs share: libcups pointed at a test's own
// scheduler, and the message boxes answered as they open.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <cups/cups.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Points libcups at `server` for the life of the object, on this thread.
class ScopedServer {
 public:
  explicit ScopedServer(const std::string& server)
      : previous_(cupsServer()), previousPort_(ippPort()) {
    cupsSetServer(server.c_str());
  }
  // libcups answers the server's name without its port, which it keeps
  // apart.
  ~ScopedServer() {
    cupsSetServer(previous_.c_str());
    ippSetPort(previousPort_);
  }
  ScopedServer(const ScopedServer&) = delete;
  ScopedServer& operator=(const ScopedServer&) = delete;

 private:
  std::string previous_;
  int previousPort_;
};

// Answers every message box that opens while it lives, modal or not,
// keeping each one's text and further text. A box an earlier step left
// open is not one of them.
class MessageBoxes {
 public:
  MessageBoxes() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMessageBox*>(window) && window->isVisible()) before_.insert(window);
    }
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box || !box->isVisible() || before_.count(window)) continue;
        seen.emplace_back(box->text(), box->informativeText());
        box->accept();
      }
    });
    timer_.start(0);
  }

  std::vector<std::pair<QString, QString>> seen;

 private:
  std::set<QWidget*> before_;
  QTimer timer_;
};

}  // namespace testsupport
