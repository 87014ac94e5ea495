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

// Where a control sends its action and which outlet of the owner receives
// it; empty names connect nothing.
struct Connection {
  std::string outlet;
  std::string action;
};

struct Cell {
  Connection connection;
  std::string title;
};

struct MenuEntry {
  bool separator = false;
  std::string title;
};

struct Tab;

// One element of a layout with its attributes read. A fault stands where
// the layout cannot be built, so that a view is made up to it and the same
// message is given as when the element is met.
struct Element {
  enum class Kind {
    kCheckBox,
    kPushButton,
    kLockButton,
    kField,
    kLabel,
    kBox,
    kProgress,
    kRadioGroup,
    kPopUp,
    kTabView,
    kFault,
  };
  Kind kind = Kind::kFault;
  std::string fault;
  Connection connection;
  Rect frame;
  std::optional<bool> enabled;
  std::optional<bool> hidden;
  std::string text;  // a button's or box's title, a field's text
  int state = 0;
  long tag = 0;
  bool secure = false;  // a field that shows bullets for its text
  int selected = 0;     // a radio group's row, a pop-up's item
  std::vector<Cell> cells;
  std::vector<MenuEntry> entries;
  std::vector<Tab> tabs;
};

struct Tab {
  std::string label;
  std::vector<Element> elements;
};

// Reads the elements of a pugixml tree into the form views are built from.
class LayoutReader {
 public:
  static std::vector<Element> Children(const pugi::xml_node& parent, int page) {
    std::vector<Element> elements;
    for (pugi::xml_node node : parent.children()) {
      if (node.type() != pugi::node_element) continue;
      elements.push_back(Read(node, page));
      // Nothing after a fault is ever built.
      if (elements.back().kind == Element::Kind::kFault) break;
    }
    return elements;
  }

 private:
  static Element Read(const pugi::xml_node& node, int page) {
    using Kind = Element::Kind;
    const char* kind = node.name();
    if (std::strcmp(kind, "checkbox") == 0) return Button(node, Kind::kCheckBox);
    if (std::strcmp(kind, "button") == 0) return Button(node, Kind::kPushButton);
    if (std::strcmp(kind, "lock") == 0) return Button(node, Kind::kLockButton);
    if (std::strcmp(kind, "field") == 0) return Field(node, true);
    if (std::strcmp(kind, "label") == 0) return Field(node, false);
    if (std::strcmp(kind, "box") == 0) {
      Element box = Control(node, Kind::kBox);
      box.text = node.attribute("title").as_string();
      return box;
    }
    if (std::strcmp(kind, "progress") == 0) return Control(node, Kind::kProgress);
    if (std::strcmp(kind, "radiogroup") == 0) return RadioGroup(node);
    if (std::strcmp(kind, "popup") == 0) return PopUp(node);
    if (std::strcmp(kind, "tabview") == 0) return Tabs(node, page);
    return Fault("unknown element <" + std::string(kind) + "> at offset " +
                 std::to_string(node.offset_debug()));
  }

  static Element Fault(std::string message) {
    Element fault;
    fault.fault = std::move(message);
    return fault;
  }

  static Connection ConnectionOf(const pugi::xml_node& node) {
    return Connection{node.attribute("outlet").as_string(), node.attribute("action").as_string()};
  }

  // What every control reads: its frame, its connection and its states.
  static Element Control(const pugi::xml_node& node, Element::Kind kind) {
    Element element;
    element.kind = kind;
    element.connection = ConnectionOf(node);
    element.frame = ParseFrame(node.attribute("frame").as_string());
    if (node.attribute("enabled")) element.enabled = node.attribute("enabled").as_bool();
    if (node.attribute("hidden")) element.hidden = node.attribute("hidden").as_bool();
    return element;
  }

  static Element Button(const pugi::xml_node& node, Element::Kind kind) {
    Element button = Control(node, kind);
    button.text = node.attribute("title").as_string();
    button.state = node.attribute("state").as_int(0);
    return button;
  }

  static Element Field(const pugi::xml_node& node, bool editable) {
    long tag = node.attribute("tag").as_int(0);
    std::string outlet = node.attribute("outlet").as_string();
    // The greying rules tell fields from labels by their tags.
    if (editable && tag == 0) return Fault("the field " + outlet + " has no non-zero tag");
    if (!editable && tag != 0) return Fault("the label " + outlet + " has a non-zero tag");
    Element field = Control(node, editable ? Element::Kind::kField : Element::Kind::kLabel);
    field.tag = tag;
    field.text = node.attribute("text").as_string();
    field.secure = editable && node.attribute("secure").as_bool();
    return field;
  }

  static Element RadioGroup(const pugi::xml_node& node) {
    Element group = Control(node, Element::Kind::kRadioGroup);
    for (pugi::xml_node child : node.children("cell"))
      group.cells.push_back(Cell{ConnectionOf(child), child.attribute("title").as_string()});
    group.selected = node.attribute("row").as_int(0);
    return group;
  }

  static Element PopUp(const pugi::xml_node& node) {
    Element popup = Control(node, Element::Kind::kPopUp);
    for (pugi::xml_node item : node.children("item")) {
      popup.entries.push_back(
          MenuEntry{item.attribute("separator").as_bool(), item.attribute("title").as_string()});
    }
    popup.selected = node.attribute("index").as_int(0);
    return popup;
  }

  static Element Tabs(const pugi::xml_node& node, int page) {
    if (page >= 0) return Fault("a tab view inside a tab view");
    Element tabs = Control(node, Element::Kind::kTabView);
    int index = 0;
    for (pugi::xml_node tab : node.children("tab")) {
      tabs.tabs.push_back(Tab{tab.attribute("label").as_string(), Children(tab, index++)});
      if (!tabs.tabs.back().elements.empty() &&
          tabs.tabs.back().elements.back().kind == Element::Kind::kFault) {
        break;
      }
    }
    return tabs;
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
};

}  // namespace

// A layout as read: its elements in document order, or the fault of its
// root.
struct CompiledLayout {
  std::string fault;
  Rect frame;
  std::string viewOutlet;
  std::vector<Element> elements;
  // Whether no outlet is named twice, so that building need not check.
  bool distinctOutlets = false;
};

namespace {

// Makes the controls of a read layout for one owner.
class LayoutBuilder {
 public:
  LayoutBuilder(NibOwner* owner, std::string* error) : owner_(owner), error_(error) {}

  ViewRef Build(const CompiledLayout& layout) {
    if (!layout.fault.empty()) return Fail(layout.fault);
    checkOutlets_ = !layout.distinctOutlets;
    view_ = std::make_shared<View>();
    view_->SetFrame(layout.frame);
    if (!Children(layout.elements, -1)) return nullptr;
    if (!owner_->ConnectView(layout.viewOutlet, view_)) {
      return Fail("the owner has no view outlet");
    }
    return view_;
  }

 private:
  ViewRef Fail(const std::string& message) {
    if (error_ && error_->empty()) *error_ = message;
    return nullptr;
  }

  bool Children(const std::vector<Element>& elements, int page) {
    for (const Element& element : elements) {
      if (!Make(element, page)) return false;
    }
    return true;
  }

  bool Make(const Element& element, int page) {
    using Kind = Element::Kind;
    switch (element.kind) {
      case Kind::kCheckBox:
        return Add(element, page, MakeButton(element, ControlKind::kCheckBox));
      case Kind::kPushButton:
        return Add(element, page, MakeButton(element, ControlKind::kPushButton));
      case Kind::kLockButton:
        return Add(element, page, MakeButton(element, ControlKind::kLockButton));
      case Kind::kField:
      case Kind::kLabel: {
        bool editable = element.kind == Kind::kField;
        auto field = std::make_unique<TextField>();
        field->SetTag(element.tag);
        field->SetStringValue(element.text);
        field->SetEditable(editable);
        field->SetSelectable(editable);
        field->SetSecure(element.secure);
        return Add(element, page, std::move(field));
      }
      case Kind::kBox: {
        auto box = std::make_unique<Box>();
        box->SetTitle(element.text);
        return Add(element, page, std::move(box));
      }
      case Kind::kProgress:
        return Add(element, page, std::make_unique<ProgressIndicator>());
      case Kind::kRadioGroup:
        return RadioGroup(element, page);
      case Kind::kPopUp:
        return PopUp(element, page);
      case Kind::kTabView:
        return Tabs(element, page);
      case Kind::kFault:
        Fail(element.fault);
        return false;
    }
    return false;
  }

  std::unique_ptr<Button> MakeButton(const Element& element, ControlKind kind) {
    auto button = std::make_unique<Button>(kind);
    button->SetTitle(element.text);
    button->SetState(element.state);
    return button;
  }

  bool RadioGroup(const Element& element, int page) {
    auto matrix = std::make_unique<Matrix>();
    Matrix* raw = matrix.get();
    std::vector<ButtonCell*> cells;
    for (const Cell& cell : element.cells) {
      cells.push_back(raw->AddCell());
      cells.back()->SetTitle(cell.title);
    }
    raw->SelectCellAtRow(element.selected);
    if (!Add(element, page, std::move(matrix))) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
      cells[i]->SetTabPage(page);
      view_->AddMember(cells[i]);
      if (!Connect(element.cells[i].connection, cells[i])) return false;
    }
    return true;
  }

  bool PopUp(const Element& element, int page) {
    auto popup = std::make_unique<PopUpButton>();
    for (const MenuEntry& entry : element.entries) {
      if (entry.separator) {
        popup->GetMenu().AddItem(MenuItem::SeparatorItem());
      } else {
        popup->GetMenu().AddItem(std::make_unique<MenuItem>(entry.title));
      }
    }
    popup->SelectItemAtIndex(element.selected);
    return Add(element, page, std::move(popup));
  }

  bool Tabs(const Element& element, int page) {
    auto tabs = std::make_unique<TabView>();
    TabView* raw = tabs.get();
    if (!Add(element, page, std::move(tabs))) return false;
    int index = 0;
    for (const Tab& tab : element.tabs) {
      raw->AddTabViewItem(tab.label);
      if (!Children(tab.elements, index++)) return false;
    }
    raw->SelectTabViewItemAtIndex(0);
    return true;
  }

  template <typename T>
  bool Add(const Element& element, int page, std::unique_ptr<T> control) {
    control->SetFrame(element.frame);
    control->SetTabPage(page);
    if (element.enabled) control->SetEnabled(*element.enabled);
    if (element.hidden) control->SetHidden(*element.hidden);
    T* raw = view_->AddControl(std::move(control));
    return Connect(element.connection, raw);
  }

  bool Connect(const Connection& connection, Control* control) {
    const std::string& outlet = connection.outlet;
    if (!outlet.empty()) {
      if (checkOutlets_ && !outlets_.insert(outlet).second) {
        Fail("the outlet " + outlet + " appears twice");
        return false;
      }
      control->SetOutlet(outlet);
      if (!owner_->ConnectOutlet(outlet, control)) {
        Fail("the owner has no outlet named " + outlet);
        return false;
      }
    }
    const std::string& action = connection.action;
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

  NibOwner* owner_;
  std::string* error_;
  ViewRef view_;
  bool checkOutlets_ = true;
  std::set<std::string> outlets_;
};

// Whether every outlet of the elements, their cells and their tabs is
// named once; `seen` collects the names.
bool OutletsDistinct(const std::vector<Element>& elements, std::set<std::string>* seen) {
  auto distinct = [seen](const Connection& connection) {
    return connection.outlet.empty() || seen->insert(connection.outlet).second;
  };
  for (const Element& element : elements) {
    if (!distinct(element.connection)) return false;
    for (const Cell& cell : element.cells) {
      if (!distinct(cell.connection)) return false;
    }
    for (const Tab& tab : element.tabs) {
      if (!OutletsDistinct(tab.elements, seen)) return false;
    }
  }
  return true;
}

}  // namespace

CompiledLayoutRef CompileLayout(const std::string& xml, std::string* error) {
  pugi::xml_document document;
  // pugixml reads no DTD and expands no entity beyond the five predefined.
  pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    if (error) *error = std::string("not XML: ") + parsed.description();
    return nullptr;
  }
  auto layout = std::make_shared<CompiledLayout>();
  pugi::xml_node root = document.document_element();
  if (std::strcmp(root.name(), "layout") != 0) {
    layout->fault = "the root element is not <layout>";
    return layout;
  }
  layout->frame =
      Rect{0, 0, root.attribute("width").as_double(), root.attribute("height").as_double()};
  layout->viewOutlet = root.attribute("outlet").as_string("panelView");
  layout->elements = LayoutReader::Children(root, -1);
  std::set<std::string> outlets;
  layout->distinctOutlets = OutletsDistinct(layout->elements, &outlets);
  return layout;
}

ViewRef BuildLayout(const CompiledLayout& layout, NibOwner* owner, std::string* error) {
  if (error) error->clear();
  if (!owner) return nullptr;
  return LayoutBuilder(owner, error).Build(layout);
}

ViewRef LoadLayout(const std::string& xml, NibOwner* owner, std::string* error) {
  if (error) error->clear();
  if (!owner) return nullptr;
  CompiledLayoutRef layout = CompileLayout(xml, error);
  if (!layout) return nullptr;
  return BuildLayout(*layout, owner, error);
}

}  // namespace platform
