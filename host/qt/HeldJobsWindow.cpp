/*
 * A dialog that lists the user's held jobs and acts on the selected one. Refresh reloads the list
 * from the print system, selects the first row and updates the action buttons through ShowChoice.
 * Handle opens a JobDialog for the chosen job, while Release and Cancel Job hand a print-system
 * request to OnChosen. Each of these actions ends with Refresh, so the table follows the server's
 * state.
 */
#include "host/qt/HeldJobsWindow.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "host/qt/DialogText.h"
#include "host/qt/JobDialog.h"
#include "host/qt/JobSending.h"

namespace pdedialog {

HeldJobsWindow::HeldJobsWindow(const host::HostOptions& options, QWidget* parent)
    : QDialog(parent), options_(options), model_(this) {
  setWindowTitle(dialogText("Held Jobs"));
  view_ = new QTableView;
  view_->setModel(&model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->verticalHeader()->hide();
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->setAccessibleName(dialogText("Held Jobs"));
  problem_ = new QLabel;
  problem_->setWordWrap(true);

  auto* buttons = new QDialogButtonBox;
  handleButton_ = buttons->addButton(dialogText("Handle…"), QDialogButtonBox::ActionRole);
  releaseButton_ = buttons->addButton(dialogText("Release"), QDialogButtonBox::ActionRole);
  cancelJobButton_ = buttons->addButton(dialogText("Cancel Job"), QDialogButtonBox::ActionRole);
  QPushButton* refresh = buttons->addButton(dialogText("Refresh"), QDialogButtonBox::ResetRole);
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  for (QAbstractButton* button : buttons->buttons()) {
    // With autoDefault off, no button becomes the dialog's default by taking focus, so Enter does
    // not fire an action on a job.
    if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
  }
  connect(handleButton_, &QPushButton::clicked, this, &HeldJobsWindow::Handle);
  connect(releaseButton_, &QPushButton::clicked, this,
          [this] { OnChosen(&print::ReleaseHeldJob); });
  connect(cancelJobButton_, &QPushButton::clicked, this,
          [this] { OnChosen(&print::CancelHeldJob); });
  connect(refresh, &QPushButton::clicked, this, &HeldJobsWindow::Refresh);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(view_, &QTableView::doubleClicked, this, &HeldJobsWindow::Handle);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
  resize(720, 360);
  // Runs last, because ShowChoice needs the buttons created above.
  Refresh();
}

// Called again and again. Qt::UniqueConnection keeps repeated calls from stacking more than one
// connection to ShowChoice.
void HeldJobsWindow::Refresh() {
  print::CupsError error;
  std::optional<std::vector<print::HeldJob>> jobs = print::ListHeldJobs(&error);
  if (jobs) {
    model_.SetJobs(std::move(*jobs));
    problem_->setText(model_.rowCount() == 0 ? dialogText("No job of yours is held.") : QString());
  } else {
    // On failure, the model keeps the jobs it showed before. The label shows the failure's text,
    // with the server's message on a second line.
    problem_->setText(ProblemText(error.failure) + QStringLiteral("\n") +
                      QString::fromStdString(error.message));
  }
  problem_->setVisible(!problem_->text().isEmpty());
  // The list's own selection model survives a reset, and so do the rows.
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &HeldJobsWindow::ShowChoice, Qt::UniqueConnection);
  // Each refresh moves the choice back to the first row, whichever row was chosen before.
  if (model_.rowCount() > 0) view_->selectRow(0);
  // Called directly because an empty list fires no selection change, and its buttons must still be
  // disabled.
  ShowChoice();
}

const print::HeldJob* HeldJobsWindow::Chosen() const {
  // Single selection leaves at most one selected row. The pointer points into the model's list,
  // which the next SetJobs replaces.
  QModelIndexList rows = view_->selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : model_.JobAt(rows.first().row());
}

void HeldJobsWindow::ShowChoice() {
  bool chosen = Chosen() != nullptr;
  handleButton_->setEnabled(chosen);
  releaseButton_->setEnabled(chosen);
  cancelJobButton_->setEnabled(chosen);
}

void HeldJobsWindow::Handle() {
  const print::HeldJob* job = Chosen();
  if (!job) return;
  // Refresh follows whatever the dialog ended with, since it may have released, cancelled or
  // changed the job.
  JobDialog dialog(options_, *job, &privacy_, this);
  dialog.exec();
  Refresh();
}

// `request` takes the job id and fills `error` when it returns false. A failure is shown as a
// warning, with the server's message as its detail, and the list is refreshed either way.
void HeldJobsWindow::OnChosen(bool (*request)(int, print::CupsError*)) {
  const print::HeldJob* job = Chosen();
  if (!job) return;
  print::CupsError error;
  if (!request(job->id, &error)) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), HeldJobProblemText(error.failure),
                    QMessageBox::Ok, this);
    box.setInformativeText(QString::fromStdString(error.message));
    box.exec();
  }
  Refresh();
}

}  // namespace pdedialog
