// The user's jobs that wait for their handling, in the order they came, and
// the one Job Handling dialog open at a time for the first of them.
#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "host/qt/JobDialog.h"
#include "print/HeldJobs.h"

namespace pdeagent {

class WaitingJobs : public QObject {
  Q_OBJECT

 public:
  // Makes the dialog for a job; the agent's shows the panel for the job's
  // queue, a test's may show less.
  using DialogMaker =
      std::function<std::unique_ptr<pdedialog::JobDialog>(const print::HeldJob& job)>;

  explicit WaitingJobs(DialogMaker makeDialog, QObject* parent = nullptr);
  ~WaitingJobs() override;

  // The dialog open now; null when none is.
  pdedialog::JobDialog* OpenDialog() const { return open_.get(); }
  // The jobs that wait behind the open dialog's, in order.
  std::vector<int> Queued() const;

 signals:
  // The dialog for the first job in line is open and shown.
  void DialogOpened(pdedialog::JobDialog* dialog);

 public slots:
  // Jobs `jobIds` wait at the scheduler. Those of this user that wait for
  // their handling on a queue set up for it join the line, once each.
  void JobsWait(const std::vector<int>& jobIds);
  // Job `jobId` no longer waits: it leaves the line, and its dialog, when
  // open, closes and says why.
  void JobMovedOn(int jobId);

 private:
  // Opens the dialog for the first job of the line that still waits, when
  // none is open.
  void OpenNext();
  void Finished(int result);
  // Whether `jobId` is in the line or has its dialog open.
  bool Known(int jobId) const;

  DialogMaker makeDialog_;
  std::deque<print::HeldJob> line_;
  std::unique_ptr<pdedialog::JobDialog> open_;
  // The jobs whose dialog has been answered: told again that they wait,
  // they stay held and listed, and no dialog opens for them again.
  std::set<int> answered_;
};

}  // namespace pdeagent
