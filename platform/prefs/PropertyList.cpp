#include "platform/prefs/PropertyList.h"

// GCC 12 mistakes the moves of a recursive variant held in an optional for
// reads of uninitialised storage.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <plist/plist.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/bundle/Bundle.h"

namespace platform {
namespace {

// Property lists from other writers may nest without end; a domain never
// needs more than a few levels.
constexpr int kMaxDepth = 64;

std::optional<PlistValue> FromNode(plist_t node, int depth) {
  if (!node || depth > kMaxDepth) return std::nullopt;
  switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
      // libplist aborts the process when asked for a copy of a string that
      // holds a NUL, which another writer may well have put there; the
      // string is taken up to its first NUL, as the C string it is written
      // back as.
      uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return PlistValue(text ? std::string(text, strnlen(text, length)) : std::string());
    }
    case PLIST_BOOLEAN: {
      uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return PlistValue(value != 0);
    }
    case PLIST_UINT: {
      uint64_t value = 0;
      plist_get_uint_val(node, &value);
      return PlistValue(static_cast<int64_t>(value));
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return PlistValue(value);
    }
    case PLIST_ARRAY: {
      PlistArray array;
      uint32_t count = plist_array_get_size(node);
      for (uint32_t i = 0; i < count; ++i) {
        auto item = FromNode(plist_array_get_item(node, i), depth + 1);
        if (!item) return std::nullopt;
        array.push_back(std::move(*item));
      }
      return PlistValue(std::move(array));
    }
    case PLIST_DICT: {
      PlistDictionary dictionary;
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      bool ok = true;
      while (it) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, it, &key, &value);
        if (!key) break;
        auto item = FromNode(value, depth + 1);
        if (item) {
          dictionary.emplace(key, std::move(*item));
        } else {
          ok = false;
        }
        free(key);
        if (!ok) break;
      }
      free(it);
      if (!ok) return std::nullopt;
      return PlistValue(std::move(dictionary));
    }
    default:
      // Dates, data and keyed-archive references have no use here.
      return std::nullopt;
  }
}

plist_t ToNode(const PlistValue& value) {
  struct Visitor {
    plist_t operator()(const std::string& s) const { return plist_new_string(s.c_str()); }
    plist_t operator()(bool b) const { return plist_new_bool(b ? 1 : 0); }
    plist_t operator()(int64_t i) const { return plist_new_uint(static_cast<uint64_t>(i)); }
    plist_t operator()(double d) const { return plist_new_real(d); }
    plist_t operator()(const PlistArray& a) const {
      plist_t node = plist_new_array();
      for (const auto& item : a)
        plist_array_append_item(node, ToNode(item));
      return node;
    }
    plist_t operator()(const PlistDictionary& d) const {
      plist_t node = plist_new_dict();
      for (const auto& [key, item] : d)
        plist_dict_set_item(node, key.c_str(), ToNode(item));
      return node;
    }
  };
  return std::visit(Visitor{}, value.GetStorage());
}

// The tree of a binary property list, passed through the XML form. libplist
// aborts the process when asked for a dictionary key that holds a NUL,
// which only the binary form can carry (the XML reader refuses a character
// reference to NUL and ends a key at a NUL byte); written as XML and read
// back, such a key ends at its NUL, as the C string it is taken as.
plist_t BinaryPropertyListAsXML(const std::string& bytes) {
  plist_t binary = nullptr;
  plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &binary);
  if (!binary) return nullptr;
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(binary, &xml, &length);
  plist_free(binary);
  plist_t root = nullptr;
  if (xml) plist_from_xml(xml, length, &root);
  plist_to_xml_free(xml);
  return root;
}

bool HasNul(const std::string& text) {
  return text.find('\0') != std::string::npos;
}

bool SurvivesAt(const PlistValue& value, int depth);

bool EntriesSurvive(const PlistDictionary& dictionary, int depth) {
  return std::all_of(dictionary.begin(), dictionary.end(), [depth](const auto& entry) {
    return !HasNul(entry.first) && SurvivesAt(entry.second, depth + 1);
  });
}

bool SurvivesAt(const PlistValue& value, int depth) {
  if (depth > kMaxDepth) return false;
  struct Visitor {
    int depth;
    bool operator()(const std::string& s) const { return !HasNul(s); }
    bool operator()(bool) const { return true; }
    bool operator()(int64_t) const { return true; }
    bool operator()(double d) const { return !std::isnan(d) && !(d == 0 && std::signbit(d)); }
    bool operator()(const PlistArray& a) const {
      return std::all_of(a.begin(), a.end(),
                         [this](const PlistValue& item) { return SurvivesAt(item, depth + 1); });
    }
    bool operator()(const PlistDictionary& d) const { return EntriesSurvive(d, depth); }
  };
  return std::visit(Visitor{depth}, value.GetStorage());
}

// ---- The XML form, written directly ------------------------------------

constexpr char kXmlProlog[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
constexpr char kXmlEpilog[] = "</plist>\n";

// Writes the XML form as libplist's writer lays it out, byte for byte: a
// tab per level, an element per line, the three markup characters escaped,
// empty containers as empty elements, reals as %.17g with "0.0",
// "nan" and "+infinity" for the special values.
class XmlWriter {
 public:
  explicit XmlWriter(std::string* out) : out_(*out) {}

  // False for a text with a NUL, which libplist cuts short and may then
  // merge with another key; its own writer handles those.
  bool Value(const PlistValue& value, int depth) {
    Indent(depth);
    if (const std::string* text = value.AsString()) return Text("string", *text);
    if (const bool* flag = value.AsBool()) {
      out_ += *flag ? "<true/>\n" : "<false/>\n";
    } else if (const int64_t* integer = value.AsInteger()) {
      char digits[24];
      auto end = std::to_chars(digits, digits + sizeof digits, *integer).ptr;
      Element("integer", std::string_view(digits, end - digits));
    } else if (const double* real = value.AsReal()) {
      Element("real", RealText(*real));
    } else if (const PlistArray* array = value.AsArray()) {
      if (array->empty()) {
        out_ += "<array/>\n";
        return true;
      }
      out_ += "<array>\n";
      for (const PlistValue& item : *array) {
        if (!Value(item, depth + 1)) return false;
      }
      Indent(depth);
      out_ += "</array>\n";
    } else if (const PlistDictionary* dictionary = value.AsDictionary()) {
      return Dictionary(*dictionary, depth);
    }
    return true;
  }

  // A dictionary, its indent already written.
  bool Dictionary(const PlistDictionary& dictionary, int depth) {
    if (dictionary.empty()) {
      out_ += "<dict/>\n";
      return true;
    }
    out_ += "<dict>\n";
    for (const auto& [key, item] : dictionary) {
      Indent(depth + 1);
      if (!Text("key", key) || !Value(item, depth + 1)) return false;
    }
    Indent(depth);
    out_ += "</dict>\n";
    return true;
  }

 private:
  void Indent(int depth) { out_.append(static_cast<size_t>(depth), '\t'); }

  void Element(std::string_view tag, std::string_view content) {
    out_ += '<';
    out_ += tag;
    out_ += '>';
    out_ += content;
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
  }

  bool Text(std::string_view tag, const std::string& text) {
    if (HasNul(text)) return false;
    out_ += '<';
    out_ += tag;
    out_ += '>';
    for (char c : text) {
      switch (c) {
        case '<':
          out_ += "&lt;";
          break;
        case '>':
          out_ += "&gt;";
          break;
        case '&':
          out_ += "&amp;";
          break;
        default:
          out_ += c;
      }
    }
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
    return true;
  }

  static std::string RealText(double real) {
    if (std::isnan(real)) return "nan";
    if (std::isinf(real)) return real > 0 ? "+infinity" : "-infinity";
    if (real == 0) return "0.0";
    char digits[40];
    auto end = std::to_chars(digits, digits + sizeof digits, real, std::chars_format::general, 17);
    return std::string(digits, end.ptr);
  }

  std::string& out_;
};

}  // namespace

bool SurvivesXmlForm(const PlistValue& value) {
  return SurvivesAt(value, 0);
}

bool SurvivesXmlForm(const PlistDictionary& dictionary) {
  return EntriesSurvive(dictionary, 0);
}

std::optional<PlistValue> ParsePropertyList(const std::string& bytes) {
  if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  plist_t root = nullptr;
  if (bytes.compare(0, 6, "bplist") == 0) {
    root = BinaryPropertyListAsXML(bytes);
  } else {
    plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  }
  if (!root) return std::nullopt;
  auto value = FromNode(root, 0);
  plist_free(root);
  return value;
}

std::string SerializePropertyList(const PlistValue& value) {
  std::string text = kXmlProlog;
  if (!XmlWriter(&text).Value(value, 0)) return SerializePropertyListWithLibplist(value);
  text += kXmlEpilog;
  return text;
}

std::string SerializePropertyList(const PlistDictionary& dictionary) {
  std::string text = kXmlProlog;
  if (!XmlWriter(&text).Dictionary(dictionary, 0)) {
    return SerializePropertyListWithLibplist(PlistValue(dictionary));
  }
  text += kXmlEpilog;
  return text;
}

std::string SerializePropertyListWithLibplist(const PlistValue& value) {
  plist_t root = ToNode(value);
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root, &xml, &length);
  std::string text = xml ? std::string(xml, length) : std::string();
  plist_to_xml_free(xml);
  plist_free(root);
  return text;
}

std::optional<PlistValue> ReadPropertyListFile(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return ParsePropertyList(*bytes);
}

}  // namespace platform
