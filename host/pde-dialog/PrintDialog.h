// The Print dialog on screen: a small "General" tab with the printer and the
// number of copies, the panel as its own tab, and Cancel and Print.
#pragma once

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

#include "host/common/HostCallback.h"
#include "platform/pde/PDEPlugIn.h"

class QPushButton;
class QSpinBox;
class QTabWidget;

namespace pdedialog {

class PanelWidget;

// Where Print sends the job when the dialog prints to a CUPS queue.
struct QueueJob {
  std::string queue;
  std::string document;  // the file printed
};

class PrintDialog : public QDialog {
 public:
  // The dialog's result when Print could not write the settings file or
  // submit the job.
  static constexpr int kPrintFailed = 2;

  // Opens the dialog on `panel`, showing it: loads the panel's view,
  // restores its values from the callback's print settings and tells it that
  // it is shown. Print writes the settings to `settingsPath`, when there is
  // one, and then submits `job` with the settings as its options, when there
  // is one.
  PrintDialog(platform::PDEPanel* panel, std::shared_ptr<host::HostCallback> callback,
              std::optional<std::string> settingsPath, std::optional<QueueJob> job = std::nullopt,
              QWidget* parent = nullptr);
  ~PrintDialog() override;

  QTabWidget* Tabs() const { return tabs_; }
  // Null when the panel has no view.
  PanelWidget* Panel() const { return panelWidget_; }
  QSpinBox* Copies() const { return copies_; }
  QPushButton* PrintButton() const { return printButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  // Why Print failed; empty when it did not.
  const std::string& Error() const { return error_; }
  // The identifier of the job Print submitted; 0 when it submitted none.
  int JobId() const { return jobId_; }

 private:
  void Print();
  void TabChanged(int index);

  platform::PDEPanel* panel_;
  std::shared_ptr<host::HostCallback> callback_;
  std::optional<std::string> settingsPath_;
  std::optional<QueueJob> job_;
  platform::ViewRef view_;
  QTabWidget* tabs_ = nullptr;
  PanelWidget* panelWidget_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  int panelTab_ = -1;
  bool panelShown_ = false;
  std::string error_;
  int jobId_ = 0;
};

}  // namespace pdedialog
