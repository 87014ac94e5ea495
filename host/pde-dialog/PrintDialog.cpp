#include "host/pde-dialog/PrintDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>

#include "host/common/HostOptions.h"
#include "host/common/PluginHost.h"
#include "host/common/SettingsFile.h"
#include "host/pde-dialog/DialogCommand.h"
#include "host/pde-dialog/DocumentCheck.h"
#include "host/pde-dialog/JobNameFollow.h"
#include "host/qt/ControlAccess.h"
#include "host/qt/DialogText.h"
#include "host/qt/JobSending.h"
#include "host/qt/KeptChoices.h"
#include "host/qt/PanelClosing.h"
#include "host/qt/PanelWidget.h"
#include "host/qt/Question.h"
#include "platform/system/Services.h"
#include "print/QueueJob.h"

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

// Why the dialog lists no printer, in the user's words.
QString NoQueueText(const print::CupsError& unavailable) {
  return unavailable.failure == print::CupsFailure::kNoSuchQueue
             ? dialogText("The printing system has no printers.")
             : ProblemText(unavailable.failure);
}

}  // namespace

PrintDialog::PrintDialog(platform::PDEPanel* panel, std::shared_ptr<host::HostCallback> callback,
                         std::optional<std::string> settingsPath,
                         std::optional<std::string> document, DialogPrinters printers,
                         QWidget* parent)
    : QDialog(parent),
      panel_(panel),
      callback_(std::move(callback)),
      settingsPath_(std::move(settingsPath)),
      document_(std::move(document)),
      printers_(std::move(printers)) {
  setWindowTitle(dialogText("Print"));
  tabs_ = new QTabWidget;
  // The focus rests on the tabs themselves, never on the widget around them
  // (whose policy Qt hands on to the tabs).
  tabs_->setFocusPolicy(Qt::NoFocus);
  tabs_->tabBar()->setFocusPolicy(Qt::TabFocus);

  auto* general = new QWidget;
  auto* form = new QFormLayout(general);
  queueBox_ = NewNamedComboBox();
  for (const print::CupsQueue& queue : printers_.queues)
    queueBox_->addItem(QString::fromStdString(queue.name));
  queueBox_->setPlaceholderText(dialogText("No printer chosen"));
  if (printers_.chosen && *printers_.chosen < printers_.queues.size()) {
    panelQueue_ = static_cast<int>(*printers_.chosen);
  }
  queueBox_->setCurrentIndex(panelQueue_);
  queueBox_->setEnabled(!printers_.queues.empty() && printers_.plugins);
  if (document_) {
    auto* row = new QHBoxLayout;
    documentLabel_ = new QLabel(QString::fromStdString(print::DocumentName(*document_)));
    auto* choose = new QPushButton(dialogText("Choose..."));
    choose->setAutoDefault(false);
    row->addWidget(documentLabel_, 1);
    row->addWidget(choose);
    form->addRow(dialogText("Document:"), row);
    documentLabel_->setBuddy(choose);
    connect(choose, &QPushButton::clicked, this, [this] {
      QString path = QFileDialog::getOpenFileName(this, dialogText("Choose the document"));
      if (!path.isEmpty()) ChooseDocument(path.toStdString());
    });
    CanReadDocument(*document_, &documentProblem_);
  }
  form->addRow(dialogText("Printer:"), queueBox_);
  NameComboBox(queueBox_, dialogText("Printer:"));
  keptChoices_ = new QLabel;
  form->addRow(QString(), keptChoices_);
  ShowKeptChoices();
  noQueues_ = new QLabel(NoQueueText(printers_.unavailable));
  form->addRow(noQueues_);
  noQueues_->setVisible(printers_.queues.empty());
  copies_ = new QSpinBox;
  copies_->setRange(1, kMostCopies);
  copies_->setValue(CopiesIn(callback_->GetSettings()));
  form->addRow(dialogText("Copies:"), copies_);
  tabs_->addTab(general, dialogText("General"));
  connect(queueBox_, &QComboBox::currentIndexChanged, this, &PrintDialog::ChooseQueue);

  ShowPanel();

  auto* buttons = new QDialogButtonBox;
  cancelButton_ = buttons->addButton(dialogText("Cancel"), QDialogButtonBox::RejectRole);
  printButton_ = buttons->addButton(dialogText("Print"), QDialogButtonBox::AcceptRole);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(printButton_, &QPushButton::clicked, this, &PrintDialog::Print);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
  // Made the default inside the dialog, or the dialog makes the first button
  // it meets its default: Enter prints from every field.
  printButton_->setDefault(true);
  printButton_->setEnabled(documentProblem_.empty());

  connect(tabs_, &QTabWidget::currentChanged, this, &PrintDialog::TabChanged);
  tabs_->setCurrentIndex(panelTab_);
  if (panelWidget_) FocusFirst(panelWidget_->FocusOrder());
}

bool PrintDialog::focusNextPrevChild(bool next) {
  return MoveFocus(FocusOrder(), next) || QDialog::focusNextPrevChild(next);
}

void PrintDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt frames the focus only once the keyboard has moved it, and a window
  // being shown starts without.
  setAttribute(Qt::WA_KeyboardFocusChange);
}

std::vector<QWidget*> PrintDialog::FocusOrder() const {
  std::vector<QWidget*> order = {tabs_->tabBar()};
  // The document's Choose button, which its name's label stands for.
  if (documentLabel_) order.push_back(documentLabel_->buddy());
  order.push_back(queueBox_);
  order.push_back(copies_);
  if (panelWidget_) {
    std::vector<QWidget*> panel = panelWidget_->FocusOrder();
    order.insert(order.end(), panel.begin(), panel.end());
  }
  // The buttons as the style lays them out, left to right.
  QLayout* row = cancelButton_->parentWidget()->layout();
  bool cancelFirst = !row || row->indexOf(cancelButton_) < row->indexOf(printButton_);
  order.push_back(cancelFirst ? cancelButton_ : printButton_);
  order.push_back(cancelFirst ? printButton_ : cancelButton_);
  return order;
}

void PrintDialog::done(int result) {
  CloseAfterActions(panelWidget_, &closing_, [this, result] { Close(result); });
}

// The codes typed leave the editors with the dialog, whichever way it closes.
void PrintDialog::Close(int result) {
  if (panelWidget_) panelWidget_->ForgetSecureText();
  QDialog::done(result);
}

PrintDialog::~PrintDialog() = default;

void PrintDialog::ShowPanel() {
  view_ = panel_->panelView();
  panelWidget_ = view_ ? new PanelWidget(view_) : nullptr;
  // The panel's tab follows the General tab.
  panelTab_ = tabs_->insertTab(1, panelWidget_ ? static_cast<QWidget*>(panelWidget_) : new QWidget,
                               QString::fromStdString(panel_->panelName()));
  panel_->restoreValuesAndReturnError(nullptr);
}

void PrintDialog::TabChanged(int index) {
  if (index == panelTab_) {
    panel_->willShow();
    panelShown_ = true;
  } else if (panelShown_) {
    panel_->shouldHide();
    panelShown_ = false;
  }
}

std::optional<std::string> PrintDialog::ChosenQueue() const {
  if (panelQueue_ < 0) return std::nullopt;
  return printers_.queues[static_cast<size_t>(panelQueue_)].name;
}

void PrintDialog::ChooseQueue(int index) {
  if (index < 0 || index == panelQueue_ || !printers_.plugins) return;
  const std::string& name = printers_.queues[static_cast<size_t>(index)].name;
  // The new printer is had whole before the old panel goes, so that a queue
  // that cannot be had leaves the dialog as it was.
  auto next = std::make_shared<host::HostCallback>();
  bool constraints = callback_->respondsToWillChangePPDOptionKeyValue();
  next->SetConstraintHandling(constraints);
  print::CupsError error;
  if (!host::UseCupsQueue(name, constraints, next.get(), &error)) {
    QSignalBlocker keep(queueBox_);
    queueBox_->setCurrentIndex(panelQueue_);
    Warn(ProblemText(error.failure), error.message);
    return;
  }

  // What the user set so far stays with the job, as the print settings do
  // when a Print dialog changes printers.
  bool shown = panelShown_;
  if (panelShown_) panel_->shouldHide();
  panelShown_ = false;
  panel_->saveValuesAndReturnError(nullptr);
  next->GetSettings() = callback_->GetSettings();
  {
    QSignalBlocker quiet(tabs_);
    QWidget* page = tabs_->widget(panelTab_);
    tabs_->removeTab(panelTab_);
    delete page;
  }
  panelWidget_ = nullptr;
  view_.reset();

  callback_ = std::move(next);
  panelQueue_ = index;
  ShowKeptChoices();
  std::string problem;
  if (!printers_.plugins->MakePanel(callback_, &problem)) {
    // Nothing to show or print without a panel; Cancel still closes.
    panel_ = nullptr;
    panelTab_ = -1;
    printButton_->setEnabled(false);
    queueBox_->setEnabled(false);
    Warn(dialogText("The panel cannot be shown for this printer."), problem);
    return;
  }
  panel_ = printers_.plugins->GetPanel();
  {
    QSignalBlocker quiet(tabs_);
    ShowPanel();
    if (shown) tabs_->setCurrentIndex(panelTab_);
  }
  TabChanged(tabs_->currentIndex());
}

void PrintDialog::ShowKeptChoices() {
  std::optional<print::QueueKeeps> keeps;
  print::CupsError ignored;
  if (ChosenQueue()) keeps = print::AskQueueKeeps(*ChosenQueue(), &ignored);
  keptChoices_->setText(KeptChoicesLine(keeps));
  keptChoices_->setVisible(keeps.has_value());
}

bool PrintDialog::ExplainMissingQueue() {
  if (ChosenQueue()) return false;
  if (!printers_.queues.empty()) {
    Warn(dialogText("Choose the printer for the document."), std::string());
    return true;
  }
  // A printing system that did not answer may have started since; one that
  // answered with no printers is told as it is.
  while (printers_.unavailable.failure == print::CupsFailure::kSchedulerError &&
         printers_.plugins) {
    error_ = printers_.unavailable.message;
    if (!AskToGoOn(this, NoQueueText(printers_.unavailable), DetailLine(error_),
                   dialogText("Try again"), dialogText("OK"), true)) {
      return true;
    }
    if (RefreshPrinters()) return !ChosenQueue();
  }
  Warn(NoQueueText(printers_.unavailable), printers_.unavailable.message);
  return true;
}

bool PrintDialog::RefreshPrinters() {
  printers_.unavailable = print::CupsError();
  std::vector<print::CupsQueue> queues = print::ListCupsQueues(&printers_.unavailable);
  noQueues_->setText(NoQueueText(printers_.unavailable));
  if (queues.empty()) return false;
  printers_.queues = std::move(queues);
  noQueues_->hide();
  {
    QSignalBlocker quiet(queueBox_);
    queueBox_->clear();
    for (const print::CupsQueue& queue : printers_.queues)
      queueBox_->addItem(QString::fromStdString(queue.name));
    queueBox_->setCurrentIndex(-1);
  }
  queueBox_->setEnabled(true);
  // The panel follows, as when the user chooses the queue.
  queueBox_->setCurrentIndex(static_cast<int>(*DefaultQueue(printers_.queues)));
  return true;
}

bool PrintDialog::ExplainUnreadableDocument() {
  if (documentProblem_.empty()) return false;
  Warn(ProblemText(print::CupsFailure::kUnreadableDocument), documentProblem_);
  return true;
}

void PrintDialog::ChooseDocument(const std::string& path) {
  std::string name = print::DocumentName(path);
  platform::PrintSettings& settings = callback_->GetSettings();
  if (document_) {
    std::string previous = print::DocumentName(*document_);
    if (settings.GetJobName() == previous) settings.SetJobName(name);
    // The device shows the job under the name the panel writes.
    FollowDocumentName(view_.get(), previous, name);
  }
  document_ = path;
  if (documentLabel_) documentLabel_->setText(QString::fromStdString(name));
  documentProblem_.clear();
  CanReadDocument(path, &documentProblem_);
  printButton_->setEnabled(panel_ && documentProblem_.empty());
  ExplainUnreadableDocument();
}

void PrintDialog::Warn(const QString& problem, const std::string& detail) {
  error_ = detail.empty() ? problem.toStdString() : detail;
  QMessageBox box(QMessageBox::Warning, dialogText("Print"), problem, QMessageBox::Ok, this);
  box.setInformativeText(DetailLine(detail));
  box.exec();
}

void PrintDialog::Print() {
  if (!panel_) return;
  // A document with nowhere to go leaves everything as it was.
  if (document_ && ExplainMissingQueue()) return;
  error_.clear();
  panel_->saveValuesAndReturnError(nullptr);
  panel_->shouldPrint();
  platform::PrintSettings& settings = callback_->GetSettings();
  settings.SetValue(kCopiesKey, std::to_string(copies_->value()));
  if (settingsPath_ && !host::WriteSettingsFile(*settingsPath_, settings, &error_)) {
    done(kPrintFailed);
    return;
  }
  if (document_) {
    const std::string queue = *ChosenQueue();
    SentJob sent = SendFromDialog(
        this, queue, settings,
        [this, &queue](const print::QueueJob& job, print::CupsError* error) {
          return print::SubmitCupsJob(queue, *document_, job.title, job.options, error);
        },
        &privacy_);
    if (sent.jobId == 0) {
      if (sent.error.failure != print::CupsFailure::kNone) {
        Warn(ProblemText(sent.error.failure), sent.error.message);
      }
      return;
    }
    jobId_ = sent.jobId;
  }
  accept();
}

}  // namespace pdedialog
