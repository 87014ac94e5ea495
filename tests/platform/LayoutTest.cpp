/*
 * Reads XML layouts into views of controls and connects each control, each action and the root
 * view to a NibOwner. LoadLayout does this in one step; CompileLayout reads the XML once, and
 * BuildLayout then makes a fresh view from that reading for each owner. RecordingOwner refuses any
 * outlet or action whose name starts with "unknown" and any view name but panelView, and it
 * records everything else. The tests cover control attributes, the fields marked secure, the error
 * text for each refusal, independent builds from one reading, and how frames are parsed.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/bundle/Layout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"

namespace {

// An owner that knows a fixed set of outlets and actions, and records what
// the loader connected.
class RecordingOwner : public platform::NibOwner {
 public:
  bool ConnectOutlet(const std::string& name, platform::Control* control) override {
    // rfind with a start position of 0 is a prefix test; returning false makes the loader refuse
    // the layout with "no outlet named".
    if (name.rfind("unknown", 0) == 0) return false;
    outlets[name] = control;
    return true;
  }
  bool ConnectView(const std::string& name, platform::ViewRef view) override {
    // The layout names no panelView element, so the loader must hand over its root view under this
    // name; the check on owner.view after the build relies on that.
    if (name != "panelView") return false;
    this->view = view;
    return true;
  }
  platform::Control::Action ResolveAction(const std::string& name) override {
    // An empty Action means the name is unknown, and the loader then refuses with "no action
    // named".
    if (name.rfind("unknown", 0) == 0) return {};
    // The closure records the action in this owner's performed list, so a test can tell which
    // build's owner received a sent action.
    return [this, name](platform::Control*) { performed.push_back(name); };
  }

  // Keyed by outlet name; the loader refuses a duplicate outlet, so no entry is overwritten by a
  // layout that builds.
  std::map<std::string, platform::Control*> outlets;
  platform::ViewRef view;
  std::vector<std::string> performed;
};

// Eleven outlets in all: tabs, check, group, a, b, c, code, caption, menu, padlock and spinner.
// The radio group's row="2" selects the third cell, c, and the popup's index="1" selects "Two".
const char kLayout[] = R"(<layout width="300" height="200">
  <tabview outlet="tabs" frame="0 0 300 200">
    <tab label="First">
      <checkbox outlet="check" action="checked:" title="Keep" state="1" frame="10 20 100 18"/>
      <radiogroup outlet="group" action="grouped:" row="2">
        <cell outlet="a" title="A"/><cell outlet="b" title="B"/><cell outlet="c" title="C"/>
      </radiogroup>
    </tab>
    <tab label="Second">
      <field outlet="code" tag="7" text="12"/>
      <label outlet="caption" text="Code:"/>
      <popup outlet="menu" index="1"><item title="One"/><item title="Two"/></popup>
      <lock outlet="padlock" enabled="0"/>
      <progress outlet="spinner" hidden="1"/>
    </tab>
  </tabview>
</layout>)";

TEST(Layout, BuildsAndConnectsEveryControl) {
  RecordingOwner owner;
  std::string error;
  platform::ViewRef view = platform::LoadLayout(kLayout, &owner, &error);
  ASSERT_TRUE(view) << error;
  EXPECT_EQ(owner.view, view);
  // 11 is the count traced through kLayout: one tab view, one checkbox, one radio group with its
  // three cells, and five controls on the second tab.
  EXPECT_EQ(owner.outlets.size(), 11u);

  auto* check = dynamic_cast<platform::Button*>(owner.outlets.at("check"));
  ASSERT_TRUE(check);
  EXPECT_EQ(check->GetState(), 1);
  // Tab pages count from zero, so a control on the first tab reports page 0.
  EXPECT_EQ(check->GetTabPage(), 0);
  // The frame "10 20 100 18" gives x, y, width and height, so y is 20.
  EXPECT_EQ(check->GetFrame().y, 20);
  check->SendAction();
  EXPECT_EQ(owner.performed, std::vector<std::string>{"checked:"});

  auto* group = dynamic_cast<platform::Matrix*>(owner.outlets.at("group"));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetSelectedRow(), 2);
  EXPECT_EQ(owner.outlets.at("c"), group->GetCellAtRow(2));

  auto* code = dynamic_cast<platform::TextField*>(owner.outlets.at("code"));
  auto* caption = dynamic_cast<platform::TextField*>(owner.outlets.at("caption"));
  ASSERT_TRUE(code && caption);
  // A field is both editable and selectable, while a label (caption) is not editable.
  EXPECT_TRUE(code->IsEditable() && code->IsSelectable());
  EXPECT_EQ(code->GetTag(), 7);
  EXPECT_FALSE(caption->IsEditable());
  EXPECT_EQ(caption->GetTabPage(), 1);
  // Each control belongs to the window of the view that LoadLayout returned.
  EXPECT_EQ(code->GetWindow(), &view->GetWindow());

  auto* menu = dynamic_cast<platform::PopUpButton*>(owner.outlets.at("menu"));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->GetTitleOfSelectedItem(), "Two");
  EXPECT_FALSE(owner.outlets.at("padlock")->IsEnabled());
  EXPECT_TRUE(owner.outlets.at("spinner")->IsHidden());
  auto* tabs = dynamic_cast<platform::TabView*>(owner.outlets.at("tabs"));
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->GetLabelAtIndex(1), "Second");
  // The tab view starts on its first tab, whatever tab label it holds at index 1.
  EXPECT_EQ(tabs->GetIndexOfSelectedItem(), 0);
}

// Only a <field> with secure="1" becomes secure; secure="1" on a <label> is ignored, and
// secure="0" or no attribute means plain.
TEST(Layout, MakesSecureOnlyTheFieldsItMarks) {
  RecordingOwner owner;
  std::string error;
  ASSERT_TRUE(platform::LoadLayout(R"(<layout width="300" height="200">
      <field outlet="pin" tag="1" secure="1"/>
      <field outlet="name" tag="2"/>
      <field outlet="plain" tag="3" secure="0"/>
      <label outlet="caption" text="PIN:" secure="1"/>
    </layout>)",
                                   &owner, &error))
      << error;
  std::map<std::string, bool> secure;
  for (const auto& [outlet, control] : owner.outlets)
    secure[outlet] = static_cast<platform::TextField*>(control)->IsSecure();
  // A label shows a caption, never a secret.
  EXPECT_EQ(secure, (std::map<std::string, bool>{
                        {"pin", true}, {"name", false}, {"plain", false}, {"caption", false}}));
}

// Each case pairs a layout the loader must refuse with a substring its error text must contain. A
// field needs a non-zero tag, and a label must not have one.
TEST(Layout, RefusesWhatItCannotConnect) {
  struct Case {
    const char* xml;
    const char* message;
  } cases[] = {
      {"<layout><field outlet='f'/></layout>", "no non-zero tag"},
      {"<layout><label outlet='l' tag='3'/></layout>", "non-zero tag"},
      {"<layout><checkbox outlet='unknownBox'/></layout>", "no outlet named unknownBox"},
      {"<layout><checkbox outlet='x' action='unknownProc:'/></layout>", "no action named"},
      {"<layout><checkbox outlet='x'/><lock outlet='x'/></layout>", "appears twice"},
      {"<layout><slider outlet='x'/></layout>", "unknown element <slider>"},
      {"<panel/>", "not <layout>"},
      {"<layout><checkbox", "not XML"},
      {"<layout><tabview><tab><tabview/></tab></tabview></layout>", "tab view inside"},
  };
  for (const Case& c : cases) {
    RecordingOwner owner;
    std::string error;
    // LoadLayout must fail and leave an error; the next line checks that the error holds the
    // expected text.
    EXPECT_FALSE(platform::LoadLayout(c.xml, &owner, &error)) << c.xml;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.xml << " gave: " << error;
    // A layout read once refuses every owner the same way.
    std::string readError;
    // When the reading itself fails, its error must equal LoadLayout's. Otherwise the failure
    // comes from the build, as an unknown outlet must, since only the owner knows its outlets.
    platform::CompiledLayoutRef layout = platform::CompileLayout(c.xml, &readError);
    if (!layout) {
      EXPECT_EQ(readError, error) << c.xml;
      continue;
    }
    // The layout is built twice after a failure, and both builds must give the same error, so a
    // failed build leaves the compiled layout as it was.
    for (int build = 0; build < 2; ++build) {
      RecordingOwner another;
      std::string again;
      EXPECT_FALSE(platform::BuildLayout(*layout, &another, &again)) << c.xml;
      EXPECT_EQ(again, error) << c.xml;
    }
  }
}

// Every view built from one read layout has controls of its own, set as the
// layout says whatever was done to the views before it.
TEST(Layout, BuildsIndependentViewsFromOneReading) {
  // The first build's controls are changed after building; the second build must still show the
  // values the layout gives.
  std::string error;
  platform::CompiledLayoutRef layout = platform::CompileLayout(kLayout, &error);
  ASSERT_TRUE(layout) << error;
  RecordingOwner first;
  ASSERT_TRUE(platform::BuildLayout(*layout, &first, &error)) << error;
  auto* check = dynamic_cast<platform::Button*>(first.outlets.at("check"));
  auto* code = dynamic_cast<platform::TextField*>(first.outlets.at("code"));
  auto* group = dynamic_cast<platform::Matrix*>(first.outlets.at("group"));
  auto* menu = dynamic_cast<platform::PopUpButton*>(first.outlets.at("menu"));
  ASSERT_TRUE(check && code && group && menu);
  check->SetState(0);
  check->SetTitle("Changed");
  code->SetStringValue("99");
  group->SelectCellAtRow(0);
  menu->SelectItemAtIndex(0);
  first.outlets.at("padlock")->SetEnabled(true);

  RecordingOwner second;
  platform::ViewRef view = platform::BuildLayout(*layout, &second, &error);
  ASSERT_TRUE(view) << error;
  // Each build returns a distinct view, and each outlet below is a distinct control in that view's
  // own window.
  EXPECT_NE(view, first.view);
  ASSERT_EQ(second.outlets.size(), first.outlets.size());
  for (const auto& [outlet, control] : second.outlets) {
    EXPECT_NE(control, first.outlets.at(outlet)) << outlet;
    EXPECT_EQ(control->GetWindow(), &view->GetWindow()) << outlet;
  }
  auto* secondCheck = dynamic_cast<platform::Button*>(second.outlets.at("check"));
  auto* secondCode = dynamic_cast<platform::TextField*>(second.outlets.at("code"));
  auto* secondGroup = dynamic_cast<platform::Matrix*>(second.outlets.at("group"));
  auto* secondMenu = dynamic_cast<platform::PopUpButton*>(second.outlets.at("menu"));
  ASSERT_TRUE(secondCheck && secondCode && secondGroup && secondMenu);
  EXPECT_EQ(secondCheck->GetState(), 1);
  EXPECT_EQ(secondCheck->GetTitle(), "Keep");
  EXPECT_EQ(secondCode->GetStringValue(), "12");
  EXPECT_EQ(secondGroup->GetSelectedRow(), 2);
  EXPECT_EQ(secondGroup->GetCellAtRow(2), second.outlets.at("c"));
  EXPECT_EQ(secondMenu->GetTitleOfSelectedItem(), "Two");
  EXPECT_FALSE(second.outlets.at("padlock")->IsEnabled());
  // Sending the second check's action reaches only the second owner; the first owner's performed
  // list stays empty.
  secondCheck->SendAction();
  EXPECT_TRUE(first.performed.empty());
  EXPECT_EQ(second.performed, std::vector<std::string>{"checked:"});
}

// Frames are four numbers as a C++ stream reads them; anything else leaves
// the control without a frame.
TEST(Layout, ReadsFramesAsFourNumbers) {
  // A frame is read as four numbers, and any text after the fourth is ignored: "4px" gives 4, and
  // "1.5.5" reads as 1.5 then .5. Fewer than four numbers, commas, hex, infinity, NaN or an
  // overflow such as 1e400 leave the default Rect. An underflow such as 1e-400 reads as 0.
  struct Case {
    const char* frame;
    platform::Rect expected;
  } cases[] = {
      {"10 20 100 18", {10, 20, 100, 18}},
      {" \t1\n2.5 -3 +4 ", {1, 2.5, -3, 4}},
      {".5 5. 1e2 2E-1", {0.5, 5, 100, 0.2}},
      {"1 2 3 4 and more", {1, 2, 3, 4}},
      {"1 2 3 4px", {1, 2, 3, 4}},
      {"1.5.5 2 3", {1.5, 0.5, 2, 3}},
      {"1 2 3", {}},
      {"1,2,3,4", {}},
      {"1e 2 3 4", {}},
      {"1 2 3 4e+", {}},
      {"inf 1 2 3", {}},
      {"1 nan 2 3", {}},
      {"+-1 2 3 4", {}},
      {"1e400 0 0 0", {}},
      {"1e-400 1 2 3", {0, 1, 2, 3}},
      {"0x10 1 2 3", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    RecordingOwner owner;
    std::string error;
    // Each frame string is put into a single-quoted attribute of a box element.
    std::string xml = std::string("<layout><box outlet='b' frame='") + c.frame + "'/></layout>";
    // A malformed frame never fails the load; it only leaves the control's frame unset.
    ASSERT_TRUE(platform::LoadLayout(xml, &owner, &error)) << error;
    platform::Rect frame = owner.outlets.at("b")->GetFrame();
    EXPECT_EQ(frame.x, c.expected.x) << c.frame;
    EXPECT_EQ(frame.y, c.expected.y) << c.frame;
    EXPECT_EQ(frame.width, c.expected.width) << c.frame;
    EXPECT_EQ(frame.height, c.expected.height) << c.frame;
  }
}

}  // namespace
