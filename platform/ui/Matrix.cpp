/*
 * Ties the cells of a radio group to their Matrix. A cell reads its state and enabled flag from
 * the group, and a change to a cell's title or to the selection notifies the group's observers.
 */
#include "platform/ui/Matrix.h"

namespace platform {

void ButtonCell::SetTitle(std::string title) {
  if (title_ == title) return;
  title_ = std::move(title);
  NotifyChanged();
  matrix_->CellChanged();
}

int ButtonCell::GetState() const {
  return matrix_->GetSelectedRow() == row_ ? 1 : 0;
}

bool ButtonCell::IsEnabled() const {
  return matrix_->IsEnabled();
}

void ButtonCell::SetEnabled(bool enabled) {
  matrix_->SetEnabled(enabled);
}

ButtonCell* Matrix::AddCell() {
  // A cell's row is its index in cells_, which lets GetCellAtRow index the vector directly.
  cells_.push_back(std::make_unique<ButtonCell>(this, static_cast<int>(cells_.size())));
  NotifyChanged();
  return cells_.back().get();
}

ButtonCell* Matrix::GetCellAtRow(int row) const {
  if (row < 0 || row >= GetNumberOfRows()) return nullptr;
  return cells_[static_cast<size_t>(row)].get();
}

void Matrix::SelectCellAtRow(int row, int column) {
  // Only column 0 exists; reselecting the current row sends no notice.
  if (column != 0 || row < 0 || row >= GetNumberOfRows() || row == selectedRow_) return;
  selectedRow_ = row;
  NotifyChanged();
}

}  // namespace platform
