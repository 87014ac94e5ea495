#include "platform/prefs/PropertyList.h"

// GCC 12 mistakes the moves of a recursive variant held in an optional for
// reads of uninitialised storage.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <plist/plist.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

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

plist_t DictionaryNode(const PlistDictionary& dictionary);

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
    plist_t operator()(const PlistDictionary& d) const { return DictionaryNode(d); }
  };
  return std::visit(Visitor{}, value.GetStorage());
}

plist_t DictionaryNode(const PlistDictionary& dictionary) {
  plist_t node = plist_new_dict();
  for (const auto& [key, item] : dictionary)
    plist_dict_set_item(node, key.c_str(), ToNode(item));
  return node;
}

// The XML form of a tree; frees the tree.
std::string TakeXML(plist_t root) {
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root, &xml, &length);
  std::string text = xml ? std::string(xml, length) : std::string();
  plist_to_xml_free(xml);
  plist_free(root);
  return text;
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

}  // namespace

bool Identical(const PlistValue& a, const PlistValue& b) {
  if (a.GetStorage().index() != b.GetStorage().index()) return false;
  if (const double* real = a.AsReal()) {
    return std::bit_cast<uint64_t>(*real) == std::bit_cast<uint64_t>(*b.AsReal());
  }
  if (const PlistArray* array = a.AsArray()) {
    return std::equal(array->begin(), array->end(), b.AsArray()->begin(), b.AsArray()->end(),
                      [](const PlistValue& x, const PlistValue& y) { return Identical(x, y); });
  }
  if (const PlistDictionary* dictionary = a.AsDictionary()) {
    return Identical(*dictionary, *b.AsDictionary());
  }
  return a == b;
}

bool Identical(const PlistDictionary& a, const PlistDictionary& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.first == y.first && Identical(x.second, y.second);
  });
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
  return TakeXML(ToNode(value));
}

std::string SerializePropertyList(const PlistDictionary& dictionary) {
  return TakeXML(DictionaryNode(dictionary));
}

std::optional<PlistValue> ReadPropertyListFile(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return ParsePropertyList(*bytes);
}

}  // namespace platform
