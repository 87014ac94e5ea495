// pde-agent: the Job Handling panel at print time for every application. In
// the user's desktop session it watches the scheduler for the user's jobs
// that wait on a queue set up for Job Handling and opens the dialog for each.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/common/HostOptions.h"
#include "host/pde-agent/Agent.h"
#include "host/pde-agent/AgentCommand.h"
#include "host/pde-agent/QuitOnSignal.h"
#include "host/qt/DialogText.h"
#include "host/qt/HeldJobsWindow.h"
#include "host/qt/JobDialog.h"
#include "host/qt/QtServices.h"

namespace {

using host::kHostUsageError;

// How long --screenshot waits for a job to draw.
constexpr int kScreenshotWaitMilliseconds = 30000;

// Offers the held-jobs window from the system tray, where the desktop has
// one.
void OfferHeldJobs(const host::HostOptions& options, QSystemTrayIcon* tray,
                   QPointer<pdedialog::HeldJobsWindow>* window) {
  auto* menu = new QMenu;
  QAction* list = menu->addAction(dialogText("Held Jobs…"));
  QObject::connect(list, &QAction::triggered, [options, window] {
    if (!*window) {
      *window = new pdedialog::HeldJobsWindow(options);
      (*window)->setAttribute(Qt::WA_DeleteOnClose);
    } else {
      (*window)->Refresh();
    }
    (*window)->show();
    (*window)->raise();
  });
  QObject::connect(menu->addAction(dialogText("Quit")), &QAction::triggered, qApp,
                   &QCoreApplication::quit);
  tray->setContextMenu(menu);
  tray->setIcon(QIcon::fromTheme(QStringLiteral("pde-dialog"),
                                 qApp->style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
  tray->setToolTip(dialogText("Job Handling"));
  QObject::connect(tray, &QSystemTrayIcon::activated, list, &QAction::trigger);
  tray->show();
}

int Run(int argc, char** argv) {
  pdeagent::AgentOptions options;
  try {
    options = pdeagent::ParseAgentArguments(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const host::UsageError& e) {
    std::cerr << "pde-agent: " << e.what() << "\n" << pdeagent::kAgentUsage;
    return kHostUsageError;
  }
  if (options.help) {
    std::cout << pdeagent::kAgentUsage;
    return 0;
  }
  host::UseBuiltDefaults(&options.host);
  platform::StandardServices services;
  host::ConfigureServices(options.host, &services);
  platform::InstalledServices installed(&services);

  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  pdedialog::LoadQtTranslations(&application);
  pdedialog::UseQtForServices(&services);

  if (options.jobs) {
    pdedialog::HeldJobsWindow window(options.host);
    window.exec();
    return 0;
  }

  // The agent lives on with no window open: it waits for the next job.
  application.setQuitOnLastWindowClosed(false);
  pdeagent::QuitOnSignal(&application);
  int status = 0;
  pdeagent::Agent agent(options.host, print::JobWatch::Create());
  if (options.screenshot) {
    QObject::connect(
        &agent.Jobs(), &pdeagent::WaitingJobs::DialogOpened, &application,
        [&options, &status](pdedialog::JobDialog* dialog) {
          QCoreApplication::processEvents();
          if (!dialog->grab().save(QString::fromStdString(*options.screenshot), "PNG")) {
            std::cerr << "pde-agent: cannot write " << *options.screenshot << "\n";
            status = host::kHostFailure;
          }
          QCoreApplication::quit();
        });
    QTimer::singleShot(kScreenshotWaitMilliseconds, &application, [&options, &status] {
      std::cerr << "pde-agent: no job waits to draw into " << *options.screenshot << "\n";
      status = host::kHostFailure;
      QCoreApplication::quit();
    });
  }

  agent.Start();

  QSystemTrayIcon tray;
  QPointer<pdedialog::HeldJobsWindow> window;
  if (!options.screenshot && QSystemTrayIcon::isSystemTrayAvailable()) {
    OfferHeldJobs(options.host, &tray, &window);
  }
  application.exec();
  delete window;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "pde-agent: " << e.what() << "\n";
    return 1;
  }
}
