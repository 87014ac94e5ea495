#include "host/pde-agent/WaitingJobs.h"

#include <algorithm>
#include <map>

namespace pdeagent {

WaitingJobs::WaitingJobs(DialogMaker makeDialog, QObject* parent)
    : QObject(parent), makeDialog_(std::move(makeDialog)) {}

WaitingJobs::~WaitingJobs() = default;

std::vector<int> WaitingJobs::Queued() const {
  std::vector<int> ids;
  for (const print::HeldJob& job : line_)
    ids.push_back(job.id);
  return ids;
}

bool WaitingJobs::Known(int jobId) const {
  if (open_ && open_->Job().id == jobId) return true;
  return std::any_of(line_.begin(), line_.end(),
                     [jobId](const print::HeldJob& job) { return job.id == jobId; });
}

void WaitingJobs::JobsWait(const std::vector<int>& jobIds) {
  std::vector<int> fresh;
  for (int id : jobIds) {
    if (!Known(id) && !answered_.contains(id)) fresh.push_back(id);
  }
  if (fresh.empty()) return;
  // One list of the user's own held jobs answers for all of them: the
  // scheduler lists no other user's job there.
  print::CupsError error;
  std::optional<std::vector<print::HeldJob>> held = print::ListHeldJobs(&error);
  if (!held) return;
  std::map<int, const print::HeldJob*> byId;
  for (const print::HeldJob& job : *held)
    byId[job.id] = &job;
  for (int id : fresh) {
    auto found = byId.find(id);
    if (found == byId.end() || found->second->reason != print::HeldReason::kJobHandling) continue;
    line_.push_back(*found->second);
  }
  if (open_) open_->SetWaiting(line_.size() + 1);
  OpenNext();
}

void WaitingJobs::JobMovedOn(int jobId) {
  answered_.erase(jobId);
  line_.erase(std::remove_if(line_.begin(), line_.end(),
                             [jobId](const print::HeldJob& job) { return job.id == jobId; }),
              line_.end());
  if (open_ && open_->Job().id == jobId) {
    open_->MovedOn();
  } else if (open_) {
    open_->SetWaiting(line_.size() + 1);
  }
}

void WaitingJobs::OpenNext() {
  while (!open_ && !line_.empty()) {
    print::HeldJob job = line_.front();
    line_.pop_front();
    open_ = makeDialog_(job);
    if (!open_) continue;
    open_->SetWaiting(line_.size() + 1);
    connect(open_.get(), &QDialog::finished, this, &WaitingJobs::Finished);
    // The job was sent from another program: its dialog comes to the front
    // and takes the keyboard, as the Print dialog would have.
    open_->show();
    open_->raise();
    open_->activateWindow();
    emit DialogOpened(open_.get());
  }
}

void WaitingJobs::Finished(int result) {
  answered_.insert(open_->Job().id);
  if (result == pdedialog::JobDialog::kAllLater) {
    for (const print::HeldJob& job : line_)
      answered_.insert(job.id);
    line_.clear();
  }
  // The dialog goes once its own signal has returned.
  open_.release()->deleteLater();
  OpenNext();
}

}  // namespace pdeagent
