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

// The bytes of a domain's file, which other readers of the domain and the
// check that leaves an unchanged file alone both rely on: each value's XML
// form, exactly, and the same bytes again from what a read of them gives.
TEST(PropertyList, WritesEachValueInItsKnownForm) {
  const std::string kProlog =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  const struct {
    const char* what;
    PlistValue value;
    const char* form;
  } kCases[] = {
      {"an empty dictionary", PlistDictionary{}, "<dict/>\n"},
      {"an empty array", PlistArray{}, "<array/>\n"},
      {"an empty string", "", "<string></string>\n"},
      {"an empty key and value", PlistDictionary{{"", ""}},
       "<dict>\n\t<key></key>\n\t<string></string>\n</dict>\n"},
      {"markup and control bytes", PlistDictionary{{"<&>", "a<b>&c\"d'e\t\r\n\x01\xC3\xA9"}},
       "<dict>\n\t<key>&lt;&amp;&gt;</key>\n"
       "\t<string>a&lt;b&gt;&amp;c\"d'e\t\r\n\x01\xC3\xA9</string>\n</dict>\n"},
      {"flags and integers",
       PlistArray{true, false, int64_t{0}, int64_t{-1}, std::numeric_limits<int64_t>::max()},
       "<array>\n\t<true/>\n\t<false/>\n\t<integer>0</integer>\n\t<integer>-1</integer>\n"
       "\t<integer>9223372036854775807</integer>\n</array>\n"},
      {"reals", PlistArray{0.0, 0.1, -2.5, 1e21, 1.0 / 3},
       "<array>\n\t<real>0.0</real>\n\t<real>0.10000000000000001</real>\n\t<real>-2.5</real>\n"
       "\t<real>1e+21</real>\n\t<real>0.33333333333333331</real>\n</array>\n"},
      {"nesting, keys in order",
       PlistDictionary{{"b", PlistArray{PlistArray{"deep"}}}, {"a", PlistDictionary{}}},
       "<dict>\n\t<key>a</key>\n\t<dict/>\n\t<key>b</key>\n\t<array>\n\t\t<array>\n"
       "\t\t\t<string>deep</string>\n\t\t</array>\n\t</array>\n</dict>\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string bytes = SerializePropertyList(c.value);
    EXPECT_EQ(bytes, kProlog + c.form + "</plist>\n");
    auto parsed = ParsePropertyList(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(SerializePropertyList(*parsed), bytes);
  }
}

}  // namespace

// Identical is == but for reals, which it compares to the bit.
TEST(PropertyList, IdenticalValuesAreTheSameToTheBit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    PlistValue a, b;
    bool identical;
  } kCases[] = {
      {"the same string", "a", "a", true},
      {"two strings", "a", "b", false},
      {"an integer and a boolean", int64_t{1}, true, false},
      {"an integer and a real", int64_t{1}, 1.0, false},
      {"zero and negative zero", 0.0, -0.0, false},
      {"a NaN and itself", nan, nan, true},
      {"a NaN and its negation", nan, -nan, false},
      {"lists whose reals differ in sign", PlistArray{0.0}, PlistArray{-0.0}, false},
      {"a list and a longer one", PlistArray{1}, PlistArray{1, 1}, false},
      {"the same nested dictionaries", PlistDictionary{{"d", PlistDictionary{{"x", nan}}}},
       PlistDictionary{{"d", PlistDictionary{{"x", nan}}}}, true},
      {"dictionaries with other keys", PlistDictionary{{"a", 1}}, PlistDictionary{{"b", 1}}, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(platform::Identical(c.a, c.b), c.identical) << c.what;
    EXPECT_EQ(platform::Identical(c.b, c.a), c.identical) << c.what;
  }
}
