// The sanitizers' settings for the sanitized test programs. The runtimes read
// these before any test code runs; the same settings are exported so that the
// hosts and tools a test starts, sanitized builds too, run under them as well.
// Under the sanitizers a leak fails the test as any other finding does; the
// only leaks let pass are the system libraries' own, listed in the
// suppressions file.
#include <cstdlib>

#ifndef ORVANE_TEST_SOURCE_DIR
#error "ORVANE_TEST_SOURCE_DIR names the source tree"
#endif

namespace {

constexpr const char kAddressOptions[] =
    "detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1";
constexpr const char kLeakOptions[] = "suppressions=" ORVANE_TEST_SOURCE_DIR
                                      "/tests/support/leak-suppressions.txt:print_suppressions=0";
constexpr const char kUndefinedOptions[] = "print_stacktrace=1:halt_on_error=1";

// Settings given in the environment win, as they do for the runtimes.
[[maybe_unused]] const bool kExported = [] {
  setenv("ASAN_OPTIONS", kAddressOptions, 0);
  setenv("LSAN_OPTIONS", kLeakOptions, 0);
  setenv("UBSAN_OPTIONS", kUndefinedOptions, 0);
  return true;
}();

}  // namespace

extern "C" {
const char* __asan_default_options() {
  return kAddressOptions;
}
const char* __lsan_default_options() {
  return kLeakOptions;
}
const char* __ubsan_default_options() {
  return kUndefinedOptions;
}
}
