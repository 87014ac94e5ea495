#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/prefs/PropertyList.h"

namespace {

using platform::ParsePropertyList;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;
using platform::SerializePropertyList;

// Each value must come back from its XML form with the same type and value:
// the preference store relies on a negative mask staying a signed integer
// and a flag staying a boolean.
TEST(PropertyList, ValuesSurviveTheXmlForm) {
  const struct {
    const char* what;
    PlistValue value;
  } kCases[] = {
      {"negative 32-bit integer", int64_t{-1}},
      {"smallest 32-bit integer", int64_t{std::numeric_limits<int32_t>::min()}},
      {"largest 64-bit integer", std::numeric_limits<int64_t>::max()},
      {"true", true},
      {"false", false},
      {"empty string", ""},
      {"markup characters", "<a & b> \"c\" 'd'"},
      {"UTF-8 string",
       "Fr\xC3\xA9"
       "d \xE6\x97\xA5\xE6\x9C\xAC"},
      {"real", 2.5},
      {"array of dictionaries",
       PlistArray{PlistDictionary{{"name", "A"}, {"password", true}, {"dir", false}},
                  PlistDictionary{}}},
      {"nested dictionary",
       PlistDictionary{{"Job Handling",
                        PlistDictionary{{"hold button", int64_t{-7}}, {"authentication", false}}}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto parsed = ParsePropertyList(SerializePropertyList(c.value));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->GetStorage().index(), c.value.GetStorage().index());
    EXPECT_TRUE(*parsed == c.value);
  }
}

TEST(PropertyList, AnythingButAPropertyListIsNone) {
  const char* kTexts[] = {
      "",
      "not a property list",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>",
      "bplist00garbage",
  };
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParsePropertyList(text).has_value());
  }
}

// Another writer may put a NUL into a string, in either form; the string
// reads as far as its first NUL, as a C string does, and the rest of the
// file still counts.
TEST(PropertyList, AStringHoldingANulReadsUpToIt) {
  using namespace std::string_literals;
  const struct {
    const char* what;
    std::string bytes;
  } kCases[] = {
      {"XML",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>a\0b</string>"
       "</dict></plist>"s},
      {"binary",
       "bplist00\xd1\x01\x02\x51k\x53"
       "a\0b\x08\x0b\x0d"s +
           std::string(6, '\0') + "\x01\x01"s + std::string(7, '\0') + "\x03"s +
           std::string(15, '\0') + "\x11"s},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto parsed = ParsePropertyList(c.bytes);
    ASSERT_TRUE(parsed.has_value() && parsed->AsDictionary());
    ASSERT_EQ(parsed->AsDictionary()->size(), 1u);
    const std::string* text = parsed->AsDictionary()->at("k").AsString();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "a");
  }
}

// Only the binary form can put a NUL into a dictionary key (as a UTF-16
// key); the key reads as far as its NUL, and the process goes on.
TEST(PropertyList, ADictionaryKeyHoldingANulReadsUpToIt) {
  using namespace std::string_literals;
  const std::string bytes = "bplist00\xd1\x01\x02\x62\0k\0\0\x51v\x08\x0b\x10"s +
                            std::string(6, '\0') + "\x01\x01"s + std::string(7, '\0') + "\x03"s +
                            std::string(15, '\0') + "\x12"s;
  auto parsed = ParsePropertyList(bytes);
  ASSERT_TRUE(parsed.has_value() && parsed->AsDictionary());
  ASSERT_EQ(parsed->AsDictionary()->size(), 1u);
  const std::string* text = parsed->AsDictionary()->at("k").AsString();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, "v");
}

}  // namespace
