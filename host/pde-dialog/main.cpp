// pde-dialog: the Print dialog on screen. It loads the job-handling plug-in
// like pde-host and shows its panel beside a "General" tab, with Cancel and
// Print.
#include <QApplication>
#include <QPixmap>

#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/common/HostOptions.h"
#include "host/common/PluginHost.h"
#include "host/pde-dialog/DialogText.h"
#include "host/pde-dialog/PrintDialog.h"
#include "host/pde-dialog/QtServices.h"

namespace {

constexpr int kCancelled = 1;
using host::kHostUsageError;

const std::string kUsage =
    std::string(
        "usage: pde-dialog [options]\n"
        "options:\n") +
    host::kHostOptionsUsage +
    "  --layout NAME           show the layout NAME wherever the panel asks for a layout\n"
    "  --screenshot FILE       draw the dialog into the PNG file FILE and exit\n"
    "  --document FILE         the document Print sends to the --printer queue (needed\n"
    "                          with --printer)\n"
    "Print writes the print settings (--settings), sends the document to the --printer\n"
    "queue with the print settings as the job's options, prints {\"printer\": NAME,\n"
    "\"job-id\": ID}, and ends with status 0; Cancel writes nothing and ends with status 1.\n";

struct DialogOptions {
  host::HostOptions host;
  std::optional<std::string> layout;
  std::optional<std::string> screenshot;
  std::optional<std::string> document;
};

void ParseArguments(int argc, char** argv, DialogOptions* options) {
  using host::UsageError;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help") {
      std::cout << kUsage;
      std::exit(0);
    }
    if (host::ParseHostOption(args, &i, &options->host)) continue;
    std::optional<std::string>* own = arg == "--layout"       ? &options->layout
                                      : arg == "--screenshot" ? &options->screenshot
                                      : arg == "--document"   ? &options->document
                                                              : nullptr;
    if (!own)
      throw UsageError(arg.rfind("--", 0) == 0 ? "unknown option " + arg
                                               : "unexpected argument " + arg);
    if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
    *own = args[++i];
  }
  // A print job needs a document; a screenshot prints nothing.
  if (options->host.printer && !options->screenshot) {
    if (!options->document) throw UsageError("--printer needs --document FILE to print");
    if (!std::ifstream(*options->document)) {
      throw UsageError("--document: cannot read " + *options->document);
    }
  }
}

// Draws the dialog as it first appears.
bool SaveScreenshot(pdedialog::PrintDialog* dialog, const std::string& path) {
  dialog->show();
  QCoreApplication::processEvents();
  return dialog->grab().save(QString::fromStdString(path), "PNG");
}

int Run(int argc, char** argv) {
  DialogOptions options;
  try {
    ParseArguments(argc, argv, &options);
  } catch (const host::UsageError& e) {
    std::cerr << "pde-dialog: " << e.what() << "\n" << kUsage;
    return kHostUsageError;
  }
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

  // A screenshot is no print job: nothing is written or sent.
  std::optional<pdedialog::QueueJob> job;
  if (options.host.printer && !options.screenshot) {
    job = pdedialog::QueueJob{*callback->GetPrinter().GetID(), *options.document};
  }
  pdedialog::PrintDialog dialog(pluginHost.GetPanel(), callback,
                                options.screenshot ? std::nullopt : options.host.settingsPath, job);
  if (options.screenshot) {
    if (!SaveScreenshot(&dialog, *options.screenshot)) {
      std::cerr << "pde-dialog: cannot write " << *options.screenshot << "\n";
      return 1;
    }
    return 0;
  }
  int result = dialog.exec();
  if (result == pdedialog::PrintDialog::kPrintFailed) {
    std::cerr << "pde-dialog: " << dialog.Error() << "\n";
    return host::kHostFailure;
  }
  if (result == QDialog::Accepted && job) {
    std::cout << nlohmann::json{{"printer", job->queue}, {"job-id", dialog.JobId()}}.dump(2)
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
