/*
 * Presents a list of held jobs to a Qt view as a flat table of display text. SetJobs replaces the
 * whole list inside a model reset. JobAt bounds-checks rows both for data() and for callers, and
 * data and headerData map each Column to text, passing words through dialogText.
 */
#include "host/qt/HeldJobsModel.h"

#include <QDateTime>

#include "host/qt/DialogText.h"
#include "host/qt/ShownName.h"

namespace pdedialog {

void HeldJobsModel::SetJobs(std::vector<print::HeldJob> jobs) {
  // The reset brackets the move, so that views drop every index and selection that referred to the
  // old list.
  beginResetModel();
  jobs_ = std::move(jobs);
  endResetModel();
}

const print::HeldJob* HeldJobsModel::JobAt(int row) const {
  // An invalid index has row -1, which lands here and yields null rather than an out-of-range
  // read.
  if (row < 0 || static_cast<size_t>(row) >= jobs_.size()) return nullptr;
  return &jobs_[static_cast<size_t>(row)];
}

int HeldJobsModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows.
  return parent.isValid() ? 0 : static_cast<int>(jobs_.size());
}

int HeldJobsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant HeldJobsModel::data(const QModelIndex& index, int role) const {
  const print::HeldJob* job = JobAt(index.row());
  // Only the display role is answered; every other role, and any missing row, gives an empty
  // QVariant.
  if (!job || role != Qt::DisplayRole) return QVariant();
  switch (index.column()) {
    case kId:
      return job->id;
    case kQueue:
      return ShownName(job->queue);
    case kDocument:
      return ShownName(job->title);
    case kSince:
      // `since` is taken as seconds since the epoch and is shown in the current locale's short
      // format.
      return QLocale().toString(QDateTime::fromSecsSinceEpoch(job->since), QLocale::ShortFormat);
    case kWhy:
      // The English description of the reason serves as the key for its translation.
      return dialogText(print::DescribeHeldReason(*job).c_str());
    default:
      return QVariant();
  }
}

QVariant HeldJobsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  switch (section) {
    case kId:
      return dialogText("Job");
    case kQueue:
      return dialogText("Printer");
    case kDocument:
      return dialogText("Document");
    case kSince:
      return dialogText("Waiting since");
    case kWhy:
      return dialogText("Why");
    default:
      return QVariant();
  }
}

}  // namespace pdedialog
