/*
 * Builds the Job Handling dialog for one held job. It points a fresh host callback at the job's
 * queue, loads the bundle's panel into a PanelWidget, and sets up Later, Later for All, Cancel Job
 * and Print. Print saves the panel's values and sends them through SendFromDialog, which applies
 * them to the held job only if the scheduler still lists it. Cancel Job cancels the job, and so
 * does closing the window when a panel exists. Every ending passes through done, which waits
 * through CloseAfterActions until no panel action runs, empties secure editors and tells a shown
 * panel it hides. sending_ keeps MovedOn from closing the dialog while Print queries the scheduler
 * itself.
 */
#include "host/qt/JobDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "host/qt/ControlAccess.h"
#include "host/qt/DialogText.h"
#include "host/qt/JobSending.h"
#include "host/qt/PanelClosing.h"
#include "host/qt/PanelWidget.h"
#include "host/qt/ShownName.h"

namespace pdedialog {
JobDialog::JobDialog(const host::HostOptions& options, const print::HeldJob& job,
                     PrivacyWarning* privacy, QWidget* parent)
    : QDialog(parent), job_(job), privacy_(privacy) {
  setWindowTitle(
      dialogText("Job Handling – %1 on %2").arg(ShownName(job.title), ShownName(job.queue)));
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The dialog opens unasked, over whatever the user was doing: it says
  // first which job it is about and why it came.
  auto* heading = new QLabel(dialogText("%1 waits on %2 for its Job Handling.")
                                 .arg(ShownName(job.title), ShownName(job.queue)));
  heading->setTextFormat(Qt::PlainText);
  layout->addWidget(heading);
  waiting_ = new QLabel;
  waiting_->setVisible(false);
  layout->addWidget(waiting_);

  // The callback holds the settings that the panel edits and that Print later sends, and it is
  // shared with the loaded bundle. Naming the job here gives those settings the held job's own
  // title.
  callback_ = std::make_shared<host::HostCallback>();
  callback_->GetSettings().SetJobName(job.title);
  print::CupsError error;
  std::string detail;
  QString problem;
  // Each failure leaves panel_ null. Print then stays disabled and reject leaves the job held
  // instead of cancelling it.
  if (!host::UseCupsQueue(job.queue, true, callback_.get(), &error)) {
    detail = error.message;
    // A queue that no longer exists gets its own message. Any other failure to use the queue is
    // reported as an unreadable printer description.
    problem = error.failure == print::CupsFailure::kNoSuchQueue
                  ? dialogText("The printer of this job is gone. The job stays held.")
                  : dialogText("The printer's description cannot be read. The job stays held.");
  } else if (!plugins_.Load(options.bundle, callback_, &detail)) {
    problem = dialogText("The panel cannot be shown for this printer.");
  } else {
    panel_ = plugins_.GetPanel();
    view_ = panel_->panelView();
    // The panel can load yet offer no view. Then panelWidget_ stays null, but Print still works on
    // the restored and saved values.
    if (view_) {
      panelWidget_ = new PanelWidget(view_);
      layout->addWidget(panelWidget_);
    }
  }
  if (!problem.isEmpty()) {
    // The detail may be empty when loading failed without one; Error() then reports nothing even
    // though the problem line shows.
    error_ = detail;
    problem_ = new QLabel(problem + QStringLiteral("\n") + QString::fromStdString(detail));
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    layout->addWidget(problem_);
  }

  buttons_ = new QDialogButtonBox;
  // Later for All is parented to the dialog rather than added to the box, so the dialog owns and
  // deletes it whether or not SetWaiting has put it in the row.
  laterButton_ = buttons_->addButton(dialogText("Later"), QDialogButtonBox::ResetRole);
  // Joins the others only while several jobs wait: the box of Debian's Qt
  // shows every button it lays out, a hidden one too.
  allLaterButton_ = new QPushButton(dialogText("Later for All"), this);
  allLaterButton_->hide();
  cancelJobButton_ = buttons_->addButton(dialogText("Cancel Job"), QDialogButtonBox::RejectRole);
  printButton_ = buttons_->addButton(dialogText("Print"), QDialogButtonBox::AcceptRole);
  connect(laterButton_, &QPushButton::clicked, this, [this] { done(kLater); });
  connect(allLaterButton_, &QPushButton::clicked, this, [this] { done(kAllLater); });
  connect(cancelJobButton_, &QPushButton::clicked, this, &JobDialog::CancelJob);
  connect(printButton_, &QPushButton::clicked, this, &JobDialog::Print);
  layout->addWidget(buttons_);
  // Enter prints from every field, as in the Print dialog.
  printButton_->setDefault(true);
  // Print requires a loaded panel, because Print saves its values before sending.
  printButton_->setEnabled(panel_ != nullptr);

  if (panel_) {
    // Restored once the whole dialog stands: the panel's rules move the
    // focus among its controls and the buttons.
    panel_->restoreValuesAndReturnError(nullptr);
    panel_->willShow();
    // Set only after willShow, so that done calls shouldHide solely for a panel that was actually
    // shown.
    shown_ = true;
  }
  if (panelWidget_) FocusFirst(panelWidget_->FocusOrder());
}

JobDialog::~JobDialog() = default;

void JobDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt frames the focus only once the keyboard has moved it, and a window
  // being shown starts without.
  setAttribute(Qt::WA_KeyboardFocusChange);
}

void JobDialog::SetWaiting(size_t count) {
  waiting_->setText(dialogText("%1 jobs wait for their handling.").arg(count));
  const bool several = count > 1;
  waiting_->setVisible(several);
  // A button outside the box has InvalidRole, which is how membership is tested. For example,
  // count 3 shows the line and adds the button once; a later count of 1 hides the line and removes
  // the button.
  const bool inBox = buttons_->buttonRole(allLaterButton_) != QDialogButtonBox::InvalidRole;
  if (several && !inBox) {
    buttons_->addButton(allLaterButton_, QDialogButtonBox::ResetRole);
  } else if (!several && inBox) {
    buttons_->removeButton(allLaterButton_);
    // removeButton drops the box's parenthood, so the dialog takes the button back to keep owning
    // it.
    allLaterButton_->setParent(this);
    allLaterButton_->hide();
  }
}

bool JobDialog::focusNextPrevChild(bool next) {
  // Qt's own focus chain takes over only when the custom order cannot move the focus.
  return MoveFocus(FocusOrder(), next) || QDialog::focusNextPrevChild(next);
}

// The panel's controls come first, then the four buttons in their on-screen order. Because indexOf
// gives -1 for a button missing from the row, such as Later for All while one job waits, that
// button sorts ahead of the rest. stable_sort keeps the listed order among equal indexes.
std::vector<QWidget*> JobDialog::FocusOrder() const {
  std::vector<QWidget*> order;
  if (panelWidget_) order = panelWidget_->FocusOrder();
  // The buttons as the style lays them out.
  QLayout* row = buttons_->layout();
  std::vector<QWidget*> buttons = {laterButton_, allLaterButton_, cancelJobButton_, printButton_};
  if (row) {
    std::stable_sort(buttons.begin(), buttons.end(),
                     [row](QWidget* a, QWidget* b) { return row->indexOf(a) < row->indexOf(b); });
  }
  order.insert(order.end(), buttons.begin(), buttons.end());
  return order;
}

void JobDialog::Print() {
  // The questions inside SendFromDialog run modal boxes that keep events flowing, so a second
  // click on Print would otherwise start another send.
  if (!panel_ || sending_) return;
  sending_ = true;
  error_.clear();
  // The settings that SendFromDialog reads come from the callback, so the panel must save into
  // them first.
  panel_->saveValuesAndReturnError(nullptr);
  panel_->shouldPrint();
  bool movedOn = false;
  SentJob sent = SendFromDialog(
      this, job_.queue, callback_->GetSettings(),
      [this, &movedOn](const print::QueueJob& job, print::CupsError* error) {
        // The user may have taken a while over the questions: nothing goes
        // to a job that has moved on meanwhile.
        if (!print::FindHeldJob(job_.id, error)) {
          // A failed lookup with no failure recorded means the scheduler answered and the job is
          // no longer there. A lookup that could not reach the scheduler leaves movedOn false, so
          // its error is warned about below.
          movedOn = error->failure == print::CupsFailure::kNone;
          return 0;
        }
        // On success the held job's own id comes back, so sent.jobId equals job_.id.
        return print::ApplyToHeldJob(job_.id, job, error) ? job_.id : 0;
      },
      privacy_);
  sending_ = false;
  // When nothing went and no failure is recorded, the user went back from a question, and the
  // dialog stays open without any message.
  if (sent.jobId != 0) {
    done(kPrinted);
  } else if (movedOn) {
    CloseMovedOn();
  } else if (sent.error.failure != print::CupsFailure::kNone) {
    Warn(HeldJobProblemText(sent.error.failure), sent.error.message);
  }
}

void JobDialog::CancelJob() {
  print::CupsError error;
  if (print::CancelHeldJob(job_.id, &error)) {
    done(kCancelled);
    return;
  }
  print::CupsError asked;
  // Only after the cancel has failed does the dialog ask whether the job still exists. A job
  // already gone closes the dialog as moved on; otherwise the warning shows the cancel's error,
  // not the lookup's.
  if (!print::FindHeldJob(job_.id, &asked) && asked.failure == print::CupsFailure::kNone) {
    CloseMovedOn();
    return;
  }
  Warn(HeldJobProblemText(error.failure), error.message);
}

void JobDialog::reject() {
  // Escape and the window's close button both arrive here.
  if (panel_) {
    CancelJob();
  } else {
    done(kLater);
  }
}

void JobDialog::MovedOn() {
  // Print asks the scheduler itself before it sends anything.
  if (sending_) return;
  CloseMovedOn();
}

void JobDialog::CloseMovedOn() {
  // The message box has no parent, so it stays after the dialog closes, and WA_DeleteOnClose frees
  // it once the user dismisses it.
  done(kMovedOn);
  auto* box = new QMessageBox(
      QMessageBox::Information, windowTitle(),
      dialogText("The job no longer waits: it was released, cancelled or removed elsewhere."),
      QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
}

void JobDialog::Warn(const QString& problem, const std::string& detail) {
  // With no detail the problem text becomes the error, so Error() is set after a warning even when
  // the scheduler gave no message.
  error_ = detail.empty() ? problem.toStdString() : detail;
  QMessageBox box(QMessageBox::Warning, windowTitle(), problem, QMessageBox::Ok, this);
  box.setInformativeText(QString::fromStdString(detail));
  box.exec();
}

void JobDialog::done(int result) {
  // Everything inside runs either now or once the panel's outermost action returns. shown_ is
  // cleared so that a second done cannot call shouldHide again.
  CloseAfterActions(panelWidget_, &closing_, [this, result] {
    if (panelWidget_) panelWidget_->ForgetSecureText();
    if (shown_) panel_->shouldHide();
    shown_ = false;
    QDialog::done(result);
  });
}

}  // namespace pdedialog
