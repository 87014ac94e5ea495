// The window that lists the user's held jobs on every queue of the
// scheduler, with Handle… (the Job Handling dialog for the job), Release
// and Cancel Job.
#pragma once

#include <QDialog>

#include "host/common/HostOptions.h"
#include "host/qt/HeldJobsModel.h"
#include "host/qt/PrivacyWarning.h"

class QLabel;
class QPushButton;
class QTableView;

namespace pdedialog {

class HeldJobsWindow : public QDialog {
 public:
  // The list as the scheduler has it now. Handle… opens the dialog with the
  // plug-in bundle of `options`.
  explicit HeldJobsWindow(const host::HostOptions& options, QWidget* parent = nullptr);

  QTableView* View() const { return view_; }
  const HeldJobsModel& Model() const { return model_; }
  // Why the list is empty or stale; hidden when it is not.
  QLabel* Problem() const { return problem_; }
  QPushButton* HandleButton() const { return handleButton_; }
  QPushButton* ReleaseButton() const { return releaseButton_; }
  QPushButton* CancelJobButton() const { return cancelJobButton_; }

  // Asks the scheduler for the list again.
  void Refresh();

 private:
  // The job of the chosen row; null when none is chosen.
  const print::HeldJob* Chosen() const;
  void ShowChoice();
  void Handle();
  // Runs `request` on the chosen job, says why when it fails, and lists the
  // jobs again.
  void OnChosen(bool (*request)(int, print::CupsError*));

  host::HostOptions options_;
  HeldJobsModel model_;
  PrivacyWarning privacy_;
  QTableView* view_ = nullptr;
  QLabel* problem_ = nullptr;
  QPushButton* handleButton_ = nullptr;
  QPushButton* releaseButton_ = nullptr;
  QPushButton* cancelJobButton_ = nullptr;
};

}  // namespace pdedialog
