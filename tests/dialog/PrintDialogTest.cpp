// The dialog around the panel: the calls a Print dialog makes, what Print
// and Cancel leave behind, and the program's command line.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <cups/cups.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include "host/common/HostOptions.h"
#include "host/common/PluginHost.h"
#include "host/common/SettingsFile.h"
#include "host/pde-dialog/DialogCommand.h"
#include "host/pde-dialog/PrintDialog.h"
#include "host/qt/DialogText.h"
#include "host/qt/PanelWidget.h"
#include "host/qt/QtServices.h"
#include "print/JobPrivacy.h"
#include "print/QueueJob.h"
#include "settings/JobRecord.h"
#include "settings/KeyTable.h"
#include "tests/dialog/DialogTestSupport.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ShellQuote;

// A panel that notes the dialog's calls; saving stores one value.
class RecordingPanel : public platform::PDEPanel {
 public:
  // Keeps a pointer to the settings that saving writes into. In the Dialog fixture these are the
  // callback's settings, which outlive the panel.
  explicit RecordingPanel(platform::PrintSettings* settings) : settings_(settings) {}

  // Each override returns through Note, so `calls` holds the order in which the dialog asked.
  // panelView answers an empty ViewRef.
  platform::ViewRef panelView() override { return Note("panelView", platform::ViewRef()); }
  std::string panelName() override { return Note("panelName", std::string("Job Handling")); }
  std::string panelKind() override { return Note("panelKind", std::string("kind")); }
  std::vector<std::string> supportedPPDOptionKeys() override { return {}; }
  // willShow passes 0 only to be noted, and drops the result.
  void willShow() override { Note("willShow", 0); }
  // shouldHide and shouldPrint answer true, so the dialog may leave the tab and go on to print.
  bool shouldHide() override { return Note("shouldHide", true); }
  bool restoreValuesAndReturnError(std::string*) override { return Note("restore", true); }
  // Writes one key, so a written file or a job's options can show that the save ran before they
  // were made.
  bool saveValuesAndReturnError(std::string*) override {
    settings_->SetValue("orvane.print.PrintSettings.saved", "1");
    return Note("save", true);
  }
  // The calls the tests do not follow are not noted.
  std::map<std::string, std::string> summaryInfo() override { return {}; }
  void PPDOptionKeyValueDidChange(const std::string&, const std::string&) override {}
  bool shouldPrint() override { return Note("shouldPrint", true); }
  bool shouldShowHelp() override { return true; }

  std::vector<std::string> calls;

 private:
  template <typename T>
  T Note(const char* call, T result) {
    calls.push_back(call);
    return result;
  }
  platform::PrintSettings* settings_;
};

using testsupport::MessageBoxes;
using testsupport::ScopedServer;

// Members are built in the order they are declared, so `callback` exists when `panel` takes its
// settings. "com.example.other" is a key the panel does not write, used to show that saving keeps
// other keys.
class Dialog : public ::testing::Test {
 protected:
  Dialog() : callback(testsupport::MakeCallback()), panel(&callback->GetSettings()) {
    callback->GetSettings().SetValue("com.example.other", "kept");
  }
  testsupport::ScopedServices services;
  testsupport::TempDir dir;
  std::shared_ptr<host::HostCallback> callback;
  RecordingPanel panel;
};

TEST_F(Dialog, OpensOnThePanelAndTellsItWhenItIsShownAndHidden) {
  // No settings path. The dialog opens on the panel's tab, index 1, after asking for the view and
  // the name, restoring, and then willShow, in that order.
  pdedialog::PrintDialog dialog(&panel, callback, std::nullopt);
  QTabWidget* tabs = dialog.Tabs();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "General");
  EXPECT_EQ(tabs->tabText(1), "Job Handling");
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(panel.calls,
            (std::vector<std::string>{"panelView", "panelName", "restore", "willShow"}));
  panel.calls.clear();
  // Leaving the panel's tab asks shouldHide, and coming back calls willShow. restore is not asked
  // again.
  tabs->setCurrentIndex(0);
  tabs->setCurrentIndex(1);
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"shouldHide", "willShow"}));
}

TEST_F(Dialog, SpeaksTheUsersLanguage) {
  struct Case {
    const char* lang;
    const char* general;
    const char* print;
    const char* cancel;
  } cases[] = {
      {"ja_JP.UTF-8", "一般", "印刷", "キャンセル"},
      {"ja", "一般", "印刷", "キャンセル"},
      {"xx_YY.UTF-8", "General", "Print", "Cancel"},
      {"C", "General", "Print", "Cancel"},
  };
  // Each case's language lasts for one turn of the loop. "ja" alone is enough, and an unknown
  // language or "C" gives English. The window's title is the word for Print.
  for (const Case& c : cases) {
    testsupport::ScopedLanguage language(c.lang);
    pdedialog::PrintDialog dialog(&panel, callback, std::nullopt);
    EXPECT_EQ(dialog.Tabs()->tabText(0), QString::fromUtf8(c.general)) << c.lang;
    EXPECT_EQ(dialog.PrintButton()->text(), QString::fromUtf8(c.print)) << c.lang;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.print)) << c.lang;
    EXPECT_EQ(dialog.CancelButton()->text(), QString::fromUtf8(c.cancel)) << c.lang;
  }
}

// DialogTextIn goes through the languages in order and takes the first translation it finds. Here
// "fr" gives nothing for General, so the Japanese follows; a word that no table has stays English,
// as it does with no languages.
TEST(DialogText, TakesTheFirstLanguageThatTranslatesAWord) {
  struct Case {
    std::vector<std::string> languages;
    const char* english;
    const char* text;
  } cases[] = {
      {{"ja_JP", "ja"}, "Copies:", "部数:"},
      {{"fr", "ja"}, "General", "一般"},
      {{"ja"}, "Words no table has", "Words no table has"},
      {{}, "General", "General"},
      {{"ja_JP"}, "General", "General"},  // only the language alone has a table
  };
  for (const Case& c : cases)
    EXPECT_EQ(pdedialog::DialogTextIn(c.languages, c.english), QString::fromUtf8(c.text))
        << c.english;
}

// Every word pde-dialog shows through dialogText has its Japanese, with no
// English left in it but the technical words.
TEST(DialogText, JapaneseTranslatesEveryWordTheDialogShows) {
  // Matches dialogText("...") with escaped characters allowed inside the literal. Group 1 is the
  // literal's body as written, escapes left as they are.
  const std::regex call(R"re(dialogText\("((?:[^"\\]|\\.)*)"\))re");
  int words = 0;
  // Every .cpp under the source tree's host folder is searched.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::string(ORVANE_TEST_SOURCE_DIR) + "/host")) {
    if (entry.path().extension() != ".cpp") continue;
    std::string source = testsupport::ReadTextFile(entry.path().string());
    for (std::sregex_iterator found(source.begin(), source.end(), call), end; found != end;
         ++found) {
      std::string english = (*found)[1];
      ++words;
      std::string japanese = pdedialog::DialogTextIn({"ja"}, english.c_str()).toStdString();
      EXPECT_EQ(testsupport::EnglishWordsIn(japanese), std::vector<std::string>())
          << entry.path().filename() << ": " << english << " = " << japanese;
    }
  }
  // Makes sure the pattern still finds calls: with none found, the loop would check nothing and
  // pass.
  EXPECT_GT(words, 5);
}

// Qt's own dialogs and standard buttons follow the user's language where Qt
// has a translation installed.
// The words the dialog takes from the hosts' common code speak Japanese
// too: why a printer does not keep a choice, and what a print server shows.
TEST(DialogText, JapaneseTranslatesTheReasonsAndWarningsFromTheHosts) {
  // The reasons are shown under Japanese.
  testsupport::ScopedLanguage japanese("ja_JP.UTF-8");
  std::vector<std::string> texts = {print::kCodesReadableByOthers, print::kAskTheAdministrator};
  print::QueueKeeps digits;
  digits.longestPassCode = 4;
  digits.passCodePattern = "1111";
  print::QueueKeeps letters = digits;
  letters.passCodePattern = "AAAA";
  // WhyPassCodeNotKept is asked with several pairs of queue limits and codes. The `digits` limits
  // allow a longest code of 4 with a pattern of digits, and `letters` differs only in its pattern,
  // so a range of its reasons is gathered.
  for (auto [keeps, code] :
       {std::pair{print::QueueKeeps{}, "1234"}, std::pair{digits, ""}, std::pair{digits, "12345"},
        std::pair{letters, "abcde"}, std::pair{digits, "12a4"}})
    texts.push_back(print::WhyPassCodeNotKept(keeps, code));
  JobRecord heldAndFiled;
  heldAndFiled.retention = true;
  heldAndFiled.holdMode = 2;
  heldAndFiled.filing = kQuickFileFiling;
  JobRecord accounts;
  accounts.loginAuthentication = true;
  accounts.loginName = "ann";
  accounts.password = "s3cret";
  accounts.accountNumber = "77";
  // Two job records are written as keys and passed to JobForQueue with a default QueueKeeps. Each
  // choice that comes back as not kept adds both its wording and its reason.
  for (const JobRecord& record : {heldAndFiled, accounts}) {
    platform::PrintSettings settings;
    WriteJobKeys(record, JobContext{}, &settings);
    for (const print::NotKept& item :
         print::JobForQueue(settings, print::QueueKeeps{}, platform::kCFStringEncodingMacRoman)
             .notKept) {
      texts.push_back(item.choice);
      texts.push_back(item.why);
    }
  }
  // At least 14 texts: 2 constants, 5 reasons, and 7 or more from the records, so a list that came
  // back short fails here.
  EXPECT_GE(texts.size(), 14u);
  for (const std::string& text : texts) {
    // Each text is shown as the dialog shows it, and no English word may be left in it.
    std::string shown = pdedialog::DialogTextWithNumber(text).toStdString();
    EXPECT_EQ(testsupport::EnglishWordsIn(shown), std::vector<std::string>()) << text;
  }
}

TEST(DialogText, LoadsQtsOwnTranslationsOfTheUsersLanguage) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Skipped where the Qt installation has no Japanese qtbase translation.
  if (!QFile::exists(folder + "/qtbase_ja.qm"))
    GTEST_SKIP() << "no qtbase_ja.qm in " << folder.toStdString();
  {
    testsupport::ScopedLanguage language("xx_YY.UTF-8");
    // An unknown language loads nothing and returns null.
    EXPECT_EQ(pdedialog::LoadQtTranslations(QCoreApplication::instance()), nullptr);
  }
  testsupport::ScopedLanguage language("ja_JP.UTF-8");
  QTranslator* translator = pdedialog::LoadQtTranslations(QCoreApplication::instance());
  ASSERT_NE(translator, nullptr);
  // The word is translated while the translator is installed; then the translator is removed and
  // deleted. The same lookup afterwards gives English, so it was this translator that did it, and
  // nothing of it is left for later tests.
  QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
  QCoreApplication::removeTranslator(translator);
  delete translator;
  EXPECT_EQ(cancel, QString::fromUtf8("キャンセル"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST_F(Dialog, PrintSavesAndWritesTheSettingsAndCancelLeavesThemAlone) {
  // Print saves the panel, then asks shouldPrint, and writes the file. Cancel makes no call and
  // writes nothing. The result is Accepted or Rejected.
  struct Case {
    const char* button;
    std::vector<std::string> calls;  // after opening
    int result;
    bool written;
  } cases[] = {
      {"Print", {"save", "shouldPrint"}, QDialog::Accepted, true},
      {"Cancel", {}, QDialog::Rejected, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    std::string path = dir.File(std::string(c.button) + ".json");
    // A fresh panel for each case, so its calls start empty. The calls of opening are cleared
    // after the copies are set.
    RecordingPanel recording(&callback->GetSettings());
    pdedialog::PrintDialog dialog(&recording, callback, path);
    dialog.Copies()->setValue(3);
    recording.calls.clear();
    QTest::mouseClick(
        c.button == std::string("Print") ? dialog.PrintButton() : dialog.CancelButton(),
        Qt::LeftButton);
    EXPECT_EQ(dialog.result(), c.result);
    EXPECT_EQ(recording.calls, c.calls);
    // ASSERT, so a file that is missing is never parsed. A case that expects no file ends here.
    ASSERT_EQ(std::filesystem::exists(path), c.written);
    if (!c.written) continue;
    auto json = nlohmann::json::parse(testsupport::ReadTextFile(path));
    EXPECT_EQ(json.at("com.example.other"), "kept");
    EXPECT_EQ(json.at("orvane.print.PrintSettings.saved"), "1");
    // Besides the other key and the saved key, copies is written as the string "3", the count set
    // in the spin box.
    EXPECT_EQ(json.at("copies"), "3");
  }
}

TEST_F(Dialog, PrintSendsTheDocumentToTheChosenQueueOrSaysWhyNotAndStaysOpen) {
  // One scheduler serves all the cases in turn, so their order counts. The first meets it with no
  // queue, and a queue added by one case stays for the next.
  testsupport::PrivateScheduler scheduler;
  std::string error;
  ASSERT_TRUE(scheduler.Start(&error)) << error;
  ScopedServer server(scheduler.Server());
  std::string page = dir.File("page.txt");
  std::ofstream(page) << "a page\n";
  const std::string ppd = std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd";

  // One scheduler for all; the first case meets it before it has a queue.
  struct Case {
    const char* what;
    const char* addQueue;  // before the dialog opens; null for none
    bool reject;
    bool reachable;
    std::string document;
    const char* problem;  // the message box's text; null when Print prints
    const char* detail;   // in the box's further text
  } cases[] = {
      {"no queues", nullptr, false, true, page, "The printing system has no printers.",
       "has no queues"},
      {"no scheduler", nullptr, false, false, page, "The printing system does not answer.",
       "cannot reach the CUPS scheduler"},
      {"accepted", "open", false, true, page, nullptr, nullptr},
      {"refused", "closed", true, true, page, "The printer did not take the job.",
       "not accepting jobs"},
      {"unreadable document", "open", false, true, dir.File("missing.txt"),
       "The document cannot be read.", "missing.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.addQueue) {
      ASSERT_TRUE(scheduler.AddQueue(c.addQueue, ppd, &error)) << error;
      // The queue the dialog opens on is the scheduler's default.
      scheduler.Admin("lpadmin", std::string("-d ") + c.addQueue, nullptr);
    }
    // cupsreject makes the queue turn jobs away, as the "refused" case expects.
    if (c.reject) scheduler.Admin("cupsreject", c.addQueue, nullptr);
    // Only in the no-scheduler case is libcups pointed at an unused server, for this turn of the
    // loop. The outer ScopedServer's setting comes back when `unreachable` ends.
    ScopedServer unreachable(c.reachable ? scheduler.Server()
                                         : testsupport::PrivateScheduler::UnusedServer());
    host::HostOptions options;
    pdedialog::DialogPrinters printers = pdedialog::ListPrinters(&options);
    if (c.addQueue) {
      ASSERT_EQ(options.printer, c.addQueue);
      // The dialog is to open on the queue named by the default printer.
      printers.chosen = pdedialog::QueueOfPrinter(printers.queues, *options.printer);
    }
    pdedialog::PrintDialog dialog(&panel, callback, std::nullopt, c.document, printers);
    int finished = 0;
    QObject::connect(&dialog, &QDialog::finished, [&] { ++finished; });
    // Made after the dialog, so a box left open earlier is not counted.
    MessageBoxes boxes;
    // A document that cannot be read is told as the dialog opens, and Print
    // stays closed.
    bool unreadable = dialog.ExplainUnreadableDocument();
    EXPECT_EQ(unreadable, c.document != page);
    EXPECT_EQ(dialog.PrintButton()->isEnabled(), !unreadable);
    QTest::mouseClick(dialog.PrintButton(), Qt::LeftButton);
    // On a problem there is one box, its text is the case's, and its further text holds the case's
    // word whatever its case. The dialog stays open with no job.
    if (c.problem) {
      ASSERT_EQ(boxes.seen.size(), 1u);
      EXPECT_EQ(boxes.seen[0].first, c.problem);
      const QString& detail = boxes.seen[0].second;
      EXPECT_NE(detail.indexOf(c.detail, 0, Qt::CaseInsensitive), -1) << detail.toStdString();
      // A line of its own, which begins as a sentence does.
      EXPECT_TRUE(!detail.isEmpty() && !detail[0].isLower()) << detail.toStdString();
      EXPECT_EQ(finished, 0);
      EXPECT_EQ(dialog.JobId(), 0);
      continue;
    }
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The job is looked for by the dialog's id. On failure the dialog's error and the scheduler's
    // log are printed.
    std::optional<testsupport::RecordedJob> job = scheduler.WaitForJob(dialog.JobId());
    ASSERT_TRUE(job) << dialog.Error() << scheduler.ErrorLog();
    EXPECT_EQ(job->document, "a page\n");
    EXPECT_EQ(job->options["orvane.print.PrintSettings.saved"], "1");
    EXPECT_EQ(job->options["com.example.other"], "kept");
  }
  // Of all the cases, only "accepted" sends a job.
  EXPECT_EQ(scheduler.RecordedJobs(), 1);
}

// Answers the first message box that opens while it lives with its button
// `answer`, and accepts any later one; keeps each one's text and further
// text.
class AnswerBoxes {
 public:
  // The timer fires on each turn of the event loop and looks only at the active modal widget, so
  // it answers boxes shown modally.
  explicit AnswerBoxes(const QString& answer) : answer_(answer) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      seen.emplace_back(box->text(), box->informativeText());
      // Only the first box has its buttons noted and is answered with the given button. A later
      // box, or a first one without that button, is accepted.
      if (seen.size() == 1) {
        for (QAbstractButton* button : box->buttons())
          buttons << button->text();
        for (QAbstractButton* button : box->buttons()) {
          // click() returns void, and returning it ends the lambda so that accept is not called as
          // well.
          if (button->text() == answer_) return button->click();
        }
      }
      box->accept();
    });
    timer_.start(0);
  }

  std::vector<std::pair<QString, QString>> seen;
  QStringList buttons;  // of the first box

 private:
  QString answer_;
  QTimer timer_;
};

TEST_F(Dialog, AHeldJobThePrinterWouldPrintAtOnceWaitsForTheUsersWord) {
  testsupport::PrivateScheduler scheduler;
  std::string error;
  ASSERT_TRUE(scheduler.Start(&error)) << error;
  // A printer that keeps none of the job-handling choices.
  ASSERT_TRUE(scheduler.AddQueue("office", ORVANE_TEST_GENERIC_PPD, &error)) << error;
  scheduler.Admin("lpadmin", "-d office", nullptr);
  ScopedServer server(scheduler.Server());
  std::string page = dir.File("page.txt");
  std::ofstream(page) << "a page\n";
  // Hold only: the document is to wait at the printer.
  callback->GetSettings().SetValue(printkey::kJobSuspend, "2");

  struct Case {
    const char* answer;
    bool sent;
    bool held;
  } cases[] = {
      {"Cancel", false, false},
      {"Print anyway", true, false},
      {"Hold on the print server", true, true},
  };
  // Cancel sends nothing and leaves the dialog open. "Print anyway" sends a job that prints. "Hold
  // on the print server" sends it held and tells, in a second box, the command that releases it;
  // that command is then run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    host::HostOptions options;
    pdedialog::DialogPrinters printers = pdedialog::ListPrinters(&options);
    printers.chosen = pdedialog::QueueOfPrinter(printers.queues, "office");
    pdedialog::PrintDialog dialog(&panel, callback, std::nullopt, page, printers);
    // Every printer shows the job under its name.
    EXPECT_EQ(dialog.KeptChoices()->text(), "This printer keeps: the job name.");
    int finished = 0;
    QObject::connect(&dialog, &QDialog::finished, [&] { ++finished; });
    // The count before Print, to show that a held job has not printed yet.
    int recorded = scheduler.RecordedJobs();
    AnswerBoxes boxes(c.answer);
    QTest::mouseClick(dialog.PrintButton(), Qt::LeftButton);

    ASSERT_GE(boxes.seen.size(), 1u);
    // In the order the platform's style lays them out.
    boxes.buttons.sort();
    EXPECT_EQ(boxes.buttons.join('|'), "Cancel|Hold on the print server|Print anyway");
    EXPECT_EQ(boxes.seen[0].first,
              "The printer would print this job at once instead of holding it.");
    EXPECT_NE(boxes.seen[0].second.indexOf("hold only"), -1) << boxes.seen[0].second.toStdString();
    if (!c.sent) {
      EXPECT_EQ(boxes.seen.size(), 1u);
      EXPECT_EQ(finished, 0);
      EXPECT_EQ(dialog.JobId(), 0);
      // lpstat lists no job in any state, so Cancel sent nothing.
      EXPECT_EQ(scheduler.Admin("lpstat", "-W all -o", nullptr), "");
      continue;
    }
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialog.Error();
    // The release command for this job, which the second box must give word for word.
    std::string release = "lp -i office-" + std::to_string(dialog.JobId()) + " -H resume";
    if (c.held) {
      ASSERT_EQ(boxes.seen.size(), 2u);
      EXPECT_EQ(boxes.seen[1].first, "The job is held on the print server.");
      EXPECT_NE(boxes.seen[1].second.indexOf(QString::fromStdString(release)), -1)
          << boxes.seen[1].second.toStdString();
      cups_job_t* jobs = nullptr;
      // libcups, pointed at the scheduler by ScopedServer, lists the active jobs on "office".
      // There is one, this one, and it is held.
      int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "office", 0, CUPS_WHICHJOBS_ACTIVE);
      ASSERT_EQ(count, 1);
      EXPECT_EQ(jobs[0].id, dialog.JobId());
      EXPECT_EQ(jobs[0].state, IPP_JSTATE_HELD);
      cupsFreeJobs(count, jobs);
      EXPECT_EQ(scheduler.RecordedJobs(), recorded);
      int status = 0;
      // The release command runs with the scheduler in its environment. Its stderr is joined, so a
      // failure prints what it said.
      std::string said = testsupport::RunCommand(
          "CUPS_SERVER=" + scheduler.Server() + " " + release + " 2>&1", &status);
      ASSERT_EQ(status, 0) << said;
    } else {
      EXPECT_EQ(boxes.seen.size(), 1u);
    }
    // Released or sent straight away, the job reaches the printer with the document as it was.
    std::optional<testsupport::RecordedJob> job = scheduler.WaitForJob(dialog.JobId());
    ASSERT_TRUE(job) << scheduler.ErrorLog();
    EXPECT_EQ(job->document, "a page\n");
    // No driver there reads the job-handling keys.
    EXPECT_EQ(job->options.count("orvane.print.PrintSettings.saved"), 0u);
    EXPECT_EQ(job->options.count("orvane.print.PrintSettings.jobSuspend"), 0u);
    EXPECT_EQ(job->options["com.example.other"], "kept");
  }
}

// Print opens again once a document that can be read takes the place of
// one that cannot; a job named after the old document takes the new name.
TEST_F(Dialog, ChoosingAReadableDocumentOpensPrintAgain) {
  std::string page = dir.File("page.txt");
  std::ofstream(page) << "a page\n";
  std::string missing = dir.File("missing.txt");
  // The job is named after the missing document, as opening on it would name it.
  callback->GetSettings().SetJobName("missing.txt");
  pdedialog::PrintDialog dialog(&panel, callback, std::nullopt, missing);
  EXPECT_FALSE(dialog.PrintButton()->isEnabled());
  MessageBoxes boxes;
  dialog.ChooseDocument(dir.Path());  // a directory is no document
  EXPECT_FALSE(dialog.PrintButton()->isEnabled());
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].first, "The document cannot be read.");
  // A readable document opens Print without a further box, and the job name moves on to
  // "page.txt".
  dialog.ChooseDocument(page);
  EXPECT_TRUE(dialog.PrintButton()->isEnabled());
  EXPECT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(callback->GetSettings().GetJobName(), "page.txt");
  // A name of the user's own stays.
  callback->GetSettings().SetJobName("Q4");
  std::string other = dir.File("other.txt");
  std::ofstream(other) << "another page\n";
  // "Q4" is not the old document's name, so choosing another document leaves it.
  dialog.ChooseDocument(other);
  EXPECT_EQ(callback->GetSettings().GetJobName(), "Q4");
}

TEST_F(Dialog, TakesTheCopiesFromTheSettingsWhenTheyAreACount) {
  // Only a stored count in range is taken: "4" gives 4, while "0", "12x", "" and "1000" give the
  // default of 1.
  for (auto [stored, shown] : {std::pair{"4", 4}, {"0", 1}, {"12x", 1}, {"", 1}, {"1000", 1}}) {
    callback->GetSettings().SetValue("copies", stored);
    pdedialog::PrintDialog dialog(&panel, callback, std::nullopt);
    EXPECT_EQ(dialog.Copies()->value(), shown) << stored;
  }
}

TEST_F(Dialog, PrintThatCannotWriteTheSettingsSaysWhy) {
  // The folder of the settings file does not exist. Print fails with kPrintFailed, the error names
  // the folder, and nothing is written.
  std::string path = dir.File("missing/settings.json");
  pdedialog::PrintDialog dialog(&panel, callback, path);
  QTest::mouseClick(dialog.PrintButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), pdedialog::PrintDialog::kPrintFailed);
  EXPECT_NE(dialog.Error().find(dir.File("missing")), std::string::npos) << dialog.Error();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Dialog, ThePlatformsWaitsAndAlertsGoThroughQt) {
  // With Qt for services, ProcessHostEvents runs Qt's events; the zero-delay timer firing inside
  // it shows this. RunInformationalAlert opens a modal box, read and accepted by the next timer.
  pdedialog::UseQtForServices(&services.Get());
  bool turned = false;
  QTimer::singleShot(0, [&] { turned = true; });
  platform::CurrentServices().ProcessHostEvents(0.01);
  EXPECT_TRUE(turned);

  QString message, informativeText, button;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // ASSERT inside a lambda returns only from it. The strings then stay empty, and the checks
    // below fail.
    ASSERT_TRUE(box);
    message = box->text();
    informativeText = box->informativeText();
    button = box->buttons().value(0)->text();
    box->accept();
  });
  platform::CurrentServices().RunInformationalAlert("", "Could not retrieve Folder Names.",
                                                    "The printer's answer was too long.", "OK");
  EXPECT_EQ(message, "Could not retrieve Folder Names.");
  EXPECT_EQ(informativeText, "The printer's answer was too long.");
  EXPECT_EQ(button, "OK");
}

// The real panel on the queues of a scheduler of the test's own: two printers
// at different addresses, the second the default.
class DialogOnQueues : public ::testing::Test {
 protected:
  // Two queues from one PPD at different device addresses. The second is made the default, and
  // libcups is pointed at the scheduler only once it has started.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(scheduler.Start(&error)) << error;
    const std::string ppd = std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd";
    ASSERT_TRUE(scheduler.AddQueue("north", ppd, &error, "socket://192.0.2.10:9100")) << error;
    ASSERT_TRUE(scheduler.AddQueue("south", ppd, &error, "socket://192.0.2.20:9100")) << error;
    scheduler.Admin("lpadmin", "-d south", nullptr);
    // Held by pointer so that it is made after Start, when the scheduler knows its server. As a
    // member it lasts for the whole test.
    server = std::make_unique<ScopedServer>(scheduler.Server());
  }

  // Opens the dialog as pde-dialog does for `arguments`.
  std::unique_ptr<pdedialog::PrintDialog> Open(const std::vector<std::string>& arguments) {
    // The arguments are parsed and the printers listed, which also sets options.host.printer. Only
    // then are the built defaults filled in and the test bundle used.
    pdedialog::DialogOptions options = pdedialog::ParseDialogArguments(arguments);
    pdedialog::DialogPrinters printers = pdedialog::ListPrinters(&options.host);
    host::UseBuiltDefaults(&options.host);
    options.host.bundle = ORVANE_TEST_BUNDLE_DIR;
    std::string error;
    int status = 0;
    callback = host::MakeHostCallback(options.host, &error, &status);
    // On failure the error is recorded and null goes back, which each caller's ASSERT stops on.
    EXPECT_TRUE(callback) << error;
    if (!callback) return nullptr;
    // The dialog opens on the queue of the printer the callback was made for.
    printers.chosen = pdedialog::QueueOfPrinter(printers.queues, callback->GetPrinter().GetID());
    EXPECT_TRUE(plugins.Load(options.host.bundle, callback, &error)) << error;
    printers.plugins = &plugins;
    document = options.document;
    // The panel comes from `plugins`, and the callback and scheduler are members too. Fixture
    // members outlive a dialog held in the test's body.
    return std::make_unique<pdedialog::PrintDialog>(
        plugins.GetPanel(), callback, options.host.settingsPath, options.document, printers);
  }

  // The printer's address as the panel shows it.
  static std::string ShownAddress(const pdedialog::PrintDialog& dialog) {
    auto* field = qobject_cast<QLineEdit*>(dialog.Panel()->WidgetFor("printersAddressEditText"));
    // A marker rather than null when there is no such field, so a failure shows it in the
    // comparison.
    return field ? field->text().toStdString() : "(no address field)";
  }

  // The preference domains that exist, by name.
  std::set<std::string> Domains() const {
    std::set<std::string> names;
    // Each domain is a file in the preferences folder, named by its stem.
    for (const auto& entry : std::filesystem::directory_iterator(services.PrefsDir()))
      names.insert(entry.path().stem().string());
    return names;
  }
  void ForgetDomains() const {
    // Removes them all, so Domains afterwards shows only what the next controller writes.
    for (const auto& entry : std::filesystem::directory_iterator(services.PrefsDir()))
      std::filesystem::remove(entry.path());
  }

  testsupport::PrivateScheduler scheduler;
  std::unique_ptr<ScopedServer> server;
  testsupport::ScopedServices services;
  testsupport::TempDir dir;
  std::shared_ptr<host::HostCallback> callback;
  std::optional<std::string> document;
  host::PluginHost plugins;
};

TEST_F(DialogOnQueues, ChoosingAQueueRebuildsThePanelForThatPrinter) {
  // The list shows north first and south as current, the panel shows south's address, and only
  // south's domain exists. This PPD keeps every job-handling choice.
  std::unique_ptr<pdedialog::PrintDialog> dialog = Open({});
  ASSERT_TRUE(dialog);
  QComboBox* queues = dialog->Queues();
  ASSERT_EQ(queues->count(), 2);
  EXPECT_EQ(queues->itemText(0), "north");
  EXPECT_EQ(queues->currentText(), "south");
  EXPECT_EQ(ShownAddress(*dialog), "192.0.2.20");
  EXPECT_EQ(Domains(), std::set<std::string>{"orvane.mfp.south"});
  EXPECT_EQ(dialog->KeptChoices()->text(), "This printer keeps every job-handling choice.");

  struct Case {
    const char* queue;
    const char* address;
  } cases[] = {{"north", "192.0.2.10"}, {"south", "192.0.2.20"}, {"north", "192.0.2.10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queue);
    // Only the new controller reads and marks its printer's domain.
    ForgetDomains();
    queues->setCurrentText(c.queue);
    EXPECT_EQ(dialog->ChosenQueue(), c.queue);
    EXPECT_EQ(ShownAddress(*dialog), c.address);
    EXPECT_EQ(Domains(), std::set<std::string>{std::string("orvane.mfp.") + c.queue});
    EXPECT_EQ(dialog->Tabs()->count(), 2);
    EXPECT_EQ(dialog->Tabs()->tabText(1), "Job Handling");
  }
}

TEST_F(DialogOnQueues, PrintingTheDocumentOperandDeliversEveryKeyToTheDriver) {
  std::string page = dir.File("report.txt");
  std::ofstream(page) << "quarterly figures\n";
  std::string settings = dir.File("job.json");
  std::unique_ptr<pdedialog::PrintDialog> dialog =
      Open({"--settings", settings, "--job-name", "Q4 Report", page});
  ASSERT_TRUE(dialog);
  EXPECT_EQ(document, page);
  dialog->Copies()->setValue(2);
  auto* retention = qobject_cast<QAbstractButton*>(dialog->Panel()->WidgetFor("retentionCheckBox"));
  ASSERT_TRUE(retention);
  retention->click();
  // What was set for one printer stays with the job on the next.
  dialog->Queues()->setCurrentText("north");
  // The scheduler shows every job's options to everyone: Print says so.
  MessageBoxes boxes;
  QTest::mouseClick(dialog->PrintButton(), Qt::LeftButton);
  // The one box is the notice that the scheduler shows jobs' options to everyone, told after the
  // job.
  EXPECT_EQ(boxes.seen.size(), 1u);
  ASSERT_EQ(dialog->result(), QDialog::Accepted) << dialog->Error();

  std::optional<testsupport::RecordedJob> job = scheduler.WaitForJob(dialog->JobId());
  ASSERT_TRUE(job) << scheduler.ErrorLog();
  EXPECT_EQ(job->document, "quarterly figures\n");
  std::string listed = scheduler.Admin("lpstat", "-W all -o north", nullptr);
  EXPECT_NE(listed.find("north-" + std::to_string(dialog->JobId())), std::string::npos) << listed;

  // Every key written to the settings file, apart from copies, must reach the job's options with
  // the same string.
  nlohmann::json written = nlohmann::json::parse(testsupport::ReadTextFile(settings));
  EXPECT_EQ(written.at("orvane.print.PrintSettings.jobName"), "5134205265706F7274");  // Q4 Report
  EXPECT_EQ(written.at("orvane.print.PrintSettings.filing"), "2");
  // The number of copies is the scheduler's own, and reaches the driver as
  // the job's count.
  EXPECT_EQ(written.at("copies"), "2");
  EXPECT_EQ(job->copies, "2");
  written.erase("copies");
  // get<std::string> expects each written value to be a string; anything else throws and fails the
  // test.
  for (const auto& [key, value] : written.items()) {
    auto received = job->options.find(key);
    ASSERT_NE(received, job->options.end()) << key << " did not reach the driver";
    EXPECT_EQ(received->second, value.get<std::string>()) << key;
  }
}

// Answers the message boxes that open while it lives, in turn, each with
// its button of the text given, or accepts it when there is none; keeps
// each one's texts and buttons.
class BoxAnswers {
 public:
  // Answers go by turn: the nth box gets the nth answer. Past the list, or when no button matches,
  // the box is accepted.
  explicit BoxAnswers(std::vector<QString> answers) : answers_(std::move(answers)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // The further text and the detailed text behind Show Details are kept apart.
      Seen seen{box->text(), box->informativeText(), box->detailedText(), {}};
      for (QAbstractButton* button : box->buttons())
        seen.buttons << button->text();
      // The box's turn is its index, taken before it is pushed.
      size_t turn = boxes.size();
      boxes.push_back(seen);
      for (QAbstractButton* button : box->buttons()) {
        if (turn < answers_.size() && button->text() == answers_[turn]) return button->click();
      }
      box->accept();
    });
    timer_.start(0);
  }

  struct Seen {
    QString text, informative, details;
    QStringList buttons;
  };
  std::vector<Seen> boxes;

 private:
  std::vector<QString> answers_;
  QTimer timer_;
};

// The first job whose codes other users of the print server can read is
// told after it is sent, in the user's words with the administrator's lines
// behind Show Details; from then on a job with a code to that server, on
// any of its queues and in any later dialog, waits for the user's word.
TEST_F(DialogOnQueues, TellsOnceThatOthersCanReadTheCodesThenAsksBeforeTheNextJobWithACode) {
  std::string page = dir.File("report.txt");
  std::ofstream(page) << "quarterly figures\n";
  // Makes a dialog on the document, turns retention on and types a code, so each job carries a
  // code.
  auto open = [&] {
    std::unique_ptr<pdedialog::PrintDialog> dialog = Open({"--job-name", "Q4 Report", page});
    qobject_cast<QAbstractButton*>(dialog->Panel()->WidgetFor("retentionCheckBox"))->click();
    auto* code = qobject_cast<QLineEdit*>(dialog->Panel()->WidgetFor("suspendKeyEditText"));
    code->setFocus();
    QTest::keyClicks(code, "1234");
    return dialog;
  };
  const QString sentence =
      "Other users of this print server can read the pass code and password of this job.";
  std::unique_ptr<pdedialog::PrintDialog> dialog = open();
  ASSERT_TRUE(dialog);
  {
    // No answers, so the notice is accepted. It comes after the job is sent, and the result is
    // Accepted already.
    BoxAnswers answers({});
    dialog->PrintButton()->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted) << dialog->Error();
    ASSERT_EQ(answers.boxes.size(), 1u);
    const BoxAnswers::Seen& told = answers.boxes[0];
    EXPECT_EQ(told.text, sentence);
    EXPECT_NE(told.informative.toStdString().find(print::kInstalledReadme), std::string::npos)
        << told.informative.toStdString();
    std::string details = told.details.toStdString();
    // The details name the keys holding codes, and give the privacy policy lines and the job
    // history line.
    EXPECT_NE(details.find("jobSuspendKey, jobSuspend2Key"), std::string::npos) << details;
    EXPECT_NE(details.find(print::JobPrivacyPolicyLines()), std::string::npos) << details;
    EXPECT_NE(details.find(print::kJobHistoryLine), std::string::npos) << details;
    ASSERT_TRUE(scheduler.WaitForJob(dialog->JobId()));
  }
  const struct {
    const char* queue;
    bool newDialog;
    const char* answer;
    bool sent;
  } jobs[] = {
      {"south", false, "Cancel", false},
      {"north", false, "Print anyway", true},
      {"south", true, "Cancel", false},
  };
  for (const auto& job : jobs) {
    SCOPED_TRACE(std::string(job.queue) + ", " + job.answer);
    if (job.newDialog) dialog = open();
    dialog->Queues()->setCurrentText(job.queue);
    int before = dialog->JobId();
    int recorded = scheduler.RecordedJobs();
    BoxAnswers answers({job.answer});
    dialog->PrintButton()->click();
    // One box for each job: asked before it, not told again after it.
    ASSERT_EQ(answers.boxes.size(), 1u) << "told again after the job, or not asked before it";
    EXPECT_EQ(answers.boxes[0].text, sentence);
    EXPECT_EQ(answers.boxes[0].buttons, (QStringList{"Print anyway", "Cancel"}));
    if (job.sent) {
      EXPECT_NE(dialog->JobId(), before);
      EXPECT_TRUE(scheduler.WaitForJob(dialog->JobId()));
    } else {
      // A cancelled job keeps the dialog's old id and adds nothing at the scheduler.
      EXPECT_EQ(dialog->JobId(), before);
      EXPECT_EQ(scheduler.RecordedJobs(), recorded);
    }
  }
}

TEST_F(DialogOnQueues, ClosingTheDialogEmptiesTheEditorsOfTheCodes) {
  const struct {
    const char* what;
    bool print;
  } closings[] = {{"cancel", false}, {"print", true}};
  for (const auto& closing : closings) {
    SCOPED_TRACE(closing.what);
    // A settings file others could read before.
    std::ofstream(dir.File("job.json")) << "{}\n";
    std::filesystem::permissions(dir.File("job.json"), std::filesystem::perms(0644));
    std::unique_ptr<pdedialog::PrintDialog> dialog = Open({"--settings", dir.File("job.json")});
    ASSERT_TRUE(dialog);
    qobject_cast<QAbstractButton*>(dialog->Panel()->WidgetFor("retentionCheckBox"))->click();
    auto* code = qobject_cast<QLineEdit*>(dialog->Panel()->WidgetFor("suspendKeyEditText"));
    ASSERT_TRUE(code);
    ASSERT_EQ(code->echoMode(), QLineEdit::Password);
    code->setFocus();
    QTest::keyClicks(code, "1234");
    ASSERT_EQ(code->text(), "1234");
    (closing.print ? dialog->PrintButton() : dialog->CancelButton())->click();
    // Both Cancel and Print empty the code's editor and leave no undo that could bring the digits
    // back.
    EXPECT_EQ(code->text(), "");
    EXPECT_FALSE(code->isUndoAvailable());
    // Only the secure fields' editors are emptied, and the job keeps the code.
    EXPECT_EQ(ShownAddress(*dialog), "192.0.2.20");
    if (closing.print) {
      nlohmann::json written =
          nlohmann::json::parse(testsupport::ReadTextFile(dir.File("job.json")));
      EXPECT_TRUE(written.contains("orvane.print.PrintSettings.jobSuspend2Key")) << written;
      // The file holds the codes: it is the user's alone.
      EXPECT_EQ(std::filesystem::status(dir.File("job.json")).permissions(),
                std::filesystem::perms(0600));
    }
  }
}

// Opening the dialog lists the scheduler's queues once: the queue of the
// panel is asked for by its name.
TEST_F(DialogOnQueues, ListsTheQueuesOncePerOpening) {
  // Each answer to a listing is logged once, as "Returning ... for
  // CUPS-Get-Printers".
  auto listings = [this] {
    // Each occurrence counts once. The next search starts one past the last match, so overlapping
    // finds are not counted twice.
    std::string log = scheduler.ErrorLog();
    size_t count = 0;
    for (size_t at = log.find("for CUPS-Get-Printers"); at != std::string::npos;
         at = log.find("for CUPS-Get-Printers", at + 1))
      ++count;
    return count;
  };
  size_t before = listings();
  std::unique_ptr<pdedialog::PrintDialog> dialog = Open({});
  ASSERT_TRUE(dialog);
  // Opening made exactly one listing, although both the listing of printers and the callback need
  // the queue.
  EXPECT_EQ(listings() - before, 1u) << scheduler.ErrorLog();
  EXPECT_EQ(ShownAddress(*dialog), "192.0.2.20");
}

// A job is named after its document, in the panel and at the scheduler,
// unless the command line names it.
TEST_F(DialogOnQueues, TheJobTakesTheDocumentsName) {
  std::string page = dir.File("Quarterly figures.txt");
  std::ofstream(page) << "quarterly figures\n";
  // The document operand alone names the job "Quarterly figures.txt". With "--job-name Q4" it is
  // "Q4".
  for (auto [arguments, name] :
       {std::pair{std::vector<std::string>{page}, "Quarterly figures.txt"},
        std::pair{std::vector<std::string>{"--job-name", "Q4", page}, "Q4"}}) {
    SCOPED_TRACE(name);
    std::unique_ptr<pdedialog::PrintDialog> dialog = Open(arguments);
    ASSERT_TRUE(dialog);
    auto* field = qobject_cast<QLineEdit*>(dialog->Panel()->WidgetFor("jobNameEditText"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text().toStdString(), name);
    // This scheduler shows every job's options to everyone, which the
    // dialog tells after the first job; a job without a code is not
    // stopped.
    MessageBoxes boxes;
    QTest::mouseClick(dialog->PrintButton(), Qt::LeftButton);
    ASSERT_EQ(dialog->result(), QDialog::Accepted) << dialog->Error();
    cups_job_t* jobs = nullptr;
    // Jobs are read through libcups from the fixture's scheduler, and the one with the dialog's id
    // gives the title.
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "south", 0, CUPS_WHICHJOBS_ALL);
    std::string title;
    for (int i = 0; i < count; ++i) {
      if (jobs[i].id == dialog->JobId()) title = jobs[i].title;
    }
    cupsFreeJobs(count, jobs);
    EXPECT_EQ(title, name);
  }
  // With no arguments the job name is "Untitled".
  EXPECT_EQ(pdedialog::ParseDialogArguments({}).host.jobName, "Untitled");
}

// A document chosen in place of the first names the job, at the scheduler
// and on the device alike, unless the user named the job: on the command
// line, by typing or by locking the name.
TEST_F(DialogOnQueues, TheJobFollowsTheChosenDocumentUnlessTheUserNamedIt) {
  std::string chosen = dir.File("quarterly-report.txt");
  std::ofstream(chosen) << "quarterly figures\n";
  std::string readable = dir.File("draft.txt");
  std::ofstream(readable) << "draft\n";
  std::string missing = dir.File("quarterly-reprot.txt");
  auto type = [](pdedialog::PrintDialog& dialog) {
    auto* field = qobject_cast<QLineEdit*>(dialog.Panel()->WidgetFor("jobNameEditText"));
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "Budget");
  };
  auto lock = [](pdedialog::PrintDialog& dialog) {
    qobject_cast<QAbstractButton*>(dialog.Panel()->WidgetFor("jobNameButton"))->click();
  };
  const struct {
    const char* what;
    std::vector<std::string> arguments;  // before the first document
    std::string first;
    std::function<void(pdedialog::PrintDialog&)> user;
    std::string name;
  } cases[] = {
      {"a missing document", {}, missing, nullptr, "quarterly-report.txt"},
      {"a readable document", {}, readable, nullptr, "quarterly-report.txt"},
      {"--job-name", {"--job-name", "Q4"}, missing, nullptr, "Q4"},
      {"a typed name", {}, missing, type, "Budget"},
      {"a locked name", {}, missing, lock, "quarterly-reprot.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string settings = dir.File(std::string(c.what) + ".json");
    std::vector<std::string> arguments = c.arguments;
    // --settings and the first document come after each case's own arguments, so the document is
    // the operand.
    arguments.insert(arguments.end(), {"--settings", settings, c.first});
    std::unique_ptr<pdedialog::PrintDialog> dialog = Open(arguments);
    ASSERT_TRUE(dialog);
    if (c.user) c.user(*dialog);
    dialog->ChooseDocument(chosen);
    MessageBoxes boxes;  // the scheduler shows the job's keys to everyone
    dialog->PrintButton()->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted) << dialog->Error();

    std::optional<testsupport::RecordedJob> job = scheduler.WaitForJob(dialog->JobId());
    ASSERT_TRUE(job) << scheduler.ErrorLog();
    EXPECT_EQ(job->title, c.name);
    int status = 0;
    // pde-decode reads the written settings; its jobName must match the scheduler's title, so the
    // device is given the same name.
    std::string decoded = testsupport::RunCommand(
        ShellQuote(testsupport::BinPath("pde-decode")) + " " + ShellQuote(settings), &status);
    ASSERT_EQ(status, 0) << decoded;
    EXPECT_EQ(nlohmann::json::parse(decoded).at("jobName"), c.name);
  }
}

// A dialog that opened while the printing system did not answer offers to
// try again; once it answers, the printers are listed and Print goes on
// with the default one.
TEST_F(DialogOnQueues, TryAgainListsThePrintersOnceTheSchedulerAnswers) {
  std::string page = dir.File("report.txt");
  std::ofstream(page) << "quarterly figures\n";
  std::unique_ptr<pdedialog::PrintDialog> dialog;
  {
    // The dialog opens while libcups points at an unused server, so there are no queues. "Try
    // again" asks again; the box comes back and is answered OK, and the list stays empty.
    ScopedServer down(testsupport::PrivateScheduler::UnusedServer());
    dialog = Open({page});
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->Queues()->count(), 0);
    BoxAnswers answers({"Try again", "OK"});
    EXPECT_TRUE(dialog->ExplainMissingQueue());
    ASSERT_EQ(answers.boxes.size(), 2u) << "not asked again while it still does not answer";
    EXPECT_EQ(answers.boxes[0].text, "The printing system does not answer.");
    EXPECT_EQ(answers.boxes[0].buttons, (QStringList{"Try again", "OK"}));
    EXPECT_EQ(dialog->Queues()->count(), 0);
  }
  // The scheduler answers now.
  BoxAnswers answers({"Try again"});
  dialog->PrintButton()->click();
  ASSERT_EQ(dialog->result(), QDialog::Accepted) << dialog->Error();
  EXPECT_EQ(answers.boxes.front().text, "The printing system does not answer.");
  EXPECT_EQ(dialog->Queues()->count(), 2);
  EXPECT_EQ(dialog->ChosenQueue(), "south");
  EXPECT_EQ(ShownAddress(*dialog), "192.0.2.20");
  EXPECT_TRUE(scheduler.WaitForJob(dialog->JobId()));
}

// The arrow keys go through the printers one after the other, the focus
// staying on the list while the panel is made again for each.
TEST_F(DialogOnQueues, TheArrowKeysChangeTheQueueAndTheFocusStaysOnTheList) {
  std::unique_ptr<pdedialog::PrintDialog> dialog = Open({});
  ASSERT_TRUE(dialog);
  dialog->show();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  dialog->Tabs()->setCurrentIndex(0);
  QComboBox* queues = dialog->Queues();
  // Each key goes to whatever holds the focus. If a rebuild took the focus away, the next key
  // would go elsewhere and the queue would not follow.
  queues->setFocus(Qt::TabFocusReason);
  for (auto [key, queue, address] : {std::tuple{Qt::Key_Up, "north", "192.0.2.10"},
                                     std::tuple{Qt::Key_Down, "south", "192.0.2.20"},
                                     std::tuple{Qt::Key_Up, "north", "192.0.2.10"}}) {
    SCOPED_TRACE(queue);
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(dialog->ChosenQueue(), queue);
    EXPECT_EQ(ShownAddress(*dialog), address);
    EXPECT_EQ(QApplication::focusWidget(), queues);
  }
}

TEST_F(DialogOnQueues, AQueueThatHasGoneIsToldAndThePanelStaysForThePrinterBefore) {
  std::unique_ptr<pdedialog::PrintDialog> dialog = Open({});
  ASSERT_TRUE(dialog);
  // The queue is removed at the scheduler while the list still offers it.
  scheduler.Admin("lpadmin", "-x north", nullptr);
  MessageBoxes boxes;
  dialog->Queues()->setCurrentText("north");
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].first, "The printing system has no such printer.");
  EXPECT_NE(boxes.seen[0].second.indexOf("north"), -1) << boxes.seen[0].second.toStdString();
  // The list goes back to south, and the panel stays on south's printer.
  EXPECT_EQ(dialog->Queues()->currentText(), "south");
  EXPECT_EQ(dialog->ChosenQueue(), "south");
  EXPECT_EQ(ShownAddress(*dialog), "192.0.2.20");
}

TEST(DialogArguments, TheDocumentIsTheOperandOrFollowsDocument) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> document;
  } cases[] = {
      {{}, std::nullopt},
      {{"report.pdf"}, "report.pdf"},
      {{"--document", "report.pdf"}, "report.pdf"},
      {{"report.pdf", "--settings", "s.json"}, "report.pdf"},
      {{"--settings", "s.json", "--layout", "JobControl2", "my report.pdf"}, "my report.pdf"},
  };
  for (const Case& c : cases) {
    // The document is the operand wherever it stands, or the value after --document.
    pdedialog::DialogOptions options = pdedialog::ParseDialogArguments(c.arguments);
    EXPECT_EQ(options.document, c.document) << testing::PrintToString(c.arguments);
  }
}

class DialogProgram : public ::testing::Test {
 protected:
  // pde-dialog with no scheduler to ask for queues.
  std::string Run(const std::string& arguments, int* status) {
    // Runs offscreen with libcups pointed at an unused server. Stderr reads the file named
    // "stderr" in the same folder.
    return testsupport::RunHost(
        "QT_QPA_PLATFORM=offscreen CUPS_SERVER=" + testsupport::PrivateScheduler::UnusedServer() +
            " " + testsupport::BinPath("pde-dialog"),
        arguments, dir, status);
  }
  std::string Stderr() const { return testsupport::ReadTextFile(dir.File("stderr")); }
  testsupport::TempDir dir;
};

TEST_F(DialogProgram, DrawsAScreenshotOfEachLayoutWithoutADisplay) {
  for (const char* layout :
       {"JobControl", "JobControl2", "JobControl3", "JobControl4", "JobControl5"}) {
    std::string png = dir.File(std::string(layout) + ".png");
    int status = -1;
    // A document with no scheduler to print it: a screenshot shows no
    // message box, which would wait for an answer.
    Run("--layout " + std::string(layout) + " --screenshot " + ShellQuote(png) + " report.pdf",
        &status);
    EXPECT_EQ(status, 0) << layout << ": " << Stderr();
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull()) << layout;
    // The panel's layout and the dialog around it.
    EXPECT_GT(image.width(), 560) << layout;
  }
}

TEST_F(DialogProgram, DrawsTheJapanesePanelUnderAJapaneseLanguage) {
  std::map<std::string, QImage> images;
  for (const char* lang : {"C", "ja_JP.UTF-8"}) {
    std::string png = dir.File(std::string(lang) + ".png");
    int status = -1;
    testsupport::RunHost(testsupport::LanguageEnvironment(lang) + "QT_QPA_PLATFORM=offscreen " +
                             testsupport::BinPath("pde-dialog"),
                         "--screenshot " + ShellQuote(png), dir, &status);
    EXPECT_EQ(status, 0) << lang << ": " << Stderr();
    images[lang] = QImage(QString::fromStdString(png));
    ASSERT_FALSE(images[lang].isNull()) << lang;
  }
  // The two screenshots differ, so the Japanese language changed what was drawn.
  EXPECT_NE(images["C"], images["ja_JP.UTF-8"]);
}

TEST_F(DialogProgram, RefusesWhatItDoesNotUnderstandWithStatusTwo) {
  struct Case {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--colour red", "unknown option --colour"},
      {"a.pdf b.pdf", "unexpected argument b.pdf"},
      {"a.pdf --document b.pdf", "unexpected argument --document"},
      {"--layout", "--layout needs a value"},
      {"--layout JobControl9 --screenshot x.png", "no layout named JobControl9"},
      {"--now yesterday", "--now"},
      {"--ppd /nonexistent.ppd", "cannot read the PPD"},
  };
  for (const Case& c : cases) {
    int status = 0;
    // Each refusal ends with status 2 and a message in stderr naming what was wrong.
    Run(c.arguments, &status);
    EXPECT_EQ(status, 2) << c.arguments;
    EXPECT_NE(Stderr().find(c.message), std::string::npos) << c.arguments << ": " << Stderr();
  }
}

}  // namespace
