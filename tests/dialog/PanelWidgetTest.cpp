// The panel on screen: what the user does through Qt reaches the panel's
// controls, and what the controls do shows in the widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/qt/BusyIndicator.h"
#include "host/qt/PanelWidget.h"
#include "platform/ui/Image.h"
#include "tests/support/TestSupport.h"

namespace {

using pdedialog::PanelWidget;

// Each case calls Open, which builds a fresh panel and widget for one layout. Find looks up the Qt
// widget of an outlet, and Control looks up the model's control. `sent` collects, in order, the
// outlets whose actions ran; Open never clears it, so each test clears it or starts empty.
class PanelOnScreen : public ::testing::Test {
 public:  // the cases' tables reach into it
  // Shows the panel of `layout`. The controls' actions are replaced by a
  // record of who sent them: what counts here is that the user's input
  // reaches the controls, whatever the panel then makes of it.
  void Open(const std::string& layout) {
    // The widget goes first because it was built on the old panel's view; this way it is destroyed
    // before that panel is replaced, and never shows a view whose panel has gone.
    widget.reset();
    panel = testsupport::MakePanel(testsupport::MakeCallback(), layout);
    // Only controls that already have an action get the recorder. A control without one stays
    // without, so input on it adds nothing to `sent`.
    for (platform::Control* control : panel->host().panelViewRef->GetControls()) {
      if (control->HasAction()) {
        // The lambda captures `this`, so every action of this panel lands in the fixture's `sent`
        // until the next Open replaces the panel.
        control->SetAction(
            [this](platform::Control* sender) { sent.push_back(sender->GetOutlet()); });
      }
    }
    // The widget is built after the actions are swapped, then shown. Waiting until it is exposed
    // lets the mouse and key events of the cases reach a window that is on screen.
    widget = std::make_unique<PanelWidget>(panel->host().panelViewRef);
    widget->show();
    // ASSERT inside a void helper returns only from Open. The calling test goes on, so a window
    // that never appears shows as this failure followed by the test's own.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
  }

  template <typename T>
  T* Find(const std::string& outlet) const {
    // qobject_cast gives null when the outlet has no widget or its widget is of another class. The
    // EXPECT names the outlet, but the null still goes back to the caller.
    auto* found = qobject_cast<T*>(widget->WidgetFor(outlet));
    EXPECT_TRUE(found) << outlet;
    return found;
  }

  platform::Control* Control(const std::string& outlet) const {
    // The control is found by its outlet's name in the panel view, not through outlets(), so a
    // table can name controls by string.
    return panel->host().panelViewRef->FindControl(outlet);
  }

  testsupport::ScopedServices services;
  std::shared_ptr<OrvanePrintPdeKv900JC> panel;
  std::unique_ptr<PanelWidget> widget;
  std::vector<std::string> sent;
};

// The picture an icon shows, comparable with another.
QImage Picture(const QIcon& icon) {
  // Both icons are drawn at one size and converted to one pixel format, so two QImages compare
  // equal only when their pixels do, whatever format each icon came in.
  return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage PlatformIcon(const char* type) {
  // The padlock pictures in the source tree's platform/icons folder, named by the type passed
  // ("lock", "ulck"), are drawn the same way as Picture so they compare with a widget's icon.
  return Picture(QIcon(QString::fromStdString(std::string(ORVANE_TEST_SOURCE_DIR) +
                                              "/platform/icons/" + type + ".png")));
}

std::string SpaceImagePath() {
  // The path of the test bundle's space.png resource, used both to set a control's image and to
  // build the picture it is expected to show.
  return *testsupport::TestBundle()->pathForResource("space", "png");
}

// Each case opens a fresh panel, lets `prepare` change the model, performs the user's input
// through QTest, and then checks the model's state. It also checks that only the expected outlet
// sent its action, and only once, or that nothing was sent.
TEST_F(PanelOnScreen, TheUsersClicksAndChoicesReachTheControls) {
  struct Case {
    const char* name;
    const char* layout;
    // Runs after Open and before `operate`, on the new panel.
    std::function<void(PanelOnScreen&)> prepare;
    std::function<void(PanelOnScreen&)> operate;
    // Whose action runs, or none; and the state the model then holds.
    const char* sender;
    std::function<int(OrvanePrintPdeKv900JC&)> state;
    int expected;
  };
  // Check boxes and radio buttons answer clicks on their mark and title.
  auto click = [](const char* outlet) {
    // Clicks 8 pixels in from the left edge at half the height, on the mark itself rather than in
    // the middle of the widget's frame.
    return [outlet](PanelOnScreen& t) {
      QWidget* target = t.widget->WidgetFor(outlet);
      QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() / 2));
    };
  };
  // A `prepare` step for the cases whose panel needs no change.
  auto nothing = [](PanelOnScreen&) {};
  // In "unlocking" the lock starts at 1 and the click takes it to 0. The radio cases name the
  // matrix, not the cell, as sender, and report its row: the third cell is row 2. The disabled
  // cases expect the old state and no sender.
  const Case cases[] = {
      {"check box", "JobControl5", nothing, click("retentionCheckBox"), "retentionCheckBox",
       [](auto& p) { return p.outlets().retentionCheckBox->GetState(); }, 1},
      {"disabled check box", "JobControl5",
       [](PanelOnScreen& t) { t.panel->outlets().retentionCheckBox->SetEnabled(false); },
       click("retentionCheckBox"), nullptr,
       [](auto& p) { return p.outlets().retentionCheckBox->GetState(); }, 0},
      {"lock button", "JobControl5", nothing, click("suspendKeyButton"), "suspendKeyButton",
       [](auto& p) { return p.outlets().suspendKeyButton->GetState(); }, 1},
      {"unlocking", "JobControl5",
       [](PanelOnScreen& t) { t.panel->outlets().jobNameButton->SetState(1); },
       click("jobNameButton"), "jobNameButton",
       [](auto& p) { return p.outlets().jobNameButton->GetState(); }, 0},
      {"radio cell", "JobControl5", nothing, click("samplePrintRadioButton"), "suspendMatrix",
       [](auto& p) { return p.outlets().suspendMatrix->GetSelectedRow(); }, 2},
      {"radio cell of the filing group", "JobControl5", nothing, click("customFolderRadioButton"),
       "folderSelectionMatrix",
       [](auto& p) { return p.outlets().folderSelectionMatrix->GetSelectedRow(); }, 2},
      {"disabled radio group", "JobControl5",
       [](PanelOnScreen& t) { t.panel->outlets().suspendMatrix->SetEnabled(false); },
       click("samplePrintRadioButton"), nullptr,
       [](auto& p) { return p.outlets().suspendMatrix->GetSelectedRow(); }, 0},
      {"push button", "JobControl3", nothing, click("getFolderNameButton"), "getFolderNameButton",
       [](auto&) { return 0; }, 0},
      {"pop-up item past the separator", "JobControl3",
       [](PanelOnScreen& t) {
         // With the separator and "Projects" added, the pop-up holds four items and the separator
         // sits at 2. The case expects Down to land on index 3, so the separator is never a stop
         // for the keyboard.
         platform::Menu& menu = t.panel->outlets().folderSelectionPopup->GetMenu();
         menu.AddItem(platform::MenuItem::SeparatorItem());
         menu.AddItem(std::make_unique<platform::MenuItem>("Projects"));
       },
       [](PanelOnScreen& t) {
         QTest::keyClick(t.widget->WidgetFor("folderSelectionPopup"), Qt::Key_Down);
       },
       "folderSelectionPopup",
       [](auto& p) { return p.outlets().folderSelectionPopup->GetIndexOfSelectedItem(); }, 3},
      {"tab", "JobControl3", nothing,
       [](PanelOnScreen& t) {
         // The tab bar is a child of the tab widget. It is clicked at the centre of the third
         // tab's rectangle, so the model's tabView reports index 2 and sends.
         auto* bar = t.widget->WidgetFor("tabView")->findChild<QTabBar*>();
         QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
       },
       "tabView", [](auto& p) { return p.outlets().tabView->GetIndexOfSelectedItem(); }, 2},
  };
  // Open replaces the panel and the widget for each case, so nothing an earlier case changed
  // reaches the next one. `sent` is cleared by hand because Open leaves it as it is.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    Open(c.layout);
    c.prepare(*this);
    c.operate(*this);
    EXPECT_EQ(c.state(*panel), c.expected);
    // The whole vector is compared, so an action that ran twice shows as two entries and fails
    // just as a missing one does.
    EXPECT_EQ(sent, c.sender ? std::vector<std::string>{c.sender} : std::vector<std::string>{});
  }
}

TEST_F(PanelOnScreen, TypingReachesTheFieldAndEndingItSendsTheAction) {
  Open("JobControl5");
  auto* edit = Find<QLineEdit>("userNameEditText");
  // The field's string is held by reference across the typing, so the checks below read it after
  // each edit as it stands then.
  const auto& text = panel->outlets().userNameEditText->GetStringValue();

  QTest::keyClicks(edit, "Zo");
  // A key with no Qt key code but with text carries the ë, so a character beyond ASCII reaches the
  // field. It is expected as the UTF-8 of the narrow literal.
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(u'\u00EB'), Qt::NoModifier);
  EXPECT_EQ(text, "Zo\u00EB");
  // Typing alone sends nothing. Only Return ends the edit and sends, once.
  EXPECT_TRUE(sent.empty());
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(sent, std::vector<std::string>{"userNameEditText"});

  // selectAll and then "Al" replaces the whole text, and Backspace takes off the "l". That leaves
  // "A" in both the model and the widget.
  edit->selectAll();
  QTest::keyClicks(edit, "Al");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(text, "A");
  EXPECT_EQ(edit->text().toStdString(), "A");
}

// What a secure field shows and lets out, with a plain field beside them to
// show that the same checks see a text that is shown.
TEST_F(PanelOnScreen, SecretsShowOnlyBulletsAndNeverReachTheClipboard) {
  // Each outlet is opened to the user, typed into, copied from and drawn twice. `secure` says
  // which way each check must go, and the plain field shows the checks can fail.
  struct Case {
    const char* outlet;
    bool secure;
  } cases[] = {
      {"passwordEditText", true},
      {"suspendKeyEditText", true},
      {"folderPasswordEditText", true},
      {"loginNameEditText", false},
  };
  Open("JobControl");
  // Four bullets, U+2022: what a secure field holding four characters is expected to display.
  const QString bullets = QString(4, QChar(0x2022));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outlet);
    // The outlets in the table are all text fields of the JobControl layout, and the cast takes
    // that as given. Find still reports a missing Qt widget.
    auto* field = static_cast<platform::TextField*>(Control(c.outlet));
    auto* edit = Find<QLineEdit>(c.outlet);
    ASSERT_TRUE(field && edit);
    // Whatever the panel's rules make of the field now, it is open to the user.
    field->SetHidden(false);
    field->SetEditable(true);
    field->SetSelectable(true);
    // Emptied so that the four typed digits are the field's whole text.
    field->SetStringValue(std::string());

    // Typed in, the digits reach the field but are not shown.
    edit->setFocus();
    // The focus is set first, as a user's click would set it, and then the keys go in.
    QTest::keyClicks(edit, "4321");
    EXPECT_EQ(field->GetStringValue(), "4321");
    EXPECT_EQ(edit->displayText() == bullets, c.secure) << edit->displayText().toStdString();
    EXPECT_EQ(edit->displayText().contains("4321"), !c.secure);

    // The clipboard is given a known text first. After Ctrl+C, a secure field leaves that text in
    // place, while the plain field puts "4321" there.
    QGuiApplication::clipboard()->setText("on the clipboard before");
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.secure ? "on the clipboard before" : "4321");

    // The pictures of two secrets of one length cannot be told apart.
    edit->deselect();
    edit->clearFocus();
    // Focus and selection are taken off first, so neither the cursor nor the highlight differs
    // between the two grabs. "4321" and "9999" have one length, so a secure field's two pictures
    // are equal and a plain field's differ.
    QImage first = edit->grab().toImage();
    field->SetStringValue("9999");
    // SetStringValue on the model reaches the widget at once, before the second grab.
    EXPECT_EQ(edit->text(), "9999");
    QImage second = edit->grab().toImage();
    EXPECT_EQ(first == second, c.secure);
  }
}

// Digits only, five at most, like the panel's pass-code fields; it notes the
// selections of every edit it is asked about.
class DigitsOnly : public platform::Formatter {
 public:
  // The proposed and original selections passed to one call of isPartialStringValid.
  struct Edit {
    platform::Range proposed;
    platform::Range original;
  };
  explicit DigitsOnly(std::vector<Edit>* seen) : seen_(seen) {}

  // The object value is the text itself in both directions, so only the partial check restricts
  // what goes in.
  std::string stringForObjectValue(const std::string& object) const override { return object; }
  bool getObjectValue(std::string* object, const std::string& text, std::string*) const override {
    *object = text;
    return true;
  }
  // Each call is recorded before it is decided, whether the edit is taken or refused. Up to five
  // characters, all ASCII digits, pass. An empty text passes too: its size is 0 and all_of over
  // nothing is true.
  bool isPartialStringValid(std::u16string* partial, platform::Range* proposedSelection,
                            const std::u16string&, platform::Range originalSelection,
                            std::string*) const override {
    seen_->push_back({*proposedSelection, originalSelection});
    return partial->size() <= 5 && std::all_of(partial->begin(), partial->end(),
                                               [](char16_t c) { return c >= u'0' && c <= u'9'; });
  }

 private:
  std::vector<Edit>* seen_;
};

bool operator==(platform::Range a, platform::Range b) {
  // Two ranges are equal when both location and length are, so the steps' expected ranges can be
  // checked with EXPECT_TRUE.
  return a.location == b.location && a.length == b.length;
}

TEST_F(PanelOnScreen, AKeystrokeTheFilterRefusesLeavesTheFieldAsItWas) {
  Open("JobControl5");
  std::vector<DigitsOnly::Edit> seen;
  // The formatter writes into `seen`, a local that lasts for every keystroke of this test.
  panel->outlets().suspendKeyEditText->SetFormatter(std::make_unique<DigitsOnly>(&seen));
  auto* edit = Find<QLineEdit>("suspendKeyEditText");

  struct Step {
    const char* name;
    std::function<void(QLineEdit*)> act;
    const char* text;           // in the field and in its widget afterwards
    platform::Range selection;  // the widget's afterwards
    // The selections of the last edit the filter saw: after it, and before.
    platform::Range proposed;
    platform::Range original;
  };
  // With `from` at 0 or more, the selection is set first; a length of 0 puts the cursor at `from`.
  // The keys are typed after that.
  auto type = [](const char* keys, int from = -1, int length = 0) {
    return [=](QLineEdit* e) {
      if (from >= 0) e->setSelection(from, length);
      QTest::keyClicks(e, keys);
    };
  };
  // Traces: after "12", typing "a" proposes {3,0} from {2,0}; the filter refuses it, so the text
  // stays "12" with the cursor at 2. "past the length" types 34567 at 2 into "92". "92345" is
  // taken, then "6" proposes {6,0} from {5,0} and is refused, as "7" is next.
  const Step steps[] = {
      {"digits", type("12"), "12", {2, 0}, {2, 0}, {1, 0}},
      {"a letter", type("a"), "12", {2, 0}, {3, 0}, {2, 0}},
      {"a digit inside", type("5", 1), "152", {2, 0}, {2, 0}, {1, 0}},
      {"a letter inside", type("x", 1), "152", {1, 0}, {2, 0}, {1, 0}},
      {"over a selection", type("9", 0, 2), "92", {1, 0}, {1, 0}, {0, 2}},
      {"a letter over a selection", type("z", 0, 1), "92", {0, 1}, {1, 0}, {0, 1}},
      {"past the length", type("34567", 2), "92345", {5, 0}, {6, 0}, {5, 0}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act(edit);
    EXPECT_EQ(panel->outlets().suspendKeyEditText->GetStringValue(), step.text);
    EXPECT_EQ(edit->text().toStdString(), step.text);
    // A selection is given from its start. With none, the cursor position is the location and the
    // length is 0.
    platform::Range selection{
        edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition(),
        edit->selectionLength()};
    EXPECT_TRUE(selection == step.selection) << selection.location << "+" << selection.length;
    // ASSERT ends the loop when no edit reached the filter, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back().proposed == step.proposed)
        << seen.back().proposed.location << "+" << seen.back().proposed.length;
    EXPECT_TRUE(seen.back().original == step.original)
        << seen.back().original.location << "+" << seen.back().original.length;
  }
}

// Each case opens JobControl5 anew, changes only the model, and then checks what the Qt widgets
// show. A check may change the model again and look again.
TEST_F(PanelOnScreen, WidgetsFollowTheControlsAsTheyChange) {
  struct Case {
    const char* name;
    std::function<void(OrvanePrintPdeKv900JC&)> change;
    std::function<void(PanelOnScreen&)> check;
  };
  // The palette's disabled colours are the expected grey: Text for a field, WindowText for a
  // label.
  const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
  const QColor greyLabel = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
  const Case cases[] = {
      {"check box on and disabled",
       [](auto& p) {
         p.outlets().retentionCheckBox->SetState(1);
         p.outlets().retentionCheckBox->SetEnabled(false);
       },
       [](PanelOnScreen& t) {
         auto* box = t.Find<QCheckBox>("retentionCheckBox");
         EXPECT_TRUE(box->isChecked());
         EXPECT_FALSE(box->isEnabled());
       }},
      {"lock without images shows the platform's padlocks",
       [](auto& p) { p.outlets().suspendKeyButton->SetState(1); },
       [](PanelOnScreen& t) {
         auto* lock = t.Find<QToolButton>("suspendKeyButton");
         EXPECT_TRUE(lock->isChecked());
         // With no image set, the lock shows the platform's pictures by state: "lock" while on and
         // "ulck" once the state goes back to 0.
         EXPECT_EQ(Picture(lock->icon()), PlatformIcon("lock"));
         t.panel->outlets().suspendKeyButton->SetState(0);
         EXPECT_EQ(Picture(lock->icon()), PlatformIcon("ulck"));
       }},
      {"lock shows its image, and its alternate image while on",
       [](auto& p) {
         // The off image is the space picture, and the alternate is the platform's "ulck". The
         // check finds the space picture at state 0 and the alternate once the state is 1.
         p.outlets().jobNameButton->SetImage(platform::Image::FromFile(SpaceImagePath()));
         p.outlets().jobNameButton->SetAlternateImage(
             platform::Image::ForFileType(platform::FourCharCode("ulck")));
       },
       [](PanelOnScreen& t) {
         auto* lock = t.Find<QToolButton>("jobNameButton");
         EXPECT_EQ(Picture(lock->icon()), Picture(QIcon(QString::fromStdString(SpaceImagePath()))));
         t.panel->outlets().jobNameButton->SetState(1);
         EXPECT_EQ(Picture(lock->icon()), PlatformIcon("ulck"));
       }},
      {"radio group row and enabling",
       [](auto& p) {
         // Row 1 is userNumberRadioButton: its button is checked and the other cleared. Disabling
         // the matrix disables the group's widget.
         p.outlets().authenticationMatrix->SelectCellAtRow(1);
         p.outlets().authenticationMatrix->SetEnabled(false);
       },
       [](PanelOnScreen& t) {
         EXPECT_TRUE(t.Find<QRadioButton>("userNumberRadioButton")->isChecked());
         EXPECT_FALSE(t.Find<QRadioButton>("authenticationRadioButton")->isChecked());
         EXPECT_FALSE(t.Find<QWidget>("authenticationMatrix")->isEnabled());
       }},
      {"radio cell title", [](auto& p) { p.outlets().holdOnlyRadioButton->SetTitle("Hold Only"); },
       [](PanelOnScreen& t) {
         EXPECT_EQ(t.Find<QRadioButton>("holdOnlyRadioButton")->text(), "Hold Only");
       }},
      {"field text, greyed",
       [](auto& p) {
         p.outlets().accountNumberEditText->SetStringValue("42");
         p.outlets().accountNumberEditText->SetEditable(false);
         p.outlets().accountNumberEditText->SetSelectable(false);
         p.outlets().accountNumberEditText->SetTextColor(platform::TextColor::kGrey);
       },
       [grey](PanelOnScreen& t) {
         // Not editable and not selectable gives a read-only field that takes no focus, with grey
         // text. Setting both back and the text black gives focus and editing back, and the grey
         // goes.
         auto* edit = t.Find<QLineEdit>("accountNumberEditText");
         EXPECT_EQ(edit->text(), "42");
         EXPECT_TRUE(edit->isReadOnly());
         EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);
         EXPECT_EQ(edit->palette().color(QPalette::Text), grey);
         t.panel->outlets().accountNumberEditText->SetEditable(true);
         t.panel->outlets().accountNumberEditText->SetSelectable(true);
         t.panel->outlets().accountNumberEditText->SetTextColor(platform::TextColor::kBlack);
         EXPECT_FALSE(edit->isReadOnly());
         EXPECT_NE(edit->focusPolicy(), Qt::NoFocus);
         EXPECT_NE(edit->palette().color(QPalette::Text), grey);
       }},
      {"label greyed and retitled",
       [](auto& p) {
         p.outlets().passwordStaticText->SetTextColor(platform::TextColor::kGrey);
         p.outlets().passwordStaticText->SetStringValue("Password:");
       },
       [greyLabel](PanelOnScreen& t) {
         auto* label = t.Find<QLabel>("passwordStaticText");
         EXPECT_EQ(label->text(), "Password:");
         EXPECT_EQ(label->palette().color(QPalette::WindowText), greyLabel);
       }},
      {"box title", [](auto& p) { p.outlets().jobIDBox->SetTitle("Job ID"); },
       [](PanelOnScreen& t) { EXPECT_EQ(t.Find<QGroupBox>("jobIDBox")->title(), "Job ID"); }},
      {"hidden control", [](auto& p) { p.outlets().folderNameButton->SetHidden(true); },
       [](PanelOnScreen& t) { EXPECT_TRUE(t.Find<QToolButton>("folderNameButton")->isHidden()); }},
  };
  // A fresh panel for each case, so a control changed by one case starts as the layout made it in
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("JobControl5");
    c.change(*panel);
    c.check(*this);
  }
}

TEST_F(PanelOnScreen, TheMenuTabsAndIndicatorFollowTheirControls) {
  Open("JobControl3");
  // A separator and an item with an image are added after the widget exists, and index 3 is
  // selected. The combo follows with four items, the separator marked by Qt's "separator"
  // accessible description.
  platform::Menu& menu = panel->outlets().folderSelectionPopup->GetMenu();
  menu.AddItem(platform::MenuItem::SeparatorItem());
  auto folder = std::make_unique<platform::MenuItem>("Projects");
  folder->SetImage(platform::Image::FromFile(SpaceImagePath()));
  menu.AddItem(std::move(folder));
  panel->outlets().folderSelectionPopup->SelectItemAtIndex(3);

  auto* combo = Find<QComboBox>("folderSelectionPopup");
  ASSERT_EQ(combo->count(), 4);
  EXPECT_EQ(combo->itemData(2, Qt::AccessibleDescriptionRole).toString(), "separator");
  EXPECT_EQ(combo->itemText(3), "Projects");
  EXPECT_EQ(Picture(combo->itemIcon(3)), Picture(QIcon(QString::fromStdString(SpaceImagePath()))));
  EXPECT_EQ(combo->currentIndex(), 3);
  // Retitling an item already in the menu reaches the combo's text for that index.
  menu.GetItemAtIndex(0)->SetTitle("Quick File");
  EXPECT_EQ(combo->itemText(0), "Quick File");

  auto* tabs = Find<QTabWidget>("tabView");
  panel->outlets().tabView->SetLabelAtIndex(1, "User Authentication");
  // Selecting tab 2 shows the user name field and hides the retention check box, which sits on
  // another page.
  panel->outlets().tabView->SelectTabViewItemAtIndex(2);
  EXPECT_EQ(tabs->tabText(1), "User Authentication");
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_TRUE(Find<QLineEdit>("userNameEditText")->isVisible());
  EXPECT_FALSE(Find<QCheckBox>("retentionCheckBox")->isVisible());

  // The indicator is a busy indicator that turns while the events do, and
  // says what it waits for.
  panel->outlets().tabView->SelectTabViewItemAtIndex(0);
  // dynamic_cast gives null if the chasing arrow is shown by some other widget, and the ASSERT
  // stops there.
  auto* busy = dynamic_cast<pdedialog::BusyIndicator*>(widget->WidgetFor("chasingArrow"));
  ASSERT_TRUE(busy);
  // A maximum of 0, and an accessible name saying what it waits for.
  EXPECT_EQ(busy->maximum(), 0);
  EXPECT_EQ(busy->accessibleName(), "Getting folder names");
  panel->outlets().chasingArrow->SetHidden(false);
  panel->outlets().chasingArrow->StartAnimation();
  EXPECT_TRUE(busy->IsRunning());
  QImage first = busy->grab().toImage();
  int phase = busy->Phase();
  // Waits three animation steps while events run. Both the phase and the drawn picture must have
  // moved, so the indicator turns only while the event loop does.
  QTest::qWait(3 * pdedialog::BusyIndicator::kStepMilliseconds);
  EXPECT_NE(busy->Phase(), phase);
  EXPECT_NE(busy->grab().toImage(), first);
  panel->outlets().chasingArrow->StopAnimation();
  panel->outlets().chasingArrow->SetHidden(true);
  EXPECT_FALSE(busy->IsRunning());
  EXPECT_TRUE(busy->isHidden());
  // None of the changes made here through the model runs a control's action.
  EXPECT_TRUE(sent.empty());
}

TEST_F(PanelOnScreen, WidgetsSitAtTheirControlsFramesOnEveryPage) {
  // For each layout and each tab page, every control on that page, or on no page, must have its
  // widget exactly at its model frame.
  for (const char* layout : {"JobControl3", "JobControl5"}) {
    SCOPED_TRACE(layout);
    Open(layout);
    // A layout with no tab view counts as one page, checked once.
    int pages = panel->outlets().tabView ? panel->outlets().tabView->GetNumberOfTabViewItems() : 1;
    for (int page = 0; page < pages; ++page) {
      if (panel->outlets().tabView) panel->outlets().tabView->SelectTabViewItemAtIndex(page);
      // Lets the page switch's events be handled before any widget's position is read.
      QCoreApplication::processEvents();
      for (platform::Control* control : panel->host().panelViewRef->GetControls()) {
        if (control->GetTabPage() >= 0 && control->GetTabPage() != page) continue;
        // A cell is placed by its group's widget and has no frame of its own to compare.
        if (control->GetKind() == platform::ControlKind::kCell) continue;  // placed by its group
        QWidget* shown = widget->WidgetFor(control);
        ASSERT_TRUE(shown) << control->GetOutlet();
        platform::Rect frame = control->GetFrame();
        // mapTo gives the widget's top-left corner in the panel widget's coordinates, so widgets
        // inside group boxes or tab pages compare with the model's frame too.
        EXPECT_EQ(QRect(shown->mapTo(widget.get(), QPoint()), shown->size()),
                  QRect(frame.x, frame.y, frame.width, frame.height))
            << control->GetOutlet();
      }
    }
  }
}

TEST_F(PanelOnScreen, KeyboardFocusFollowsTheWindowsFirstResponder) {
  Open("JobControl5");
  widget->activateWindow();
  // The window must be active for hasFocus to report the keyboard focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get()));
  platform::Window& window = panel->host().panelViewRef->GetWindow();
  auto* userName = Find<QLineEdit>("userNameEditText");
  auto* jobName = Find<QLineEdit>("jobNameEditText");

  // Model to Qt: making the field the first responder gives its QLineEdit the focus.
  window.MakeFirstResponder(panel->outlets().userNameEditText);
  EXPECT_TRUE(userName->hasFocus());
  // The window itself as the responder leaves the keyboard in the panel,
  // where it was, and on the next control once that one cannot hold it.
  window.MakeFirstResponder(nullptr);
  EXPECT_TRUE(userName->hasFocus());
  window.MakeFirstResponder(panel->outlets().userNameEditText);
  // Disabled while it holds the focus, the field can no longer keep it. With the window as
  // responder, the focus moves on to another widget rather than to none.
  panel->outlets().userNameEditText->SetEnabled(false);
  window.MakeFirstResponder(nullptr);
  EXPECT_FALSE(userName->hasFocus());
  EXPECT_NE(QApplication::focusWidget(), nullptr);
  panel->outlets().userNameEditText->SetEnabled(true);

  // Clicking into a field gives it the focus in the model too.
  QTest::mouseClick(jobName, Qt::LeftButton);
  EXPECT_EQ(window.GetFirstResponder(), panel->outlets().jobNameEditText);
  EXPECT_TRUE(jobName->hasFocus());

  // Clicking a check box leaves the focus where the typing is.
  QTest::mouseClick(Find<QCheckBox>("retentionCheckBox"), Qt::LeftButton);
  EXPECT_TRUE(jobName->hasFocus());
  EXPECT_EQ(window.GetFirstResponder(), panel->outlets().jobNameEditText);
}

}  // namespace
