#include "host/pde-dialog/PrintDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>

#include "host/common/CupsQueue.h"
#include "host/common/SettingsFile.h"
#include "host/pde-dialog/DialogText.h"
#include "host/pde-dialog/PanelWidget.h"

namespace pdedialog {
namespace {

// The number of copies, under the name the printing system gives it.
constexpr char kCopiesKey[] = "copies";
constexpr int kMostCopies = 999;

// The number of copies the settings hold; 1 where they hold no count.
int CopiesIn(const platform::PrintSettings& settings) {
  const std::string* value = settings.GetValue(kCopiesKey);
  if (!value || value->empty()) return 1;
  char* end = nullptr;
  long copies = std::strtol(value->c_str(), &end, 10);
  if (*end != '\0' || copies < 1 || copies > kMostCopies) return 1;
  return static_cast<int>(copies);
}

}  // namespace

PrintDialog::PrintDialog(platform::PDEPanel* panel, std::shared_ptr<host::HostCallback> callback,
                         std::optional<std::string> settingsPath, std::optional<QueueJob> job,
                         QWidget* parent)
    : QDialog(parent),
      panel_(panel),
      callback_(std::move(callback)),
      settingsPath_(std::move(settingsPath)),
      job_(std::move(job)) {
  setWindowTitle(dialogText("Print"));
  tabs_ = new QTabWidget;

  auto* general = new QWidget;
  auto* form = new QFormLayout(general);
  const std::optional<std::string>& printer = callback_->GetPrinter().GetID();
  form->addRow(dialogText("Printer:"),
               new QLabel(printer ? QString::fromStdString(*printer) : QString()));
  copies_ = new QSpinBox;
  copies_->setRange(1, kMostCopies);
  copies_->setValue(CopiesIn(callback_->GetSettings()));
  form->addRow(dialogText("Copies:"), copies_);
  tabs_->addTab(general, dialogText("General"));

  view_ = panel_->panelView();
  if (view_) panelWidget_ = new PanelWidget(view_);
  panelTab_ = tabs_->addTab(panelWidget_ ? static_cast<QWidget*>(panelWidget_) : new QWidget,
                            QString::fromStdString(panel_->panelName()));
  panel_->restoreValuesAndReturnError(nullptr);

  auto* buttons = new QDialogButtonBox;
  cancelButton_ = buttons->addButton(QDialogButtonBox::Cancel);
  cancelButton_->setText(dialogText("Cancel"));
  printButton_ = buttons->addButton(dialogText("Print"), QDialogButtonBox::AcceptRole);
  printButton_->setDefault(true);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(printButton_, &QPushButton::clicked, this, &PrintDialog::Print);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);

  connect(tabs_, &QTabWidget::currentChanged, this, &PrintDialog::TabChanged);
  tabs_->setCurrentIndex(panelTab_);
}

PrintDialog::~PrintDialog() = default;

void PrintDialog::TabChanged(int index) {
  if (index == panelTab_) {
    panel_->willShow();
    panelShown_ = true;
  } else if (panelShown_) {
    panel_->shouldHide();
    panelShown_ = false;
  }
}

void PrintDialog::Print() {
  panel_->saveValuesAndReturnError(nullptr);
  panel_->shouldPrint();
  platform::PrintSettings& settings = callback_->GetSettings();
  settings.SetValue(kCopiesKey, std::to_string(copies_->value()));
  if (settingsPath_ && !host::WriteSettingsFile(*settingsPath_, settings, &error_)) {
    done(kPrintFailed);
    return;
  }
  if (job_) {
    host::CupsError error;
    jobId_ =
        host::SubmitCupsJob(job_->queue, job_->document, settings.GetJobName(), settings, &error);
    if (jobId_ == 0) {
      error_ = error.message;
      done(kPrintFailed);
      return;
    }
  }
  accept();
}

}  // namespace pdedialog
