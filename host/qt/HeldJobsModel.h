// The user's held jobs as a table a view shows: one row a job, with its
// number, printer, document, since when and why it waits.
#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "print/HeldJobs.h"

namespace pdedialog {

class HeldJobsModel : public QAbstractTableModel {
 public:
  enum Column { kId, kQueue, kDocument, kSince, kWhy, kColumns };

  using QAbstractTableModel::QAbstractTableModel;

  // Shows `jobs` in place of the jobs shown so far.
  void SetJobs(std::vector<print::HeldJob> jobs);
  // The job of row `row`; null for a row that is not there.
  const print::HeldJob* JobAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<print::HeldJob> jobs_;
};

}  // namespace pdedialog
