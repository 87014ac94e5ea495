#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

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

// The XML form is written without libplist's tree, and has to stay the
// bytes libplist writes: other readers of the domain get the same file.
TEST(PropertyList, WritesTheXmlFormAsLibplistDoes) {
  const double kInfinity = std::numeric_limits<double>::infinity();
  std::vector<PlistValue> values = {
      PlistDictionary{},
      PlistArray{},
      "",
      PlistDictionary{{"", ""}, {"empty", PlistArray{}}, {"none", PlistDictionary{}}},
      PlistDictionary{{"<&>", "a<b>&c\"d'e\t\r\n\x01\x7f\xC3\xA9\xFF"}},
      PlistArray{int64_t{0}, int64_t{-1}, std::numeric_limits<int64_t>::min(),
                 std::numeric_limits<int64_t>::max(), true, false},
      PlistArray{0.0, -0.0, 0.1, -2.5, 1e21, 1e-7, 123456789.0, 1.0 / 3, kInfinity, -kInfinity,
                 std::numeric_limits<double>::quiet_NaN(),
                 std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()},
      PlistDictionary{{"a", PlistArray{PlistDictionary{{"b", PlistArray{PlistArray{"deep"}}}}}}},
      // A NUL ends a text in libplist's form, and keys cut that way merge.
      PlistDictionary{{std::string("k\0a", 3), "first"}, {std::string("k\0b", 3), "second"}},
      PlistArray{std::string("cut\0off", 7)},
  };
  // And values made from a fixed seed: any bytes, any reals, any nesting.
  uint64_t state = 0x9E3779B97F4A7C15u;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  std::function<PlistValue(int)> make = [&](int depth) -> PlistValue {
    switch (next() % (depth < 4 ? 7 : 5)) {
      case 0: {
        std::string text(next() % 12, ' ');
        for (char& c : text)
          c = static_cast<char>(1 + next() % 255);
        return text;
      }
      case 1:
        return static_cast<int64_t>(next());
      case 2: {
        uint64_t bits = next();
        double real;
        std::memcpy(&real, &bits, sizeof real);
        return real;
      }
      case 3:
        return (next() & 1) != 0;
      case 4:
        return static_cast<double>(static_cast<int64_t>(next() % 2000) - 1000) / 8;
      case 5: {
        PlistArray array;
        for (uint64_t n = next() % 4; n > 0; --n)
          array.push_back(make(depth + 1));
        return array;
      }
      default: {
        PlistDictionary dictionary;
        for (uint64_t n = next() % 4; n > 0; --n)
          dictionary["key" + std::to_string(next() % 100) + "<&>"] = make(depth + 1);
        return dictionary;
      }
    }
  };
  for (int i = 0; i < 300; ++i)
    values.push_back(make(0));
  for (size_t i = 0; i < values.size(); ++i) {
    std::string libplist = platform::SerializePropertyListWithLibplist(values[i]);
    EXPECT_EQ(SerializePropertyList(values[i]), libplist) << "value " << i;
    if (const PlistDictionary* dictionary = values[i].AsDictionary()) {
      EXPECT_EQ(SerializePropertyList(*dictionary), libplist) << "value " << i;
    }
  }
}

}  // namespace
