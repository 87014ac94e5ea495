#include "platform/bundle/Layout.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

#include "platform/ui/Box.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"

namespace platform {
namespace {

// The white space a C++ stream skips before a number.
bool IsStreamSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next number in [at, end) as `stream >> number` reads it in the
// classic locale, and `at` moved past it: white space, an optional sign and
// a decimal number. None where a stream fails: no digits, an exponent
// without digits, "inf" or "nan", a magnitude too large for a double.
std::optional<double> ReadStreamNumber(const char*& at, const char* end) {
  while (at < end && IsStreamSpace(*at))
    ++at;
  bool negative = false;
  if (at < end && (*at == '+' || *at == '-')) negative = *at++ == '-';
  if (at == end || !((*at >= '0' && *at <= '9') || *at == '.')) return std::nullopt;
  double value = 0;
  auto [next, status] = std::from_chars(at, end, value);
  if (status == std::errc::result_out_of_range && next > at) {
    // A stream takes a value too small for a double as what strtod makes of it.
    value = std::strtod(std::string(at, next).c_str(), nullptr);
    if (std::isinf(value)) return std::nullopt;
  } else if (status != std::errc()) {
    return std::nullopt;
  }
  // A stream takes in an exponent's letter and then fails for want of digits.
  if (next < end && (*next == 'e' || *next == 'E')) return std::nullopt;
  at = next;
  return negative ? -value : value;
}

class LayoutBuilder {
 public:
  LayoutBuilder(NibOwner* owner, std::string* error) : owner_(owner), error_(error) {}

  ViewRef Build(const pugi::xml_node& root) {
    if (std::string(root.name()) != "layout") return Fail("the root element is not <layout>");
    view_ = std::make_shared<View>();
    view_->SetFrame(
        Rect{0, 0, root.attribute("width").as_double(), root.attribute("height").as_double()});
    if (!Children(root, -1)) return nullptr;
    if (!owner_->ConnectView(root.attribute("outlet").as_string("panelView"), view_)) {
      return Fail("the owner has no view outlet");
    }
    return view_;
  }

 private:
  ViewRef Fail(const std::string& message) {
    if (error_ && error_->empty()) *error_ = message;
    return nullptr;
  }

  bool Children(const pugi::xml_node& parent, int page) {
    for (pugi::xml_node node : parent.children()) {
      if (node.type() != pugi::node_element) continue;
      if (!Element(node, page)) return false;
    }
    return true;
  }

  bool Element(const pugi::xml_node& node, int page) {
    std::string kind = node.name();
    if (kind == "checkbox") return Add(node, page, MakeButton(node, ControlKind::kCheckBox));
    if (kind == "button") return Add(node, page, MakeButton(node, ControlKind::kPushButton));
    if (kind == "lock") return Add(node, page, MakeButton(node, ControlKind::kLockButton));
    if (kind == "field" || kind == "label") return Field(node, page, kind == "field");
    if (kind == "box") {
      auto box = std::make_unique<Box>();
      box->SetTitle(node.attribute("title").as_string());
      return Add(node, page, std::move(box));
    }
    if (kind == "progress") return Add(node, page, std::make_unique<ProgressIndicator>());
    if (kind == "radiogroup") return RadioGroup(node, page);
    if (kind == "popup") return PopUp(node, page);
    if (kind == "tabview") return Tabs(node, page);
    Fail("unknown element <" + kind + "> at offset " + std::to_string(node.offset_debug()));
    return false;
  }

  std::unique_ptr<Button> MakeButton(const pugi::xml_node& node, ControlKind kind) {
    auto button = std::make_unique<Button>(kind);
    button->SetTitle(node.attribute("title").as_string());
    button->SetState(node.attribute("state").as_int(0));
    return button;
  }

  bool Field(const pugi::xml_node& node, int page, bool editable) {
    auto field = std::make_unique<TextField>();
    long tag = node.attribute("tag").as_int(0);
    std::string outlet = node.attribute("outlet").as_string();
    // The greying rules tell fields from labels by their tags.
    if (editable && tag == 0) {
      Fail("the field " + outlet + " has no non-zero tag");
      return false;
    }
    if (!editable && tag != 0) {
      Fail("the label " + outlet + " has a non-zero tag");
      return false;
    }
    field->SetTag(tag);
    field->SetStringValue(node.attribute("text").as_string());
    field->SetEditable(editable);
    field->SetSelectable(editable);
    return Add(node, page, std::move(field));
  }

  bool RadioGroup(const pugi::xml_node& node, int page) {
    auto matrix = std::make_unique<Matrix>();
    Matrix* raw = matrix.get();
    std::vector<std::pair<pugi::xml_node, ButtonCell*>> cells;
    for (pugi::xml_node child : node.children("cell")) {
      ButtonCell* cell = raw->AddCell();
      cell->SetTitle(child.attribute("title").as_string());
      cells.emplace_back(child, cell);
    }
    raw->SelectCellAtRow(node.attribute("row").as_int(0));
    if (!Add(node, page, std::move(matrix))) return false;
    for (auto& [child, cell] : cells) {
      cell->SetTabPage(page);
      view_->AddMember(cell);
      if (!Connect(child, cell)) return false;
    }
    return true;
  }

  bool PopUp(const pugi::xml_node& node, int page) {
    auto popup = std::make_unique<PopUpButton>();
    for (pugi::xml_node item : node.children("item")) {
      if (item.attribute("separator").as_bool()) {
        popup->GetMenu().AddItem(MenuItem::SeparatorItem());
      } else {
        popup->GetMenu().AddItem(std::make_unique<MenuItem>(item.attribute("title").as_string()));
      }
    }
    popup->SelectItemAtIndex(node.attribute("index").as_int(0));
    return Add(node, page, std::move(popup));
  }

  bool Tabs(const pugi::xml_node& node, int page) {
    if (page >= 0) {
      Fail("a tab view inside a tab view");
      return false;
    }
    auto tabs = std::make_unique<TabView>();
    TabView* raw = tabs.get();
    if (!Add(node, page, std::move(tabs))) return false;
    int index = 0;
    for (pugi::xml_node tab : node.children("tab")) {
      raw->AddTabViewItem(tab.attribute("label").as_string());
      if (!Children(tab, index++)) return false;
    }
    raw->SelectTabViewItemAtIndex(0);
    return true;
  }

  template <typename T>
  bool Add(const pugi::xml_node& node, int page, std::unique_ptr<T> control) {
    control->SetFrame(ParseFrame(node.attribute("frame").as_string()));
    control->SetTabPage(page);
    if (node.attribute("enabled")) control->SetEnabled(node.attribute("enabled").as_bool());
    if (node.attribute("hidden")) control->SetHidden(node.attribute("hidden").as_bool());
    T* raw = view_->AddControl(std::move(control));
    return Connect(node, raw);
  }

  bool Connect(const pugi::xml_node& node, Control* control) {
    std::string outlet = node.attribute("outlet").as_string();
    if (!outlet.empty()) {
      if (!outlets_.insert(outlet).second) {
        Fail("the outlet " + outlet + " appears twice");
        return false;
      }
      control->SetOutlet(outlet);
      if (!owner_->ConnectOutlet(outlet, control)) {
        Fail("the owner has no outlet named " + outlet);
        return false;
      }
    }
    std::string action = node.attribute("action").as_string();
    if (!action.empty()) {
      Control::Action resolved = owner_->ResolveAction(action);
      if (!resolved) {
        Fail("the owner has no action named " + action);
        return false;
      }
      control->SetAction(std::move(resolved));
    }
    return true;
  }

  static Rect ParseFrame(const char* text) {
    Rect frame;
    const char* at = text;
    const char* end = text + std::strlen(text);
    for (double* part : {&frame.x, &frame.y, &frame.width, &frame.height}) {
      std::optional<double> number = ReadStreamNumber(at, end);
      if (!number) return Rect{};
      *part = *number;
    }
    return frame;
  }

  NibOwner* owner_;
  std::string* error_;
  ViewRef view_;
  std::set<std::string> outlets_;
};

}  // namespace

ViewRef LoadLayout(const std::string& xml, NibOwner* owner, std::string* error) {
  if (error) error->clear();
  if (!owner) return nullptr;
  pugi::xml_document document;
  // pugixml reads no DTD and expands no entity beyond the five predefined.
  pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    if (error) *error = std::string("not XML: ") + parsed.description();
    return nullptr;
  }
  return LayoutBuilder(owner, error).Build(document.document_element());
}

}  // namespace platform
