// Clearing the decoded credentials: every text of a JSON value, at any
// depth, is left as zero bytes of its former length, and nothing else moves.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "host/common/ClearStrings.h"

namespace {

using nlohmann::ordered_json;
using namespace std::string_literals;

TEST(ClearStrings, LeavesEveryTextZeroBytesOfItsLengthAndTheRestAsItWas) {
  const struct {
    const char* name;
    ordered_json value;
    ordered_json cleared;
  } cases[] = {
      {"a text", "pass1234", "\0\0\0\0\0\0\0\0"s},
      {"an empty text", "", ""},
      {"a text past the short-string buffer", std::string(40, 'p'), std::string(40, '\0')},
      {"no texts",
       {{"mask", 5}, {"on", true}, {"none", nullptr}},
       {{"mask", 5}, {"on", true}, {"none", nullptr}}},
      {"the decoder's shapes",
       {{"password", "secret"},
        {"loginName1", {{"chunks", 2}, {"text", "login"}}},
        {"problems", {"userNumber2: not text in mac-roman: 41FF"}}},
       {{"password", "\0\0\0\0\0\0"s},
        {"loginName1", {{"chunks", 2}, {"text", "\0\0\0\0\0"s}}},
        {"problems", {std::string(40, '\0')}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ordered_json value = c.value;
    // A text is cleared where it lies, not replaced by a new one.
    const char* storage = value.is_string() ? value.get_ref<std::string&>().data() : nullptr;
    host::ClearStrings(value);
    EXPECT_EQ(value, c.cleared);
    if (storage) {
      EXPECT_EQ(value.get_ref<std::string&>().data(), storage);
    }
  }
}

}  // namespace
