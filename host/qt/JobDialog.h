// The Job Handling dialog for one of the user's jobs that waits at the
// scheduler: the panel for the job's queue, and Print (the job takes its
// handling and goes on), Cancel Job and Later (it stays held).
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "host/common/HostOptions.h"
#include "host/common/PluginHost.h"
#include "print/HeldJobs.h"

class QDialogButtonBox;
class QLabel;
class QPushButton;

namespace pdedialog {

class PanelWidget;
class PrivacyWarning;

class JobDialog : public QDialog {
 public:
  // How the dialog ended, as its result.
  static constexpr int kCancelled = QDialog::Rejected;
  static constexpr int kPrinted = QDialog::Accepted;
  static constexpr int kLater = 2;
  // The job moved on elsewhere (released, cancelled, purged) meanwhile.
  static constexpr int kMovedOn = 3;
  // Later, for this job and every other one that waits.
  static constexpr int kAllLater = 4;

  // The dialog for `job`, its panel made by the plug-in bundle of `options`
  // for the job's queue and named after the job. Where the queue or its PPD
  // cannot be had, the dialog says so and offers no Print. `privacy` tells
  // the user once for each queue which codes others can read; it outlives
  // the dialog.
  JobDialog(const host::HostOptions& options, const print::HeldJob& job, PrivacyWarning* privacy,
            QWidget* parent = nullptr);
  ~JobDialog() override;

  const print::HeldJob& Job() const { return job_; }
  // Null when the panel cannot be shown.
  PanelWidget* Panel() const { return panelWidget_; }
  // Why the panel cannot be shown; empty when it is.
  QLabel* Problem() const { return problem_; }
  QLabel* WaitingLine() const { return waiting_; }
  QPushButton* PrintButton() const { return printButton_; }
  QPushButton* CancelJobButton() const { return cancelJobButton_; }
  QPushButton* LaterButton() const { return laterButton_; }
  QPushButton* AllLaterButton() const { return allLaterButton_; }
  // Why the last thing asked of the scheduler failed; empty when it did not.
  const std::string& Error() const { return error_; }

  // Says that `count` jobs wait, this one included; with more than one,
  // offers Later for all of them.
  void SetWaiting(size_t count);
  // The job has moved on elsewhere: the dialog closes with kMovedOn and a
  // message says why. While Print is on its way, Print finds it out itself.
  void MovedOn();

  // Closing the window cancels the job, as Cancel Job does; where there is
  // no panel, the job stays held.
  void reject() override;
  // Closes with `result` once none of the panel's actions runs; no code the
  // user typed stays in the editors.
  void done(int result) override;

 protected:
  bool focusNextPrevChild(bool next) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::vector<QWidget*> FocusOrder() const;
  void Print();
  void CancelJob();
  // Shows `problem` with `detail` in a box, keeping the detail as the error.
  void Warn(const QString& problem, const std::string& detail);
  // Tells the user, in a box that stays after the dialog, that the job has
  // moved on, and closes.
  void CloseMovedOn();

  print::HeldJob job_;
  PrivacyWarning* privacy_;
  host::PluginHost plugins_;
  std::shared_ptr<host::HostCallback> callback_;
  platform::PDEPanel* panel_ = nullptr;
  platform::ViewRef view_;
  PanelWidget* panelWidget_ = nullptr;
  QLabel* problem_ = nullptr;
  QLabel* waiting_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* cancelJobButton_ = nullptr;
  QPushButton* laterButton_ = nullptr;
  QPushButton* allLaterButton_ = nullptr;
  std::string error_;
  bool shown_ = false;
  bool sending_ = false;
  bool closing_ = false;
};

}  // namespace pdedialog
