// The dialog around the panel: the calls a Print dialog makes, what Print
// and Cancel leave behind, and the program's command line.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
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
#include <map>
#include <regex>

#include "host/common/SettingsFile.h"
#include "host/pde-dialog/DialogText.h"
#include "host/pde-dialog/PrintDialog.h"
#include "host/pde-dialog/QtServices.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ShellQuote;

// A panel that notes the dialog's calls; saving stores one value.
class RecordingPanel : public platform::PDEPanel {
 public:
  explicit RecordingPanel(platform::PrintSettings* settings) : settings_(settings) {}

  platform::ViewRef panelView() override { return Note("panelView", platform::ViewRef()); }
  std::string panelName() override { return Note("panelName", std::string("Job Handling")); }
  std::string panelKind() override { return Note("panelKind", std::string("kind")); }
  std::vector<std::string> supportedPPDOptionKeys() override { return {}; }
  void willShow() override { Note("willShow", 0); }
  bool shouldHide() override { return Note("shouldHide", true); }
  bool restoreValuesAndReturnError(std::string*) override { return Note("restore", true); }
  bool saveValuesAndReturnError(std::string*) override {
    settings_->SetValue("orvane.print.PrintSettings.saved", "1");
    return Note("save", true);
  }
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
  pdedialog::PrintDialog dialog(&panel, callback, std::nullopt);
  QTabWidget* tabs = dialog.Tabs();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "General");
  EXPECT_EQ(tabs->tabText(1), "Job Handling");
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(panel.calls,
            (std::vector<std::string>{"panelView", "panelName", "restore", "willShow"}));
  panel.calls.clear();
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
  for (const Case& c : cases) {
    testsupport::ScopedLanguage language(c.lang);
    pdedialog::PrintDialog dialog(&panel, callback, std::nullopt);
    EXPECT_EQ(dialog.Tabs()->tabText(0), QString::fromUtf8(c.general)) << c.lang;
    EXPECT_EQ(dialog.PrintButton()->text(), QString::fromUtf8(c.print)) << c.lang;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.print)) << c.lang;
    EXPECT_EQ(dialog.CancelButton()->text(), QString::fromUtf8(c.cancel)) << c.lang;
  }
}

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

// Every word pde-dialog shows through dialogText has its Japanese; "OK" is
// the same in both.
TEST(DialogText, JapaneseTranslatesEveryWordTheDialogShows) {
  const std::regex call(R"re(dialogText\("((?:[^"\\]|\\.)*)"\))re");
  int words = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ORVANE_TEST_SOURCE_DIR) +
                                                               "/host/pde-dialog")) {
    if (entry.path().extension() != ".cpp") continue;
    std::string source = testsupport::ReadTextFile(entry.path().string());
    for (std::sregex_iterator found(source.begin(), source.end(), call), end; found != end;
         ++found) {
      std::string english = (*found)[1];
      ++words;
      if (english == "OK") continue;
      EXPECT_NE(pdedialog::DialogTextIn({"ja"}, english.c_str()), QString::fromStdString(english))
          << entry.path().filename() << ": " << english;
    }
  }
  EXPECT_GT(words, 5);
}

// Qt's own dialogs and standard buttons follow the user's language where Qt
// has a translation installed.
TEST(DialogText, LoadsQtsOwnTranslationsOfTheUsersLanguage) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFile::exists(folder + "/qtbase_ja.qm"))
    GTEST_SKIP() << "no qtbase_ja.qm in " << folder.toStdString();
  {
    testsupport::ScopedLanguage language("xx_YY.UTF-8");
    EXPECT_EQ(pdedialog::LoadQtTranslations(QCoreApplication::instance()), nullptr);
  }
  testsupport::ScopedLanguage language("ja_JP.UTF-8");
  QTranslator* translator = pdedialog::LoadQtTranslations(QCoreApplication::instance());
  ASSERT_NE(translator, nullptr);
  QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
  QCoreApplication::removeTranslator(translator);
  delete translator;
  EXPECT_EQ(cancel, QString::fromUtf8("キャンセル"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST_F(Dialog, PrintSavesAndWritesTheSettingsAndCancelLeavesThemAlone) {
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
    RecordingPanel recording(&callback->GetSettings());
    pdedialog::PrintDialog dialog(&recording, callback, path);
    dialog.Copies()->setValue(3);
    recording.calls.clear();
    QTest::mouseClick(
        c.button == std::string("Print") ? dialog.PrintButton() : dialog.CancelButton(),
        Qt::LeftButton);
    EXPECT_EQ(dialog.result(), c.result);
    EXPECT_EQ(recording.calls, c.calls);
    ASSERT_EQ(std::filesystem::exists(path), c.written);
    if (!c.written) continue;
    auto json = nlohmann::json::parse(testsupport::ReadTextFile(path));
    EXPECT_EQ(json.at("com.example.other"), "kept");
    EXPECT_EQ(json.at("orvane.print.PrintSettings.saved"), "1");
    EXPECT_EQ(json.at("copies"), "3");
  }
}

TEST_F(Dialog, PrintSendsTheJobToTheQueueOrSaysWhyNot) {
  testsupport::PrivateScheduler scheduler;
  std::string error;
  ASSERT_TRUE(scheduler.Start(&error)) << error;
  cupsSetServer(scheduler.Server().c_str());
  struct Restore {
    ~Restore() { cupsSetServer(nullptr); }
  } restore;
  std::string document = dir.File("page.txt");
  std::ofstream(document) << "a page\n";

  struct Case {
    const char* queue;
    bool accepting;
    int result;
  } cases[] = {
      {"open", true, QDialog::Accepted},
      {"closed", false, pdedialog::PrintDialog::kPrintFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queue);
    ASSERT_TRUE(
        scheduler.AddQueue(c.queue, std::string(ORVANE_TEST_PPD_DIR) + "/kv900.ppd", &error))
        << error;
    if (!c.accepting) scheduler.Admin("cupsreject", c.queue, nullptr);
    pdedialog::PrintDialog dialog(&panel, callback, std::nullopt,
                                  pdedialog::QueueJob{c.queue, document});
    QTest::mouseClick(dialog.PrintButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), c.result);
    if (!c.accepting) {
      EXPECT_EQ(dialog.JobId(), 0);
      EXPECT_NE(dialog.Error().find("not accepting jobs"), std::string::npos) << dialog.Error();
      continue;
    }
    std::optional<testsupport::RecordedJob> job = scheduler.WaitForJob(dialog.JobId());
    ASSERT_TRUE(job) << dialog.Error() << scheduler.ErrorLog();
    EXPECT_EQ(job->document, "a page\n");
    EXPECT_EQ(job->options["orvane.print.PrintSettings.saved"], "1");
    EXPECT_EQ(job->options["com.example.other"], "kept");
  }
  EXPECT_EQ(scheduler.RecordedJobs(), 1);
}

TEST_F(Dialog, TakesTheCopiesFromTheSettingsWhenTheyAreACount) {
  for (auto [stored, shown] : {std::pair{"4", 4}, {"0", 1}, {"12x", 1}, {"", 1}, {"1000", 1}}) {
    callback->GetSettings().SetValue("copies", stored);
    pdedialog::PrintDialog dialog(&panel, callback, std::nullopt);
    EXPECT_EQ(dialog.Copies()->value(), shown) << stored;
  }
}

TEST_F(Dialog, PrintThatCannotWriteTheSettingsSaysWhy) {
  std::string path = dir.File("missing/settings.json");
  pdedialog::PrintDialog dialog(&panel, callback, path);
  QTest::mouseClick(dialog.PrintButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), pdedialog::PrintDialog::kPrintFailed);
  EXPECT_NE(dialog.Error().find(dir.File("missing")), std::string::npos) << dialog.Error();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Dialog, ThePlatformsWaitsAndAlertsGoThroughQt) {
  pdedialog::UseQtForServices(&services.Get());
  bool turned = false;
  QTimer::singleShot(0, [&] { turned = true; });
  platform::CurrentServices().ProcessHostEvents(0.01);
  EXPECT_TRUE(turned);

  QString message, button;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    message = box->text();
    button = box->buttons().value(0)->text();
    box->accept();
  });
  platform::CurrentServices().RunInformationalAlert("", "Could not retrieve Folder Names.", "OK");
  EXPECT_EQ(message, "Could not retrieve Folder Names.");
  EXPECT_EQ(button, "OK");
}

class DialogProgram : public ::testing::Test {
 protected:
  std::string Run(const std::string& arguments, int* status) {
    return testsupport::RunHost("QT_QPA_PLATFORM=offscreen " + testsupport::BinPath("pde-dialog"),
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
    Run("--layout " + std::string(layout) + " --screenshot " + ShellQuote(png), &status);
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
  EXPECT_NE(images["C"], images["ja_JP.UTF-8"]);
}

TEST_F(DialogProgram, RefusesWhatItDoesNotUnderstandWithStatusTwo) {
  struct Case {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--colour red", "unknown option --colour"},
      {"print", "unexpected argument print"},
      {"--layout", "--layout needs a value"},
      {"--layout JobControl9 --screenshot x.png", "no layout named JobControl9"},
      {"--now yesterday", "--now"},
      {"--ppd /nonexistent.ppd", "cannot read the PPD"},
      {"--printer kv900", "--printer needs --document"},
  };
  for (const Case& c : cases) {
    int status = 0;
    Run(c.arguments, &status);
    EXPECT_EQ(status, 2) << c.arguments;
    EXPECT_NE(Stderr().find(c.message), std::string::npos) << c.arguments << ": " << Stderr();
  }
}

}  // namespace
