// A radio group: a column of button cells of which one row is selected, with
// one enabled flag for the whole group.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace platform {

class Matrix;

class ButtonCell : public Control {
 public:
  ButtonCell(Matrix* matrix, int row) : Control(ControlKind::kCell), matrix_(matrix), row_(row) {}

  const std::string& GetTitle() const { return title_; }
  void SetTitle(std::string title);

  Matrix* GetMatrix() const { return matrix_; }
  int GetRow() const { return row_; }
  // 1 while its row is the selected one.
  int GetState() const;
  // A cell is enabled exactly when its group is.
  bool IsEnabled() const override;
  void SetEnabled(bool enabled) override;

 private:
  friend class Matrix;
  Matrix* matrix_;
  int row_;
  std::string title_;
};

class Matrix : public Control {
 public:
  Matrix() : Control(ControlKind::kMatrix) {}

  ButtonCell* AddCell();
  int GetNumberOfRows() const { return static_cast<int>(cells_.size()); }
  ButtonCell* GetCellAtRow(int row) const;

  int GetSelectedRow() const { return selectedRow_; }
  // Selects a row; a row outside the group is ignored.
  void SelectCellAtRow(int row, int column = 0);

 private:
  friend class ButtonCell;
  void CellChanged() { NotifyChanged(); }

  std::vector<std::unique_ptr<ButtonCell>> cells_;
  int selectedRow_ = 0;
};

}  // namespace platform
