// The dialog as people use it: a fetch they can watch and leave, the
// keyboard, and the names assistive technology reads.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "device/SOAPClient.h"
#include "host/common/PluginHost.h"
#include "host/pde-dialog/PrintDialog.h"
#include "host/qt/BusyIndicator.h"
#include "host/qt/PanelWidget.h"
#include "host/qt/QtServices.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using devicetest::DeviceSimulator;

// An earlier fetch's answer, and the folder it names.
const char kEarlierAnswer[] =
    "<Envelope><Body><r><result-code>ok</result-code>"
    "<files><f><name>Earlier</name></f></files></r></Body></Envelope>";

const char* const kLayouts[] = {"JobControl", "JobControl2", "JobControl3", "JobControl4",
                                "JobControl5"};

class DialogInUse : public ::testing::Test {
 protected:
  DialogInUse() {
    pdedialog::UseQtForServices(&services.Get());
    services.Get().SetAlertHandler([this](const std::string&, const std::string& message,
                                          const std::string&,
                                          const std::string&) { alerts.push_back(message); });
  }

  // Opens the dialog on the real panel, on `layout` when one is given, as
  // the active window.
  void Open(const std::string& layout = std::string()) {
    dialog.reset();
    if (!layout.empty()) services.Get().SubstituteLayout(std::string(), layout);
    callback = testsupport::MakeCallback();
    std::string error;
    plugins = std::make_unique<host::PluginHost>();
    ASSERT_TRUE(plugins->Load(ORVANE_TEST_BUNDLE_DIR, callback, &error)) << error;
    dialog = std::make_unique<pdedialog::PrintDialog>(plugins->GetPanel(), callback, std::nullopt);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  }

  template <typename T>
  T* Find(const std::string& outlet) const {
    auto* found = dynamic_cast<T*>(dialog->Panel()->WidgetFor(outlet));
    EXPECT_TRUE(found) << outlet;
    return found;
  }

  // Types `address` into the address field in place of what it holds.
  void TypeAddress(const std::string& address) {
    auto* field = Find<QLineEdit>("printersAddressEditText");
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromStdString(address));
  }

  // The folders of the folder menu, past its two fixed items.
  std::vector<std::string> Folders() const {
    auto* menu = Find<QComboBox>("folderSelectionPopup");
    std::vector<std::string> folders;
    for (int i = 2; menu && i < menu->count(); ++i) {
      if (!menu->itemText(i).isEmpty()) folders.push_back(menu->itemText(i).toStdString());
    }
    return folders;
  }

  // The widget that has the keyboard focus, as the place keys go.
  static QWidget* Focused() { return QApplication::focusWidget(); }

  testsupport::ScopedServices services;
  std::vector<std::string> alerts;
  std::shared_ptr<host::HostCallback> callback;
  std::unique_ptr<host::PluginHost> plugins;
  std::unique_ptr<pdedialog::PrintDialog> dialog;
};

// A device that never answers: the indicator turns, a click on Print during
// the wait is not taken, and leaving the dialog half a second in ends the
// exchange and closes the dialog at once, without the failure alert.
TEST_F(DialogInUse, LeavingDuringAFetchEndsItAtOnceWithoutAnAlert) {
  struct Case {
    const char* name;
    std::function<void(pdedialog::PrintDialog&)> leave;
  } cases[] = {
      {"Escape",
       [](pdedialog::PrintDialog& d) {
         QTest::keyClick(Focused() ? Focused() : &d, Qt::Key_Escape);
       }},
      {"Cancel",
       [](pdedialog::PrintDialog& d) { QTest::mouseClick(d.CancelButton(), Qt::LeftButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    devicetest::WriteFile(SOAPResponseFilePath(), kEarlierAnswer);
    DeviceSimulator device({"--mode", "silent"});
    Open();
    TypeAddress(device.Address());
    auto* busy = Find<pdedialog::BusyIndicator>("chasingArrow");
    auto* fetch = Find<QPushButton>("getFolderNameButton");
    ASSERT_TRUE(busy && fetch);

    QElapsedTimer clock;
    std::optional<int> firstPhase, laterPhase;
    std::optional<qint64> left;
    bool visibleAfterPrint = false;
    QTimer::singleShot(150, [&] { firstPhase = busy->IsRunning() ? busy->Phase() : -1; });
    QTimer::singleShot(300, [&] {
      QTest::mouseClick(dialog->PrintButton(), Qt::LeftButton);
      visibleAfterPrint = dialog->isVisible();
    });
    QTimer::singleShot(450, [&] { laterPhase = busy->Phase(); });
    QTimer::singleShot(500, [&] {
      left = clock.elapsed();
      c.leave(*dialog);
    });
    clock.start();
    QTest::mouseClick(fetch, Qt::LeftButton);
    qint64 returned = clock.elapsed();

    ASSERT_TRUE(left) << "the fetch did not let the dialog's events through";
    EXPECT_LT(returned - *left, 1000);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(visibleAfterPrint);
    EXPECT_TRUE(alerts.empty());
    ASSERT_TRUE(firstPhase && laterPhase);
    EXPECT_GE(*firstPhase, 0) << "the indicator did not run";
    EXPECT_NE(*firstPhase, *laterPhase) << "the indicator stood still";
    EXPECT_FALSE(busy->IsRunning());
    EXPECT_FALSE(services.Get().WaitsCancelled());
    EXPECT_EQ(device.Requests().size(), 1u);
    EXPECT_EQ(devicetest::ReadFile(SOAPResponseFilePath()), kEarlierAnswer);
  }
}

// An answer with an error status is a failed fetch: the alert, and the
// earlier answer's folders in the menu.
TEST_F(DialogInUse, TakesAnErrorStatusAsAFailedFetch) {
  for (const char* mode : {"status:503", "status:500"}) {
    SCOPED_TRACE(mode);
    devicetest::WriteFile(SOAPResponseFilePath(), kEarlierAnswer);
    alerts.clear();
    DeviceSimulator device({"--mode", mode});
    Open();
    TypeAddress(device.Address());
    QTest::mouseClick(Find<QPushButton>("getFolderNameButton"), Qt::LeftButton);
    EXPECT_EQ(alerts, std::vector<std::string>{"Could not retrieve Folder Names."});
    EXPECT_EQ(Folders(), std::vector<std::string>{"Earlier"});
    EXPECT_EQ(devicetest::ReadFile(SOAPResponseFilePath()), kEarlierAnswer);
    EXPECT_TRUE(dialog->isVisible());
  }
}

// The alert the person sees, through Qt: the fetch's own sentence, and why
// below it in the box's informative text.
TEST_F(DialogInUse, TheFailedFetchsAlertSaysWhyBelowItsSentence) {
  pdedialog::UseQtForServices(&services.Get());
  DeviceSimulator device({"--mode", "status:503"});
  Open();
  TypeAddress(device.Address());
  QString text, informativeText;
  // The box comes up within the click, at a time the test cannot know:
  // looked for at each turn of the events until it is there.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text();
      informativeText = box->informativeText();
      box->accept();
    }
  });
  watch.start(10);
  QTest::mouseClick(Find<QPushButton>("getFolderNameButton"), Qt::LeftButton);
  watch.stop();
  EXPECT_EQ(text, "Could not retrieve Folder Names.");
  EXPECT_EQ(informativeText, "The printer answered with HTTP status 503.");
}

// Where Tab stops: a radio group is one stop, at its chosen button.
const void* Stop(QWidget* widget) {
  auto* radio = qobject_cast<QRadioButton*>(widget);
  if (radio && radio->group()) return radio->group();
  return widget;
}

// Whether Tab may stop at `widget`: a radio button only when it is its
// group's chosen one, or the group has none chosen.
bool TabMayStop(QWidget* widget) {
  auto* radio = qobject_cast<QRadioButton*>(widget);
  if (!radio || !radio->group()) return true;
  return radio->isChecked() || !radio->group()->checkedButton();
}

// Cancel and Print in the order they stand in the dialog, left to right, as
// the style lays them out.
std::vector<QWidget*> ButtonsLeftToRight(pdedialog::PrintDialog& dialog) {
  std::vector<QWidget*> buttons = {dialog.CancelButton(), dialog.PrintButton()};
  std::sort(buttons.begin(), buttons.end(), [&](QWidget* a, QWidget* b) {
    return a->mapTo(&dialog, QPoint(0, 0)).x() < b->mapTo(&dialog, QPoint(0, 0)).x();
  });
  return buttons;
}

// Every control the keyboard can reach now, as Tab stops.
std::set<const void*> ReachableStops(QWidget* dialog) {
  std::set<const void*> stops;
  for (QWidget* widget : dialog->findChildren<QWidget*>()) {
    if (widget->focusProxy() || !widget->isEnabled() || !widget->isVisible()) continue;
    if ((widget->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
    stops.insert(Stop(widget));
  }
  return stops;
}

// Tab from the focused control until the focus comes back: the controls in
// the order they had the focus.
std::vector<QWidget*> TabWalk(Qt::KeyboardModifiers modifiers) {
  std::vector<QWidget*> walk;
  QWidget* start = QApplication::focusWidget();
  if (!start) return walk;
  walk.push_back(start);
  for (int i = 0; i < 200; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    QWidget* now = QApplication::focusWidget();
    if (!now || now == start) break;
    walk.push_back(now);
  }
  return walk;
}

// Where `widget` stands in the panel's layout; -1 outside the panel.
int LayoutIndex(const pdedialog::PanelWidget& panel, const platform::View& view, QWidget* widget) {
  const auto& controls = view.GetControls();
  for (size_t i = 0; i < controls.size(); ++i) {
    QWidget* shown = panel.WidgetFor(controls[i]);
    if (shown == widget || (shown && shown->focusProxy() == widget) ||
        (qobject_cast<QTabWidget*>(shown) && static_cast<QTabWidget*>(shown)->tabBar() == widget)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// On every layout and page, Tab reaches every enabled control once, a radio
// group at its chosen button, the panel's in the layout's reading order,
// then Cancel and Print in the order they stand; Shift+Tab goes the same
// way back. The first control has the focus when the dialog opens.
TEST_F(DialogInUse, TabReachesEveryControlInReadingOrder) {
  for (const char* layout : kLayouts) {
    SCOPED_TRACE(layout);
    Open(layout);
    std::vector<QWidget*> order = dialog->Panel()->FocusOrder();
    ASSERT_FALSE(order.empty());
    // The panel's first control, past the tabs of its pages.
    EXPECT_EQ(Focused(), Find<QCheckBox>("retentionCheckBox"));
    // Retention on, so that the radio groups it enables take part.
    if (auto* retention = qobject_cast<QCheckBox*>(dialog->Panel()->WidgetFor("retentionCheckBox")))
      retention->click();

    const platform::View& view = *plugins->GetPanel()->panelView();
    auto* inner = dynamic_cast<QTabWidget*>(dialog->Panel()->WidgetFor("tabView"));
    int pages = inner ? inner->count() : 1;
    for (int page = 0; page < pages; ++page) {
      SCOPED_TRACE(page);
      if (inner) inner->setCurrentIndex(page);
      order.front()->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(Focused());
      std::vector<QWidget*> forward = TabWalk(Qt::NoModifier);
      std::set<const void*> reached;
      for (QWidget* widget : forward) {
        EXPECT_TRUE(reached.insert(Stop(widget)).second) << "visited twice";
        EXPECT_TRUE(TabMayStop(widget)) << "a radio button that is not chosen";
      }
      EXPECT_EQ(reached, ReachableStops(dialog.get()));
      EXPECT_TRUE(reached.count(dialog->CancelButton()));

      // The panel's controls in the layout's order, then the two buttons,
      // then the tabs of the dialog.
      int last = -1;
      size_t panelEnd = 0;
      for (size_t i = 0; i < forward.size(); ++i) {
        int index = LayoutIndex(*dialog->Panel(), view, forward[i]);
        if (index < 0) continue;
        EXPECT_LT(last, index) << forward[i]->metaObject()->className();
        EXPECT_EQ(i, panelEnd) << "the panel's controls are not together";
        last = index;
        panelEnd = i + 1;
      }
      ASSERT_EQ(forward.size(), panelEnd + 3);
      EXPECT_EQ((std::vector<QWidget*>{forward[panelEnd], forward[panelEnd + 1]}),
                ButtonsLeftToRight(*dialog));
      EXPECT_EQ(forward.back(), dialog->Tabs()->tabBar());

      std::vector<QWidget*> backward = TabWalk(Qt::ShiftModifier);
      ASSERT_EQ(backward.size(), forward.size());
      EXPECT_TRUE(std::equal(forward.begin() + 1, forward.end(), backward.rbegin()));
    }
  }
}

// The General tab with a document: its Choose button, the printers and the
// copies, then the buttons in the order they stand, and the tabs.
TEST_F(DialogInUse, TabReachesEveryControlOfTheGeneralTab) {
  std::string page = services.TempDirPath() + "page.txt";
  devicetest::WriteFile(page, "a page\n");
  callback = testsupport::MakeCallback();
  std::string error;
  plugins = std::make_unique<host::PluginHost>();
  ASSERT_TRUE(plugins->Load(ORVANE_TEST_BUNDLE_DIR, callback, &error)) << error;
  dialog =
      std::make_unique<pdedialog::PrintDialog>(plugins->GetPanel(), callback, std::nullopt, page);
  dialog->show();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  dialog->Tabs()->setCurrentIndex(0);
  dialog->Tabs()->tabBar()->setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> forward = TabWalk(Qt::NoModifier);
  std::set<const void*> reached;
  for (QWidget* widget : forward)
    reached.insert(Stop(widget));
  EXPECT_EQ(reached, ReachableStops(dialog.get()));
  // Without a scheduler's queues the list of printers is disabled.
  ASSERT_FALSE(dialog->Queues()->isEnabled());
  ASSERT_EQ(forward.size(), 5u);
  EXPECT_EQ(forward[0], dialog->Tabs()->tabBar());
  EXPECT_EQ(qobject_cast<QPushButton*>(forward[1])->text(), "Choose...");
  EXPECT_TRUE(dialog->Copies()->isAncestorOf(forward[2]) || forward[2] == dialog->Copies());
  EXPECT_EQ((std::vector<QWidget*>{forward[3], forward[4]}), ButtonsLeftToRight(*dialog));
}

// Space on a control and the arrows in a radio group leave the focus on the
// control the user operated, wherever the panel's rules put the window's
// first responder.
TEST_F(DialogInUse, FocusStaysOnTheOperatedControl) {
  struct Case {
    const char* outlet;
    Qt::Key key;
  } cases[] = {
      {"retentionCheckBox", Qt::Key_Space},        {"suspendKeyButton", Qt::Key_Space},
      {"holdOnlyRadioButton", Qt::Key_Down},       {"jobNameButton", Qt::Key_Space},
      {"userNumberRadioButton", Qt::Key_Space},    {"authenticationRadioButton", Qt::Key_Space},
      {"authenticationRadioButton", Qt::Key_Down}, {"retentionCheckBox", Qt::Key_Space},
  };
  Open("JobControl5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outlet);
    QWidget* control = dialog->Panel()->WidgetFor(c.outlet);
    ASSERT_TRUE(control);
    control->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(Focused(), control);
    QTest::keyClick(control, c.key);
    QWidget* now = Focused();
    ASSERT_TRUE(now);
    // An arrow moves the focus to the next button of the group, which it
    // chose.
    if (c.key == Qt::Key_Space) {
      EXPECT_EQ(now, control) << now->metaObject()->className();
    } else {
      EXPECT_EQ(Stop(now), Stop(control));
      EXPECT_TRUE(static_cast<QAbstractButton*>(now)->isChecked());
    }
    // The next Tab goes on from there, not from the start.
    QTest::keyClick(now, Qt::Key_Tab);
    EXPECT_NE(Focused(), dialog->Tabs()->tabBar());
  }
}

// Enter prints from a field, whichever button the panel has; Escape cancels.
TEST_F(DialogInUse, EnterPrintsAndEscapeCancelsFromAField) {
  for (auto [key, result] :
       {std::pair{Qt::Key_Return, QDialog::Accepted}, std::pair{Qt::Key_Enter, QDialog::Accepted},
        std::pair{Qt::Key_Escape, QDialog::Rejected}}) {
    SCOPED_TRACE(key);
    DeviceSimulator device({"--folder", "Scans"});
    Open("JobControl");
    TypeAddress(device.Address());
    QTest::mouseClick(Find<QCheckBox>("retentionCheckBox"), Qt::LeftButton);
    auto* passCode = Find<QLineEdit>("suspendKeyEditText");
    ASSERT_TRUE(passCode->isEnabled());
    passCode->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(passCode, "1234");
    QTest::keyClick(passCode, key);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), result);
    EXPECT_TRUE(device.Requests().empty()) << "Enter asked the device for its folders";
  }
}

// Enter in the printer's address asks the device for its folders, as its
// button does, and sends no job; the focus stays in the field.
TEST_F(DialogInUse, EnterInTheAddressFieldGetsTheFolderNames) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    DeviceSimulator device({"--folder", "Scans"});
    Open("JobControl");
    TypeAddress(device.Address());
    auto* address = Find<QLineEdit>("printersAddressEditText");
    QTest::keyClick(address, key);
    EXPECT_EQ(device.Requests().size(), 1u);
    EXPECT_EQ(Folders(), std::vector<std::string>{"Scans"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Focused(), address);
  }
}

// The control that has the focus when the dialog opens shows it.
TEST_F(DialogInUse, TheFirstControlShowsItHasTheFocusAtOpening) {
  Open("JobControl");
  auto* retention = Find<QCheckBox>("retentionCheckBox");
  ASSERT_TRUE(retention->hasFocus());
  QImage focused = retention->grab().toImage();
  dialog->CancelButton()->setFocus(Qt::OtherFocusReason);
  EXPECT_NE(retention->grab().toImage(), focused);
}

// A lock button shows that it has the focus.
TEST_F(DialogInUse, ALockButtonShowsItsFocus) {
  Open("JobControl5");
  auto* lock = Find<QToolButton>("jobNameButton");
  ASSERT_TRUE(lock->isEnabled());
  dialog->CancelButton()->setFocus(Qt::TabFocusReason);
  QImage without = lock->grab().toImage();
  lock->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(lock->hasFocus());
  EXPECT_NE(lock->grab().toImage(), without);
}

// What each lock button keeps for later jobs, as a screen reader names it
// in English and in Japanese.
struct LockName {
  const char* outlet;
  const char* english;
  const char* japanese;
};
const LockName kLockNames[] = {
    {"suspendKeyButton", "Keep the pass code for later jobs", "暗証番号を次回以降のジョブにも使う"},
    {"folderPasswordButton", "Keep the folder pass code for later jobs",
     "フォルダー暗証番号を次回以降のジョブにも使う"},
    {"folderNameButton", "Keep the folder name for later jobs",
     "フォルダー名を次回以降のジョブにも使う"},
    {"loginNameButton", "Keep the login name for later jobs",
     "ログイン名を次回以降のジョブにも使う"},
    {"passwordButton", "Keep the password for later jobs", "パスワードを次回以降のジョブにも使う"},
    {"userNumberButton", "Keep the user number for later jobs",
     "ユーザー番号を次回以降のジョブにも使う"},
    {"accountNumberButton", "Keep the account number for later jobs",
     "アカウント番号を次回以降のジョブにも使う"},
    {"userNameButton", "Keep the user name for later jobs", "ユーザー名を次回以降のジョブにも使う"},
    {"jobNameButton", "Keep the job name for later jobs", "ジョブ名を次回以降のジョブにも使う"},
};

// Every control that can take the focus has a name in the accessibility
// tree, on every layout and in both languages; each lock button's name says
// what it keeps, and is also its tooltip; the user-number field is named by
// its radio button.
TEST_F(DialogInUse, EveryFocusableControlHasAnAccessibleName) {
  struct Language {
    const char* lang;
    bool japanese;
    const char* userNumber;
    const char* storedTo;
    const char* printer;
  } languages[] = {
      {"en_US.UTF-8", false, "User Number", "Stored to", "Printer"},
      {"ja_JP.UTF-8", true, "ユーザー番号", "保存先", "プリンター"},
  };
  std::set<std::string> locksNamed;
  for (const Language& language : languages) {
    testsupport::ScopedLanguage chosen(language.lang);
    for (const char* layout : kLayouts) {
      SCOPED_TRACE(std::string(language.lang) + " " + layout);
      Open(layout);
      int focusable = 0;
      std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (!node) return;
        // The dialog's own controls, not the list of a menu's pop-up, which
        // is a window of its own.
        auto* widget = qobject_cast<QWidget*>(node->object());
        bool rests = widget && widget->window() == dialog.get();
        if (rests && node->state().focusable) {
          ++focusable;
          EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty())
              << node->object()->metaObject()->className() << " " << node->role();
        }
        for (int i = 0; i < node->childCount(); ++i)
          walk(node->child(i));
      };
      walk(QAccessible::queryAccessibleInterface(dialog.get()));
      EXPECT_GT(focusable, 20);

      for (const LockName& name : kLockNames) {
        auto* lock = qobject_cast<QToolButton*>(dialog->Panel()->WidgetFor(name.outlet));
        if (!lock) continue;
        const char* expected = language.japanese ? name.japanese : name.english;
        QAccessibleInterface* lockNode = QAccessible::queryAccessibleInterface(lock);
        EXPECT_EQ(lockNode->text(QAccessible::Name).toStdString(), expected) << name.outlet;
        EXPECT_EQ(lock->toolTip().toStdString(), expected) << name.outlet;
        locksNamed.insert(name.outlet);
      }
      QAccessibleInterface* field =
          QAccessible::queryAccessibleInterface(Find<QLineEdit>("userNumberEditText"));
      EXPECT_EQ(field->text(QAccessible::Name).toStdString(), language.userNumber);
      // A menu is named by its label, and holds its item as its value.
      const std::pair<QComboBox*, const char*> menus[] = {
          {dialog->Queues(), language.printer},
          {qobject_cast<QComboBox*>(dialog->Panel()->WidgetFor("folderSelectionPopup")),
           language.storedTo}};
      for (auto [menu, name] : menus) {
        if (!menu) continue;  // a layout without the folder menu
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(menu);
        EXPECT_EQ(node->text(QAccessible::Name).toStdString(), name);
        EXPECT_EQ(node->text(QAccessible::Value), menu->currentText());
        EXPECT_EQ(node->role(), QAccessible::ComboBox);
      }
    }
  }
  EXPECT_EQ(locksNamed.size(), std::size(kLockNames)) << "a lock that no layout has";
}

}  // namespace
