// The Print dialog on screen: a "General" tab with the printers to choose from
// and the number of copies, the panel as its own tab, and Cancel and Print.
#pragma once

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/HostCallback.h"
#include "host/qt/PrivacyWarning.h"
#include "platform/pde/PDEPlugIn.h"
#include "print/CupsQueue.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace host {
class PluginHost;
}

namespace pdedialog {

class PanelWidget;

// The CUPS queues the dialog offers, and which one the panel is for.
struct DialogPrinters {
  std::vector<print::CupsQueue> queues;
  // The queue the panel is for; none when the panel's printer is no queue.
  std::optional<size_t> chosen;
  // Why `queues` is empty.
  print::CupsError unavailable;
  // Makes the panel again when another queue is chosen; without it the
  // choice is fixed.
  host::PluginHost* plugins = nullptr;
};

class PrintDialog : public QDialog {
 public:
  // The dialog's result when Print could not write the settings file.
  static constexpr int kPrintFailed = 2;

  // Opens the dialog on `panel`, showing it: loads the panel's view,
  // restores its values from the callback's print settings and tells it that
  // it is shown. Print writes the settings to `settingsPath`, when there is
  // one, and then sends `document`, when there is one, to the chosen queue
  // with the settings as its options.
  PrintDialog(platform::PDEPanel* panel, std::shared_ptr<host::HostCallback> callback,
              std::optional<std::string> settingsPath,
              std::optional<std::string> document = std::nullopt,
              DialogPrinters printers = DialogPrinters(), QWidget* parent = nullptr);
  ~PrintDialog() override;

  QTabWidget* Tabs() const { return tabs_; }
  // Null when the panel has no view.
  PanelWidget* Panel() const { return panelWidget_; }
  QComboBox* Queues() const { return queueBox_; }
  // The line under the printer list: which job-handling choices it keeps.
  QLabel* KeptChoices() const { return keptChoices_; }
  QSpinBox* Copies() const { return copies_; }
  QPushButton* PrintButton() const { return printButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  // The queue Print sends the document to; none when no queue is chosen.
  std::optional<std::string> ChosenQueue() const;
  // Why Print failed last; empty when it did not.
  const std::string& Error() const { return error_; }
  // The identifier of the job Print submitted; 0 when it submitted none.
  int JobId() const { return jobId_; }

  // Tells the user, in a message box, why no queue can take the document.
  // Where the printing system did not answer, the box offers to try again,
  // which lists the printers afresh. False when a queue is chosen, at once
  // or after trying again.
  bool ExplainMissingQueue();
  // Tells the user, in a message box, that the document cannot be read.
  // False when it can, or when there is none.
  bool ExplainUnreadableDocument();
  // Makes the file at `path` the document, in place of one that could not
  // be read; Print is open again once it can be. A job named after the old
  // document takes the new one's name.
  void ChooseDocument(const std::string& path);

  // Closes the dialog with `result`. While one of the panel's actions waits
  // (for the device), the wait is cancelled and the dialog closes once the
  // action has returned, so that the panel outlives it. No code the user
  // typed stays in the editors.
  void done(int result) override;

 protected:
  // Tab and Shift+Tab go through FocusOrder(), a page's hidden and disabled
  // controls left out.
  bool focusNextPrevChild(bool next) override;
  // The control that has the focus as the dialog opens shows its frame,
  // as if the keyboard had brought it there.
  void showEvent(QShowEvent* event) override;

 private:
  // The controls in the order Tab visits them: the tabs, the General tab's
  // (the document's Choose button, the printers, the copies), the panel's,
  // then Cancel and Print as the style places them.
  std::vector<QWidget*> FocusOrder() const;
  void Close(int result);
  void Print();
  void TabChanged(int index);
  // Builds the panel's tab for the panel the dialog now holds.
  void ShowPanel();
  // Rebuilds the panel for the queue at `index` of the list.
  void ChooseQueue(int index);
  // Lists the printing system's queues again and chooses its default one,
  // the panel following. False when it still lists none.
  bool RefreshPrinters();
  // Says under the printer list which job-handling choices the chosen
  // printer keeps.
  void ShowKeptChoices();
  // Keeps `detail` as the error and shows `problem` with it in a box.
  void Warn(const QString& problem, const std::string& detail);

  platform::PDEPanel* panel_;
  std::shared_ptr<host::HostCallback> callback_;
  std::optional<std::string> settingsPath_;
  std::optional<std::string> document_;
  // Why the document cannot be read; empty when it can.
  std::string documentProblem_;
  QLabel* documentLabel_ = nullptr;
  DialogPrinters printers_;
  platform::ViewRef view_;
  QTabWidget* tabs_ = nullptr;
  PanelWidget* panelWidget_ = nullptr;
  QComboBox* queueBox_ = nullptr;
  QLabel* keptChoices_ = nullptr;
  // Why the printing system lists no printer, while it lists none.
  QLabel* noQueues_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  int panelTab_ = -1;
  bool panelShown_ = false;
  // The queue the panel is for, as an index of the list; -1 for none.
  int panelQueue_ = -1;
  std::string error_;
  int jobId_ = 0;
  PrivacyWarning privacy_;
  bool closing_ = false;
};

}  // namespace pdedialog
