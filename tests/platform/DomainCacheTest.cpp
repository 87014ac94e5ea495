// The domains the process keeps: a read gives what the file holds now,
// whoever wrote it and however.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/prefs/DomainCache.h"
#include "platform/prefs/UserDefaults.h"
#include "tests/support/TestSupport.h"

namespace {

using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;

bool SameBits(const PlistValue& a, const PlistValue& b);

bool SameBits(const PlistDictionary& a, const PlistDictionary& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first || !SameBits(i->second, j->second)) return false;
  }
  return true;
}

// Equal to the bit: reals are compared by their bytes, so that negative
// zero and the sign of a NaN count.
bool SameBits(const PlistValue& a, const PlistValue& b) {
  if (a.GetStorage().index() != b.GetStorage().index()) return false;
  if (const double* real = a.AsReal()) return std::memcmp(real, b.AsReal(), sizeof *real) == 0;
  if (const PlistArray* array = a.AsArray()) {
    const PlistArray& other = *b.AsArray();
    if (array->size() != other.size()) return false;
    for (size_t i = 0; i < array->size(); ++i) {
      if (!SameBits((*array)[i], other[i])) return false;
    }
    return true;
  }
  if (const PlistDictionary* dictionary = a.AsDictionary()) {
    return SameBits(*dictionary, *b.AsDictionary());
  }
  return a == b;
}

PlistValue Nested(int depth) {
  PlistValue value = "bottom";
  for (int i = 0; i < depth; ++i)
    value = PlistArray{value};
  return value;
}

// Whether a value survives its XML form decides that a domain just written
// is kept without reading it back: where it says so, a parse of the form
// has to give the value back to the bit.
TEST(SurvivesXmlForm, HoldsOnlyWhereAParseOfTheFormGivesTheValueBack) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    PlistValue value;
    bool survives;
  } kCases[] = {
      {"plain values", PlistDictionary{{"s", "text"}, {"b", true}, {"i", int64_t{-7}}, {"r", 0.1}},
       true},
      {"control bytes, CR and invalid UTF-8", PlistDictionary{{"s", "\x01\t\r\n\x7f \xC3 \xFF"}},
       true},
      {"markup", PlistDictionary{{"<&>", "]]> &amp; <![CDATA[x]]>"}}, true},
      {"infinities and extremes",
       PlistArray{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                  std::numeric_limits<double>::denorm_min(), 1e308, 0.0},
       true},
      {"nested as deep as a parse takes", Nested(64), true},
      {"a NUL in a string", PlistDictionary{{"s", std::string("a\0b", 3)}}, false},
      {"a NUL in a key", PlistDictionary{{std::string("k\0", 2), "v"}}, false},
      {"negative zero", PlistArray{-0.0}, false},
      // The form keeps neither the sign nor the payload of a NaN.
      {"not a number", PlistArray{kNaN}, false},
      {"a negative NaN", PlistArray{-kNaN}, false},
      {"nested deeper", Nested(65), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::SurvivesXmlForm(c.value), c.survives);
    if (const PlistDictionary* dictionary = c.value.AsDictionary()) {
      EXPECT_EQ(platform::SurvivesXmlForm(*dictionary), c.survives);
    }
    if (c.survives) {
      auto parsed = platform::ParsePropertyList(platform::SerializePropertyList(c.value));
      ASSERT_TRUE(parsed);
      EXPECT_TRUE(SameBits(*parsed, c.value));
    }
  }
}

class DomainCacheTest : public ::testing::Test {
 protected:
  platform::UserDefaults Store() const { return platform::UserDefaults(services_.PrefsDir()); }
  std::string Path() const { return *Store().PathForDomain(kName); }

  void Write(PlistDictionary domain) {
    auto store = Store();
    store.setPersistentDomain(std::move(domain), kName);
    ASSERT_TRUE(store.synchronize());
  }
  std::optional<PlistDictionary> Read() const { return Store().persistentDomainForName(kName); }
  // The value of "k" as a read now gives it; "" when there is none.
  std::string ReadValue() const {
    auto domain = Read();
    if (!domain || !domain->count("k") || !domain->at("k").AsString()) return std::string();
    return *domain->at("k").AsString();
  }

  // Another process's writes, past this process's store: a new file renamed
  // over the domain's, or the domain's own file truncated and written.
  void ReplaceByRename(const std::string& bytes) {
    std::string temp = services_.PrefsDir() + "/other-writer.tmp";
    WriteInPlace(temp, bytes);
    ASSERT_EQ(rename(temp.c_str(), Path().c_str()), 0);
  }
  static void WriteInPlace(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
  static std::string Form(const std::string& value) {
    return platform::SerializePropertyList(PlistDictionary{{"k", value}});
  }

  const std::string kName = "orvane.mfp.cache";
  testsupport::ScopedServices services_;
};

// Each round writes and reads in a few microseconds: far within a second,
// and within one tick of the clock that stamps files, which is where times
// alone cannot tell two versions of the same size apart.
TEST_F(DomainCacheTest, SeesEveryOtherWriterAtOnceWhateverTheSize) {
  ASSERT_TRUE(services_.Get().Domains());
  for (int round = 0; round < 50; ++round) {
    std::string ours = "ours-" + std::to_string(round % 10);
    std::string renamed = "them-" + std::to_string(round % 10);
    std::string inPlace = "edit-" + std::to_string(round % 10);
    ASSERT_EQ(Form(ours).size(), Form(renamed).size());
    ASSERT_EQ(Form(ours).size(), Form(inPlace).size());

    Write({{"k", ours}});
    ASSERT_EQ(ReadValue(), ours);
    ReplaceByRename(Form(renamed));
    ASSERT_EQ(ReadValue(), renamed) << "round " << round;
    ASSERT_EQ(ReadValue(), renamed) << "round " << round;
    WriteInPlace(Path(), Form(inPlace));
    ASSERT_EQ(ReadValue(), inPlace) << "round " << round;
    WriteInPlace(Path(), Form(ours));
    ASSERT_EQ(ReadValue(), ours) << "round " << round;
  }
}

TEST_F(DomainCacheTest, AFileThatGoesOrStopsBeingADomainIsNone) {
  Write({{"k", "kept"}});
  ASSERT_EQ(ReadValue(), "kept");
  ASSERT_EQ(unlink(Path().c_str()), 0);
  EXPECT_FALSE(Read());
  Write({{"k", "back"}});
  ASSERT_EQ(ReadValue(), "back");
  WriteInPlace(Path(), "not a property list");
  EXPECT_FALSE(Read());
  WriteInPlace(Path(), platform::SerializePropertyList(PlistArray{"not a dictionary"}));
  EXPECT_FALSE(Read());
  WriteInPlace(Path(), Form("again"));
  EXPECT_EQ(ReadValue(), "again");
}

// A domain just written reads back as the file gives it, where that is not
// what was written as well as where it is.
TEST_F(DomainCacheTest, AWrittenDomainReadsAsItsFileDoes) {
  std::vector<PlistDictionary> domains(3);
  domains[0]["k"] = "plain";
  domains[0]["n"] = int64_t{-1};
  domains[0]["list"] = PlistArray{true, 2.5};
  domains[1]["k"] = std::string("cut\0here", 8);
  domains[2]["zero"] = -0.0;
  for (const PlistDictionary& domain : domains) {
    Write(domain);
    auto fromFile = platform::ReadPropertyListFile(Path());
    ASSERT_TRUE(fromFile && fromFile->AsDictionary());
    for (int read = 0; read < 2; ++read) {
      auto cached = Read();
      ASSERT_TRUE(cached);
      EXPECT_TRUE(SameBits(*cached, *fromFile->AsDictionary()));
    }
  }
}

// Saving a domain the file already holds leaves the file alone; a file that
// differs in any way a write would change is written.
TEST_F(DomainCacheTest, ADomainTheFileHoldsIsNotWrittenAgain) {
  auto inode = [&] {
    struct stat info {};
    EXPECT_EQ(lstat(Path().c_str(), &info), 0);
    return info.st_ino;
  };
  Write({{"k", "same"}});
  ino_t first = inode();
  Write({{"k", "same"}});
  EXPECT_EQ(inode(), first);
  Write({{"k", "changed"}});
  EXPECT_NE(inode(), first);
  EXPECT_EQ(ReadValue(), "changed");

  const struct {
    const char* what;
    std::function<void()> disturb;
  } kDisturbances[] = {
      {"another writer's bytes", [&] { ReplaceByRename(Form("theirs")); }},
      {"the same bytes, open to others", [&] { ASSERT_EQ(chmod(Path().c_str(), 0644), 0); }},
      {"a link to the same bytes",
       [&] {
         std::string target = services_.PrefsDir() + "/elsewhere.plist";
         WriteInPlace(target, Form("same"));
         ASSERT_EQ(unlink(Path().c_str()), 0);
         ASSERT_EQ(symlink(target.c_str(), Path().c_str()), 0);
       }},
  };
  for (const auto& disturbance : kDisturbances) {
    SCOPED_TRACE(disturbance.what);
    Write({{"k", "same"}});
    disturbance.disturb();
    Write({{"k", "same"}});
    struct stat info {};
    ASSERT_EQ(lstat(Path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadValue(), "same");
  }
}

// How recent a change may be before the times alone are trusted.
TEST(ChangesWouldShow, WaitsOutTheResolutionOfTheFileTimes) {
  platform::FileIdentity nanoseconds;
  nanoseconds.changed = {100, 123456789};
  nanoseconds.modified = nanoseconds.changed;
  platform::FileIdentity seconds;
  seconds.changed = {100, 0};
  seconds.modified = seconds.changed;
  const struct {
    const platform::FileIdentity& identity;
    timespec now;
    bool shows;
  } kCases[] = {
      {nanoseconds, {100, 123456789}, false},
      {nanoseconds, {100, 123457788}, false},
      {nanoseconds, {100, 123457789}, true},
      {nanoseconds, {99, 0}, false},
      {seconds, {100, 0}, false},
      {seconds, {101, 999999999}, false},
      {seconds, {102, 0}, true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(platform::ChangesWouldShow(c.identity, c.now), c.shows)
        << c.identity.changed.tv_sec << "." << c.identity.changed.tv_nsec << " at " << c.now.tv_sec
        << "." << c.now.tv_nsec;
  }
}

}  // namespace
