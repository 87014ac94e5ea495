// pde-agent against a scheduler of the test's own: a job sent without its
// handling to a queue set up for Job Handling waits, the agent opens the
// dialog for it, and what the dialog does reaches the job and the printer.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "host/common/HostOptions.h"
#include "host/common/TimeOption.h"
#include "host/pde-agent/Agent.h"
#include "host/pde-agent/WaitingJobs.h"
#include "host/qt/HeldJobsWindow.h"
#include "host/qt/JobDialog.h"
#include "host/qt/PanelWidget.h"
#include "host/qt/PrivacyWarning.h"
#include "print/HeldJobs.h"
#include "print/JobPrivacy.h"
#include "print/JobWatch.h"
#include "tests/dialog/DialogTestSupport.h"
#include "tests/support/IppEvePrinter.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ShellQuote;

constexpr char kQueue[] = "kv900";
// The same printer without the hold, for the jobs pde-host submits.
constexpr char kDirectQueue[] = "kv900direct";
constexpr int kWaitMilliseconds = 15000;
constexpr char kKeyPrefix[] = "orvane.print.PrintSettings.";
// One clock for the agent and pde-host: the pass code's digest takes the
// time it was written, and so the comparison takes every key, spoolTime too.
constexpr char kNow[] = "2026-12-12T09:05:03+09:00";

// Waits, bounded, until `condition` holds, turning Qt's events meanwhile.
// (Qt's QTRY macros report to Qt's own test runner, not to this one.)
bool WaitFor(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, kWaitMilliseconds);
}

// The kv900's keys among a job's options.
std::map<std::string, std::string> DriverKeys(const std::map<std::string, std::string>& options) {
  std::map<std::string, std::string> keys;
  for (const auto& [name, value] : options) {
    if (name.rfind(kKeyPrefix, 0) == 0) keys[name] = value;
  }
  return keys;
}

// A watch that asks often, so that the tests wait little.
print::JobWatchPace QuickPace() {
  print::JobWatchPace pace;
  pace.notifications = std::chrono::milliseconds(100);
  pace.poll = std::chrono::milliseconds(200);
  pace.firstBackOff = std::chrono::milliseconds(100);
  return pace;
}

// The agent as pde-agent runs it, watching from the start.
struct Agent {
  explicit Agent(const host::HostOptions& options)
      : agent(options, print::JobWatch::Create(QuickPace())), jobs(agent.Jobs()) {
    agent.Start();
  }
  pdeagent::Agent agent;
  pdeagent::WaitingJobs& jobs;
};

class AgentOnQueue : public ::testing::Test {
 public:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(scheduler.Start(&error, Policy())) << error;
    const std::string ppd = std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd";
    ASSERT_TRUE(scheduler.AddQueue(kQueue, ppd, &error)) << error;
    ASSERT_TRUE(scheduler.AddQueue(kDirectQueue, ppd, &error)) << error;
    ASSERT_TRUE(scheduler.HoldEveryJob(kQueue, &error)) << error;
    server = std::make_unique<testsupport::ScopedServer>(scheduler.Server());
    options.bundle = ORVANE_TEST_BUNDLE_DIR;
    std::optional<host::FixedTime> now = host::ParseIsoTime(kNow);
    ASSERT_TRUE(now);
    services.Get().SetFixedTime(now->seconds, now->secondsFromGMT);
    document = dir.File("report.txt");
    std::ofstream(document) << "quarterly figures\n";
  }

  // What the scheduler allows beyond what every test's allows: it keeps
  // the codes private as the README says, so that no warning of a print
  // server showing them stands between the user and the job.
  virtual testsupport::SchedulerPolicy Policy() const {
    testsupport::SchedulerPolicy policy;
    policy.jobPrivacy = print::JobPrivacyPolicyLines();
    return policy;
  }

  // Sends the document as an application does through libcups.
  int SendAsApplication(const std::string& title) const {
    return testsupport::SendAsApplication(kQueue, title, testsupport::ReadTextFile(document),
                                          CUPS_FORMAT_TEXT);
  }

  // Sends the document with lp as the user `user` (this one when empty).
  int SendWithLp(const std::string& title, const std::string& user = std::string()) {
    int status = 0;
    std::string out =
        scheduler.Admin("lp",
                        (user.empty() ? std::string() : "-U " + ShellQuote(user) + " ") + "-d " +
                            kQueue + " -t " + ShellQuote(title) + " " + ShellQuote(document),
                        &status);
    std::smatch id;
    if (status != 0 || !std::regex_search(out, id, std::regex(R"(request id is \S+-(\d+))"))) {
      ADD_FAILURE() << out;
      return 0;
    }
    return std::stoi(id[1]);
  }

  // The job's state as the scheduler reports it to lpstat.
  bool Held(int id) {
    print::CupsError error;
    return print::FindHeldJob(id, &error).has_value();
  }

  // What pde-host submits to the same printer after `steps`, named `title`.
  std::map<std::string, std::string> HostSubmits(const std::string& title,
                                                 const std::string& steps) {
    int status = 0;
    std::string out = testsupport::RunCommand(
        "CUPS_SERVER=" + scheduler.Server() + " " + testsupport::BinPath("pde-host") +
            " --prefs-dir " + ShellQuote(dir.File("host-prefs")) + " --now " + kNow +
            " --full-name 'Test User' --printer " + kDirectQueue + " --job-name " +
            ShellQuote(title) + " view restore " + steps + " save print submit " +
            ShellQuote(document) + " 2>/dev/null",
        &status);
    EXPECT_EQ(status, 0) << out;
    if (status != 0) return {};
    std::optional<testsupport::RecordedJob> job =
        scheduler.WaitForJob(nlohmann::json::parse(out).at("job-id").get<int>());
    EXPECT_TRUE(job) << scheduler.ErrorLog();
    return job ? DriverKeys(job->options) : std::map<std::string, std::string>();
  }

  // Waits for the agent's dialog for job `id`.
  static pdedialog::JobDialog* DialogFor(const Agent& agent, int id) {
    bool open = WaitFor(
        [&agent] { return agent.jobs.OpenDialog() && agent.jobs.OpenDialog()->isVisible(); });
    EXPECT_TRUE(open) << "no dialog opened for job " << id;
    if (!open) return nullptr;
    pdedialog::JobDialog* dialog = agent.jobs.OpenDialog();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_EQ(dialog->Job().id, id);
    return dialog;
  }

  // The dialog for the held job `id`, as the held-jobs window opens it,
  // shown and active; null when the job does not wait.
  std::unique_ptr<pdedialog::JobDialog> OpenFor(int id) {
    print::CupsError error;
    std::optional<print::HeldJob> held = print::FindHeldJob(id, &error);
    EXPECT_TRUE(held) << error.message;
    if (!held) return nullptr;
    auto dialog = std::make_unique<pdedialog::JobDialog>(options, *held, &privacy);
    dialog->show();
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    return dialog;
  }

  template <typename T>
  static T* Find(const pdedialog::JobDialog* dialog, const char* outlet) {
    return dialog->Panel() ? qobject_cast<T*>(dialog->Panel()->WidgetFor(outlet)) : nullptr;
  }

  testsupport::PrivateScheduler scheduler;
  std::unique_ptr<testsupport::ScopedServer> server;
  testsupport::ScopedServices services;
  testsupport::TempDir dir;
  host::HostOptions options;
  std::string document;
  pdedialog::PrivacyWarning privacy;
};

// Retention on and pass code 1234 in the dialog the agent opened: the
// printer gets what pde-host gives it for the same choices, under the job's
// name, and the job no longer waits.
TEST_F(AgentOnQueue, PrintGivesTheHeldJobWhatASubmitGives) {
  const struct {
    const char* how;
    std::function<int(AgentOnQueue*, const std::string&)> send;
  } senders[] = {
      {"libcups",
       [](AgentOnQueue* test, const std::string& title) { return test->SendAsApplication(title); }},
      {"lp", [](AgentOnQueue* test, const std::string& title) { return test->SendWithLp(title); }},
  };
  const std::string title = "report.odt";
  std::map<std::string, std::string> submitted =
      HostSubmits(title, "set retentionCheckBox=1 type suspendKeyEditText=1234");
  ASSERT_FALSE(submitted.empty());
  for (const auto& sender : senders) {
    SCOPED_TRACE(sender.how);
    int id = sender.send(this, title);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(Held(id)) << "the queue did not hold the job";
    int recorded = scheduler.RecordedJobs();

    Agent agent(options);
    pdedialog::JobDialog* dialog = DialogFor(agent, id);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Job Handling – report.odt on kv900"));
    auto* retention = Find<QAbstractButton>(dialog, "retentionCheckBox");
    auto* passCode = Find<QLineEdit>(dialog, "suspendKeyEditText");
    ASSERT_TRUE(retention && passCode);
    // From the keyboard: the box's label lies beside it, outside the
    // button that takes a click.
    retention->setFocus(Qt::TabFocusReason);
    QTest::keyClick(retention, Qt::Key_Space);
    passCode->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(passCode, "1234");
    EXPECT_TRUE(retention->isChecked());
    EXPECT_EQ(passCode->text(), "1234");
    EXPECT_EQ(scheduler.RecordedJobs(), recorded) << "the job went before Print";

    testsupport::MessageBoxes boxes;
    QTest::mouseClick(dialog->PrintButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !agent.jobs.OpenDialog(); }));
    std::optional<testsupport::RecordedJob> job = scheduler.WaitForJob(id);
    ASSERT_TRUE(job) << scheduler.ErrorLog();
    EXPECT_EQ(job->document, "quarterly figures\n");
    EXPECT_EQ(DriverKeys(job->options), submitted);
    EXPECT_FALSE(Held(id));
  }
}

// The other ways out: Cancel Job and closing the window cancel the job;
// Later leaves it held and listed; nothing reaches the printer.
TEST_F(AgentOnQueue, CancelJobCancelsAndLaterLeavesTheJobHeld) {
  const struct {
    const char* way;
    std::function<void(pdedialog::JobDialog*)> leave;
    bool held;
  } ways[] = {
      {"Cancel Job", [](pdedialog::JobDialog* d) { d->CancelJobButton()->click(); }, false},
      {"Escape", [](pdedialog::JobDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
      {"window closed", [](pdedialog::JobDialog* d) { d->close(); }, false},
      {"Later", [](pdedialog::JobDialog* d) { d->LaterButton()->click(); }, true},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    int id = SendWithLp(way.way);
    ASSERT_NE(id, 0);
    Agent agent(options);
    pdedialog::JobDialog* dialog = DialogFor(agent, id);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->CancelJobButton()->text(), "Cancel Job");
    way.leave(dialog);
    ASSERT_TRUE(WaitFor([&] { return !agent.jobs.OpenDialog(); }));
    EXPECT_EQ(Held(id), way.held);
    print::CupsError error;
    std::optional<std::vector<print::HeldJob>> listed = print::ListHeldJobs(&error);
    ASSERT_TRUE(listed) << error.message;
    bool inList = std::any_of(listed->begin(), listed->end(),
                              [id](const print::HeldJob& job) { return job.id == id; });
    EXPECT_EQ(inList, way.held);
    // The scheduler's list of the jobs it has not finished with.
    std::string active = scheduler.Admin("lpstat", std::string("-o ") + kQueue, nullptr);
    bool isActive =
        active.find(std::string(kQueue) + "-" + std::to_string(id) + " ") != std::string::npos;
    EXPECT_EQ(isActive, way.held) << active;
  }
  EXPECT_EQ(scheduler.RecordedJobs(), 0);
}

// A job released elsewhere while its dialog is open: the dialog closes and
// says why, and nothing more is sent to the job.
TEST_F(AgentOnQueue, AJobReleasedElsewhereClosesItsDialog) {
  int id = SendWithLp("elsewhere.txt");
  ASSERT_NE(id, 0);
  Agent agent(options);
  pdedialog::JobDialog* dialog = DialogFor(agent, id);
  ASSERT_TRUE(dialog);
  Find<QAbstractButton>(dialog, "retentionCheckBox")->click();
  testsupport::MessageBoxes boxes;
  int status = 0;
  scheduler.Admin("lp", "-i " + std::string(kQueue) + "-" + std::to_string(id) + " -H resume",
                  &status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(WaitFor([&] { return !agent.jobs.OpenDialog(); }));
  ASSERT_TRUE(WaitFor([&] { return !boxes.seen.empty(); }));
  EXPECT_EQ(boxes.seen.front().first,
            "The job no longer waits: it was released, cancelled or removed elsewhere.");
  std::optional<testsupport::RecordedJob> job = scheduler.WaitForJob(id);
  ASSERT_TRUE(job);
  EXPECT_TRUE(DriverKeys(job->options).empty()) << "the dialog's choices reached a released job";
}

// Print after the job has moved on sends nothing to it.
TEST_F(AgentOnQueue, PrintSendsNothingToAJobThatHasMovedOn) {
  int id = SendWithLp("gone.txt");
  std::unique_ptr<pdedialog::JobDialog> opened = OpenFor(id);
  ASSERT_TRUE(opened && opened->Panel());
  pdedialog::JobDialog& dialog = *opened;
  Find<QAbstractButton>(&dialog, "retentionCheckBox")->click();
  print::CupsError error;
  ASSERT_TRUE(print::CancelHeldJob(id, &error)) << error.message;
  testsupport::MessageBoxes boxes;
  dialog.PrintButton()->click();
  EXPECT_EQ(dialog.result(), pdedialog::JobDialog::kMovedOn);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(scheduler.RecordedJobs(), 0);
}

// Another local user's job never opens a dialog here, nor does a job its
// owner holds on purpose; this user's job sent after them is the one the
// agent opens.
TEST_F(AgentOnQueue, AnotherUsersJobAndAJobHeldOnPurposeOpenNoDialog) {
  int theirs = SendWithLp("theirs.txt", "someone-else");
  ASSERT_NE(theirs, 0);
  int status = 0;
  std::string out = scheduler.Admin(
      "lp", std::string("-H indefinite -d ") + kDirectQueue + " " + ShellQuote(document), &status);
  ASSERT_EQ(status, 0) << out;
  int mine = SendWithLp("mine.txt");
  ASSERT_NE(mine, 0);
  Agent agent(options);
  pdedialog::JobDialog* dialog = DialogFor(agent, mine);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(agent.jobs.Queued().empty());
  dialog->LaterButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !agent.jobs.OpenDialog(); }));
  // Nor can this user give it handling or cancel it.
  print::CupsError error;
  print::QueueJob job;
  EXPECT_FALSE(print::ApplyToHeldJob(theirs, job, &error));
  EXPECT_FALSE(print::CancelHeldJob(theirs, &error));
}

// Several jobs at once: one dialog at a time, in the order they came,
// saying how many wait; Later for All leaves the rest held.
TEST_F(AgentOnQueue, SeveralJobsOpenOneDialogAtATimeInTheirOrder) {
  std::vector<int> ids;
  for (const char* title : {"first.txt", "second.txt", "third.txt"})
    ids.push_back(SendWithLp(title));
  Agent agent(options);
  pdedialog::JobDialog* dialog = DialogFor(agent, ids[0]);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(WaitFor([&] { return agent.jobs.Queued() == std::vector<int>{ids[1], ids[2]}; }));
  EXPECT_TRUE(dialog->WaitingLine()->isVisible());
  EXPECT_EQ(dialog->WaitingLine()->text(), "3 jobs wait for their handling.");
  const QWidgetList windows = QApplication::topLevelWidgets();
  EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                          [](QWidget* w) {
                            return dynamic_cast<pdedialog::JobDialog*>(w) && w->isVisible();
                          }),
            1);
  dialog->LaterButton()->click();
  dialog = DialogFor(agent, ids[1]);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->WaitingLine()->text(), "2 jobs wait for their handling.");
  ASSERT_TRUE(dialog->AllLaterButton()->isVisible());
  dialog->AllLaterButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !agent.jobs.OpenDialog(); }));
  EXPECT_TRUE(agent.jobs.Queued().empty());
  for (int id : ids)
    EXPECT_TRUE(Held(id)) << id;
}

// A job whose queue has gone: the dialog says so and offers no Print;
// closing it leaves the job as it was.
TEST_F(AgentOnQueue, AJobWhoseQueueHasGoneStaysHeld) {
  print::HeldJob job;
  job.id = 4242;
  job.queue = "gone";
  job.title = "lost\n\x1b[2J" + std::string(200, 'x');
  pdedialog::JobDialog dialog(options, job, &privacy);
  // The name cannot break the title or stretch it without end.
  const QString title = dialog.windowTitle();
  EXPECT_TRUE(title.startsWith(QString::fromUtf8("Job Handling – lost\uFFFD\uFFFD[2J")))
      << title.toStdString();
  EXPECT_TRUE(title.endsWith(QString::fromUtf8("x… on gone"))) << title.toStdString();
  EXPECT_FALSE(dialog.Panel());
  ASSERT_TRUE(dialog.Problem());
  EXPECT_TRUE(dialog.Problem()->text().startsWith("The printer of this job is gone."))
      << dialog.Problem()->text().toStdString();
  EXPECT_FALSE(dialog.PrintButton()->isEnabled());
  dialog.show();
  dialog.close();
  EXPECT_EQ(dialog.result(), pdedialog::JobDialog::kLater);
}

}  // namespace

namespace {

// The held-jobs window lists the user's held jobs, and Release, Cancel Job
// and Handle… act on the one chosen.
TEST_F(AgentOnQueue, TheHeldJobsWindowListsAndActsOnTheChosenJob) {
  const int released = SendWithLp("released.txt");
  const int cancelled = SendWithLp("cancelled.txt");
  const int handled = SendWithLp("handled.txt");
  const int theirs = SendWithLp("theirs.txt", "someone-else");
  pdedialog::HeldJobsWindow window(options);
  const pdedialog::HeldJobsModel& model = window.Model();
  auto row = [&model](int id) {
    for (int r = 0; r < model.rowCount(); ++r)
      if (model.JobAt(r)->id == id) return r;
    return -1;
  };
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(row(theirs), -1);
  const int handledRow = row(handled);
  ASSERT_GE(handledRow, 0);
  auto cell = [&model](int r, int column) {
    return model.data(model.index(r, column)).toString().toStdString();
  };
  EXPECT_EQ(cell(handledRow, pdedialog::HeldJobsModel::kId), std::to_string(handled));
  EXPECT_EQ(cell(handledRow, pdedialog::HeldJobsModel::kQueue), kQueue);
  EXPECT_EQ(cell(handledRow, pdedialog::HeldJobsModel::kDocument), "handled.txt");
  EXPECT_EQ(cell(handledRow, pdedialog::HeldJobsModel::kWhy), "waiting for Job Handling");
  EXPECT_FALSE(cell(handledRow, pdedialog::HeldJobsModel::kSince).empty());

  window.View()->selectRow(row(released));
  window.ReleaseButton()->click();
  EXPECT_TRUE(scheduler.WaitForJob(released)) << scheduler.ErrorLog();
  window.View()->selectRow(row(cancelled));
  window.CancelJobButton()->click();
  EXPECT_FALSE(Held(cancelled));
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(row(handled), 0);

  // Handle… opens the job's dialog; Later leaves the job in the list.
  window.View()->selectRow(row(handled));
  std::string title;
  QTimer::singleShot(0, [&title] {
    auto* dialog = dynamic_cast<pdedialog::JobDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    title = dialog->windowTitle().toStdString();
    dialog->LaterButton()->click();
  });
  window.HandleButton()->click();
  EXPECT_EQ(title, "Job Handling – handled.txt on kv900");
  EXPECT_EQ(row(handled), 0);
  EXPECT_TRUE(Held(handled));
  // The other user's job stays as it was, pending.
  std::string active = scheduler.Admin("lpstat", std::string("-o ") + kQueue, nullptr);
  EXPECT_NE(active.find(std::string(kQueue) + "-" + std::to_string(theirs) + " "),
            std::string::npos)
      << active;
}

}  // namespace

namespace {

// The keyboard as in pde-dialog: the panel's first control has the focus,
// Tab goes through the panel and on to the buttons as the style lays them
// out and round again, the controls have their names, and Enter prints.
TEST_F(AgentOnQueue, TheKeyboardGoesThroughThePanelAndTheButtons) {
  int id = SendWithLp("keys.txt");
  std::unique_ptr<pdedialog::JobDialog> opened = OpenFor(id);
  ASSERT_TRUE(opened && opened->Panel());
  pdedialog::JobDialog& dialog = *opened;
  std::vector<QWidget*> panel = dialog.Panel()->FocusOrder();
  ASSERT_FALSE(panel.empty());
  // The panel's first control, past the tabs of its pages, framed.
  EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>(&dialog, "retentionCheckBox"));
  EXPECT_TRUE(dialog.testAttribute(Qt::WA_KeyboardFocusChange));
  EXPECT_EQ(Find<QWidget>(&dialog, "suspendKeyButton")->accessibleName(),
            "Keep the pass code for later jobs");

  // Tab goes through the panel's controls, then the three buttons shown,
  // and comes round to the first control again.
  QWidget* first = panel.front();
  first->setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> visited = {first};
  for (int step = 0; step < 200; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget() == first) break;
    visited.push_back(QApplication::focusWidget());
  }
  ASSERT_EQ(QApplication::focusWidget(), first) << "Tab never came round";
  ASSERT_GT(visited.size(), 4u);
  std::set<QWidget*> last(visited.end() - 3, visited.end());
  EXPECT_EQ(last, (std::set<QWidget*>{dialog.PrintButton(), dialog.CancelJobButton(),
                                      dialog.LaterButton()}));
  EXPECT_TRUE(std::all_of(visited.begin(), visited.end() - 3,
                          [&dialog](QWidget* w) { return dialog.Panel()->isAncestorOf(w); }));

  // Enter in a field prints (but in the printer's address, where it asks
  // for the folder names).
  auto* jobName = Find<QLineEdit>(&dialog, "jobNameEditText");
  ASSERT_TRUE(jobName);
  jobName->setFocus(Qt::TabFocusReason);
  testsupport::MessageBoxes boxes;
  QTest::keyClick(jobName, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), pdedialog::JobDialog::kPrinted) << dialog.Error();
  EXPECT_TRUE(scheduler.WaitForJob(id)) << scheduler.ErrorLog();
}

}  // namespace

namespace {

// A scheduler that lets no one change a job's attributes.
class AgentOnGuardedQueue : public AgentOnQueue {
 public:
  testsupport::SchedulerPolicy Policy() const override {
    testsupport::SchedulerPolicy policy = AgentOnQueue::Policy();
    policy.jobPrivacy +=
        "  <Limit Set-Job-Attributes>\n    Require user no-such-user\n    Order deny,allow\n"
        "  </Limit>\n";
    return policy;
  }
};

// Print that the scheduler refuses: the user is told why, the dialog stays
// open, and the job stays held, untouched, with nothing sent to the printer.
TEST_F(AgentOnGuardedQueue, ARefusedPrintIsToldAndLeavesTheJobHeld) {
  int id = SendWithLp("refused.txt");
  std::unique_ptr<pdedialog::JobDialog> dialog = OpenFor(id);
  ASSERT_TRUE(dialog && dialog->Panel());
  Find<QAbstractButton>(dialog.get(), "retentionCheckBox")->click();
  testsupport::MessageBoxes boxes;
  dialog->PrintButton()->click();
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen.front().first,
            "The print server refused: the job is not yours, or is printing already.");
  EXPECT_FALSE(dialog->Error().empty());
  EXPECT_TRUE(Held(id));
  EXPECT_EQ(scheduler.RecordedJobs(), 0);
}

}  // namespace

namespace {

// A driverless queue for a printer that keeps none of the job's handling.
class AgentOnDriverlessQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(bus.Start(&error)) << error;
    ASSERT_TRUE(printer.Start(bus, testsupport::IppEvePrinter::Keeps::kNothing, &error)) << error;
    ASSERT_TRUE(scheduler.Start(&error)) << error;
    ASSERT_TRUE(scheduler.AddEverywhereQueue("office", printer.URI(), &error)) << error;
    ASSERT_TRUE(scheduler.HoldEveryJob("office", &error)) << error;
    server = std::make_unique<testsupport::ScopedServer>(scheduler.Server());
    options.bundle = ORVANE_TEST_BUNDLE_DIR;
  }

  testsupport::PrivateSystemBus bus;
  testsupport::IppEvePrinter printer;
  testsupport::PrivateScheduler scheduler;
  std::unique_ptr<testsupport::ScopedServer> server;
  testsupport::ScopedServices services;
  host::HostOptions options;
};

// Where the printer cannot keep the job waiting for its pass code, the
// dialog asks as pde-dialog does; "Hold on the print server" keeps the job
// held there, as its owner's, and nothing reaches the printer.
TEST_F(AgentOnDriverlessQueue, AHoldThePrinterCannotKeepIsAskedAboutAndKeptAtTheServer) {
  int id = testsupport::SendAsApplication("office", "memo.urf",
                                          std::string("UNIRAST\0\0\0\0\1", 12) + "a page");
  ASSERT_NE(id, 0) << cupsLastErrorString();
  Agent agent(options);
  ASSERT_TRUE(WaitFor([&] { return agent.jobs.OpenDialog() != nullptr; }));
  pdedialog::JobDialog* dialog = agent.jobs.OpenDialog();
  ASSERT_TRUE(dialog->Panel());
  auto* retention = qobject_cast<QAbstractButton*>(dialog->Panel()->WidgetFor("retentionCheckBox"));
  auto* passCode = qobject_cast<QLineEdit*>(dialog->Panel()->WidgetFor("suspendKeyEditText"));
  ASSERT_TRUE(retention && passCode);
  retention->click();
  passCode->setText("1234");
  emit passCode->textEdited("1234");

  std::vector<QString> asked;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    asked.push_back(box->text());
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == "Hold on the print server" || button->text() == "OK") {
        button->click();
        return;
      }
    }
  });
  answer.start(0);
  dialog->PrintButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !agent.jobs.OpenDialog(); }));
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), "The printer would print this job at once instead of holding it.");
  print::CupsError error;
  std::optional<print::HeldJob> held = print::FindHeldJob(id, &error);
  ASSERT_TRUE(held) << error.message;
  EXPECT_EQ(held->reason, print::HeldReason::kHeldByOwner) << held->reasonText;
  EXPECT_FALSE(printer.JobRequest("memo.urf"));
}

}  // namespace
