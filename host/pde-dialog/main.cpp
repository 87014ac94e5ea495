// pde-dialog: the Print dialog on screen. It loads the job-handling plug-in
// like pde-host and shows its panel beside a "General" tab listing the CUPS
// queues, with Cancel and Print.
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/common/HostOptions.h"
#include "host/common/PluginHost.h"
#include "host/pde-dialog/DialogCommand.h"
#include "host/pde-dialog/PrintDialog.h"
#include "host/qt/DialogText.h"
#include "host/qt/HeldJobsWindow.h"
#include "host/qt/QtServices.h"

namespace {

constexpr int kCancelled = 1;
using host::kHostUsageError;

// Draws the dialog as it first appears.
bool SaveScreenshot(pdedialog::PrintDialog* dialog, const std::string& path) {
  dialog->show();
  QCoreApplication::processEvents();
  return dialog->grab().save(QString::fromStdString(path), "PNG");
}

// The held-jobs window in place of the Print dialog.
int ShowHeldJobs(char** argv, host::HostOptions* options) {
  host::UseBuiltDefaults(options);
  platform::StandardServices services;
  host::ConfigureServices(*options, &services);
  platform::InstalledServices installed(&services);
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  pdedialog::LoadQtTranslations(&application);
  pdedialog::UseQtForServices(&services);
  pdedialog::HeldJobsWindow window(*options);
  window.exec();
  return 0;
}

int Run(int argc, char** argv) {
  pdedialog::DialogOptions options;
  try {
    options = pdedialog::ParseDialogArguments(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const host::UsageError& e) {
    std::cerr << "pde-dialog: " << e.what() << "\n" << pdedialog::kDialogUsage;
    return kHostUsageError;
  }
  if (options.help) {
    std::cout << pdedialog::kDialogUsage;
    return 0;
  }
  if (options.jobs) return ShowHeldJobs(argv, &options.host);
  pdedialog::DialogPrinters printers = pdedialog::ListPrinters(&options.host);
  host::UseBuiltDefaults(&options.host);

  platform::StandardServices services;
  host::ConfigureServices(options.host, &services);
  if (options.layout) services.SubstituteLayout(std::string(), *options.layout);
  platform::InstalledServices installed(&services);

  std::string error;
  int status = 0;
  std::shared_ptr<host::HostCallback> callback =
      host::MakeHostCallback(options.host, &error, &status);
  if (!callback) {
    std::cerr << "pde-dialog: " << error << "\n";
    return status;
  }
  printers.chosen = pdedialog::QueueOfPrinter(printers.queues, callback->GetPrinter().GetID());

  // Qt takes no arguments of its own here: QT_QPA_PLATFORM and its kin
  // choose the display.
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  pdedialog::LoadQtTranslations(&application);
  pdedialog::UseQtForServices(&services);

  host::PluginHost pluginHost;
  if (!pluginHost.Load(options.host.bundle, callback, &error)) {
    std::cerr << "pde-dialog: " << error << "\n";
    return kHostUsageError;
  }
  if (options.layout && !pluginHost.GetBundle()->pathForResource(*options.layout, "layout")) {
    std::cerr << "pde-dialog: --layout: the bundle has no layout named " << *options.layout << "\n";
    return kHostUsageError;
  }
  printers.plugins = &pluginHost;

  // A screenshot is no print job: nothing is written or sent.
  pdedialog::PrintDialog dialog(pluginHost.GetPanel(), callback,
                                options.screenshot ? std::nullopt : options.host.settingsPath,
                                options.screenshot ? std::nullopt : options.document,
                                std::move(printers));
  if (options.screenshot) {
    if (!SaveScreenshot(&dialog, *options.screenshot)) {
      std::cerr << "pde-dialog: cannot write " << *options.screenshot << "\n";
      return 1;
    }
    return 0;
  }
  // A document that no queue can take is worth knowing before anything is
  // set up for it.
  if (options.document) {
    QTimer::singleShot(0, &dialog, [&dialog] {
      if (!dialog.ExplainMissingQueue()) dialog.ExplainUnreadableDocument();
    });
  }
  int result = dialog.exec();
  if (result == pdedialog::PrintDialog::kPrintFailed) {
    std::cerr << "pde-dialog: " << dialog.Error() << "\n";
    return host::kHostFailure;
  }
  if (result == QDialog::Accepted && dialog.JobId() != 0) {
    std::cout
        << nlohmann::json{{"printer", *dialog.ChosenQueue()}, {"job-id", dialog.JobId()}}.dump(2)
        << std::endl;
  }
  return result == QDialog::Accepted ? 0 : kCancelled;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "pde-dialog: " << e.what() << "\n";
    return 1;
  }
}
