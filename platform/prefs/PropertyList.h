// Property-list values (strings, booleans, integers, reals, arrays and
// dictionaries) and their XML files, over libplist.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDictionary = std::map<std::string, PlistValue>;

class PlistValue {
 public:
  using Storage = std::variant<std::string, bool, int64_t, double, PlistArray, PlistDictionary>;

  PlistValue() : value_(std::string()) {}
  PlistValue(std::string s) : value_(std::move(s)) {}      // NOLINT: values convert implicitly
  PlistValue(const char* s) : value_(std::string(s)) {}    // NOLINT
  PlistValue(bool b) : value_(b) {}                        // NOLINT
  PlistValue(int64_t i) : value_(i) {}                     // NOLINT
  PlistValue(int i) : value_(int64_t{i}) {}                // NOLINT
  PlistValue(double d) : value_(d) {}                      // NOLINT
  PlistValue(PlistArray a) : value_(std::move(a)) {}       // NOLINT
  PlistValue(PlistDictionary d) : value_(std::move(d)) {}  // NOLINT

  const std::string* AsString() const { return std::get_if<std::string>(&value_); }
  const bool* AsBool() const { return std::get_if<bool>(&value_); }
  const int64_t* AsInteger() const { return std::get_if<int64_t>(&value_); }
  const double* AsReal() const { return std::get_if<double>(&value_); }
  const PlistArray* AsArray() const { return std::get_if<PlistArray>(&value_); }
  const PlistDictionary* AsDictionary() const { return std::get_if<PlistDictionary>(&value_); }
  PlistDictionary* AsDictionary() { return std::get_if<PlistDictionary>(&value_); }

  const Storage& GetStorage() const { return value_; }
  bool operator==(const PlistValue& other) const { return value_ == other.value_; }

 private:
  Storage value_;
};

// Whether two values are the same to the bit: as ==, but a real's sign and
// a NaN's bits count, so that values that are the same write the same file.
bool Identical(const PlistValue& a, const PlistValue& b);
bool Identical(const PlistDictionary& a, const PlistDictionary& b);

// Parses an XML or binary property list; none for anything else.
std::optional<PlistValue> ParsePropertyList(const std::string& bytes);
// The XML form of a value, as libplist writes it.
std::string SerializePropertyList(const PlistValue& value);
// The same for a dictionary, without making a value of it first.
std::string SerializePropertyList(const PlistDictionary& dictionary);
// Reads a property-list file; none when it is missing or not a property list.
std::optional<PlistValue> ReadPropertyListFile(const std::string& path);

}  // namespace platform
