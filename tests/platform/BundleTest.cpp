/*
 * Tests for three things: the parser for strings tables, ReadToEnd with a byte limit, and a Bundle
 * rooted in a temporary directory. The fixture builds a Resources folder holding a strings table
 * and an XML file, and puts one XML file outside it as the target of escape attempts. The bundle
 * tests cover translation lookups with their fallbacks, resource paths kept inside Resources,
 * resources held in memory once read, and layouts loaded into NibOwner objects. Layout
 * substitution is set up on a ScopedServices that each case creates fresh.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/bundle/Bundle.h"
#include "platform/ui/TextField.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(StringsTable, ReadsEntriesCommentsAndEscapes) {
  std::map<std::string, std::string> table;
  std::string error;
  ASSERT_TRUE(
      platform::ParseStringsTable("/* a comment */\n\"Plain\" = \"Text\";\n// another\n"
                                  "\"Quote \\\"q\\\"\"=\"Line\\nbreak\\t\\\\\";",
                                  &table, &error))
      << error;
  EXPECT_EQ(table.at("Plain"), "Text");
  EXPECT_EQ(table.at("Quote \"q\""), "Line\nbreak\t\\");
}

// A read stops at the limit whether or not the file says its size: a pipe
// says none, and a file may grow after it was looked at.
TEST(ReadToEnd, ReadsUpToTheLimitAndNoFurther) {
  const std::string bytes(10000, 'x');
  // There are four runs: a file and a pipe, each with a limit equal to the 10000 bytes and one a
  // byte under it.
  for (bool pipe : {false, true}) {
    for (size_t limit : {bytes.size(), bytes.size() - 1}) {
      SCOPED_TRACE(std::string(pipe ? "pipe" : "file") + ", limit " + std::to_string(limit));
      int fd = -1;
      testsupport::TempDir dir;
      if (pipe) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // Everything is written before anything is read, so this relies on the pipe taking 10000
        // bytes with no reader.
        ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // Closing the write end gives the reader end-of-file after the bytes; while it stays open,
        // a read past the data would wait.
        close(ends[1]);
        fd = ends[0];
      } else {
        std::string path = dir.File("bytes");
        std::ofstream(path, std::ios::binary) << bytes;
        fd = open(path.c_str(), O_RDONLY);
      }
      ASSERT_GE(fd, 0);
      // The string starts out non-empty, so a successful read has to replace it, not append to it.
      std::string contents = "storage of an earlier read";
      bool read = platform::ReadToEnd(fd, &contents, limit);
      close(fd);
      // Only a limit of at least 10000 succeeds; at 9999 the call returns false and the contents
      // are not checked.
      EXPECT_EQ(read, limit >= bytes.size());
      if (read) {
        EXPECT_EQ(contents, bytes);
      }
    }
  }
}

TEST(StringsTable, ReportsTheLineOfAMalformedEntry) {
  std::map<std::string, std::string> table;
  std::string error;
  EXPECT_FALSE(platform::ParseStringsTable("\"a\" = \"b\";\n\"c\" = \"d\"\n", &table, &error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  EXPECT_FALSE(platform::ParseStringsTable("\"a\" = \"unterminated;", &table, &error));
  EXPECT_FALSE(platform::ParseStringsTable("\"a\" = \"bad escape \\q\";", &table, &error));
}

class BundleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.File("Resources"));
    // Lookups that give no table name are answered from this table.
    std::ofstream(dir.File("Resources/Localizable.strings")) << "\"Hello\" = \"Bonjour\";\n";
    std::ofstream(dir.File("Resources/doc.xml")) << "<x/>";
    // This file sits beside Resources, where only a "../" in a name or extension could reach it.
    std::ofstream(dir.File("secret.xml")) << "<outside/>";
  }
  testsupport::TempDir dir;
};

TEST_F(BundleFixture, LooksUpTranslationsWithTheirDefaults) {
  auto bundle = platform::Bundle::BundleWithPath(dir.Path());
  ASSERT_TRUE(bundle);
  // Order of fallbacks: a translation if one exists, else a non-empty default, else the key
  // itself. A table that does not exist also gives the key.
  EXPECT_EQ(bundle->localizedStringForKey("Hello", ""), "Bonjour");
  EXPECT_EQ(bundle->localizedStringForKey("Missing", ""), "Missing");
  EXPECT_EQ(bundle->localizedStringForKey("Missing", "Fallback"), "Fallback");
  EXPECT_EQ(bundle->localizedStringForKey("Hello", "", "NoSuchTable"), "Hello");
}

TEST_F(BundleFixture, FindsResourcesOnlyInsideResources) {
  auto bundle = platform::Bundle::BundleWithPath(dir.Path());
  EXPECT_EQ(bundle->pathForResource("doc", "xml"), dir.File("Resources/doc.xml"));
  EXPECT_FALSE(bundle->pathForResource("missing", "xml"));
  // An escape is refused whether it comes through the name or through the extension.
  EXPECT_FALSE(bundle->pathForResource("../secret", "xml"));
  EXPECT_FALSE(bundle->pathForResource("doc", "/../../secret.xml"));
  EXPECT_TRUE(bundle->respondsToLoadNib());
  // A directory that does not exist gives no bundle at all.
  EXPECT_FALSE(platform::Bundle::BundleWithPath(dir.File("nowhere")));
}

TEST_F(BundleFixture, ExplainsALayoutItCannotLoad) {
  auto bundle = platform::Bundle::BundleWithPath(dir.Path());
  std::string error;
  // The owner accepts every outlet and view, so the only possible failure is the missing layout.
  struct NoOwner : platform::NibOwner {
    bool ConnectOutlet(const std::string&, platform::Control*) override { return true; }
    bool ConnectView(const std::string&, platform::ViewRef) override { return true; }
    platform::Control::Action ResolveAction(const std::string&) override { return {}; }
  } owner;
  EXPECT_FALSE(bundle->loadNibNamed("JobControl9", &owner, &error));
  EXPECT_NE(error.find("no layout named JobControl9"), std::string::npos) << error;
}

// A bundle's resources stay as installed while it is loaded: each is read
// once, and one that was missing is looked for again.
TEST_F(BundleFixture, ReadsEachResourceOnce) {
  // A real PNG is needed because imageForResource decodes the file; doc.xml fails that check
  // further down.
  std::filesystem::copy_file(std::string(ORVANE_TEST_SOURCE_DIR) + "/platform/icons/lock.png",
                             dir.File("Resources/picture.png"));
  auto bundle = platform::Bundle::BundleWithPath(dir.Path());
  EXPECT_EQ(bundle->contentsOfResource("doc", "xml"), "<x/>");
  platform::ImageRef picture = bundle->imageForResource("picture", "png");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetPath(), dir.File("Resources/picture.png"));
  EXPECT_FALSE(bundle->contentsOfResource("later", "xml"));
  EXPECT_FALSE(bundle->imageForResource("doc", "xml")) << "not a PNG";

  // Once the files are gone, the earlier results must still come from memory, and the image must
  // be the same object. later.xml, missing before, is found now, so a miss is never kept.
  std::filesystem::remove(dir.File("Resources/doc.xml"));
  std::filesystem::remove(dir.File("Resources/picture.png"));
  std::ofstream(dir.File("Resources/later.xml")) << "<later/>";
  EXPECT_EQ(bundle->contentsOfResource("doc", "xml"), "<x/>");
  EXPECT_EQ(bundle->imageForResource("picture", "png"), picture);
  EXPECT_EQ(bundle->contentsOfResource("later", "xml"), "<later/>");
  // The escape stays refused even after later lookups have filled the bundle's memory.
  EXPECT_FALSE(bundle->contentsOfResource("../secret", "xml"));
}

// A bundle reads each layout once; every load still makes a view of its own.
TEST_F(BundleFixture, LoadsAFreshViewOfALayoutEachTime) {
  std::ofstream(dir.File("Resources/Panel.layout"))
      << "<layout><field outlet=\"code\" tag=\"1\" text=\"12\"/></layout>";
  struct Owner : platform::NibOwner {
    bool ConnectOutlet(const std::string&, platform::Control* control) override {
      field = dynamic_cast<platform::TextField*>(control);
      return true;
    }
    bool ConnectView(const std::string&, platform::ViewRef loaded) override {
      view = std::move(loaded);
      return true;
    }
    platform::Control::Action ResolveAction(const std::string&) override { return {}; }
    platform::TextField* field = nullptr;
    platform::ViewRef view;
  };
  auto bundle = platform::Bundle::BundleWithPath(dir.Path());
  Owner first, second;
  std::string error;
  ASSERT_TRUE(bundle->loadNibNamed("Panel", &first, &error)) << error;
  ASSERT_TRUE(first.field);
  // Editing the first view must not reach the layout the bundle keeps. Otherwise the second load
  // would show "typed" instead of "12".
  first.field->SetStringValue("typed");
  ASSERT_TRUE(bundle->loadNibNamed("Panel", &second, &error)) << error;
  ASSERT_TRUE(second.field);
  EXPECT_NE(second.view, first.view);
  EXPECT_NE(second.field, first.field);
  EXPECT_EQ(second.field->GetStringValue(), "12");
  EXPECT_EQ(first.field->GetStringValue(), "typed");
}

TEST_F(BundleFixture, LoadsTheLayoutTheHostShowsInPlaceOfTheOneAskedFor) {
  for (const char* name : {"A", "B", "C"}) {
    std::ofstream(dir.File(std::string("Resources/") + name + ".layout"))
        << "<layout width=\"10\" height=\"10\"><label outlet=\"" << name << "\"/></layout>";
  }
  struct Recorder : platform::NibOwner {
    bool ConnectOutlet(const std::string& name, platform::Control*) override {
      outlets.push_back(name);
      return true;
    }
    bool ConnectView(const std::string&, platform::ViewRef) override { return true; }
    platform::Control::Action ResolveAction(const std::string&) override { return {}; }
    std::vector<std::string> outlets;
  };
  // An empty asked name applies to every name that has no entry of its own, even a name whose file
  // exists. So with {"", C} and {A, B}, A loads B and B loads C.
  struct Case {
    std::vector<std::pair<std::string, std::string>> substitutes;  // asked, loaded
    const char* asked;
    const char* loaded;  // null: the load fails
  } cases[] = {
      {{}, "A", "A"},
      {{{"A", "B"}}, "A", "B"},
      {{{"A", "B"}}, "C", "C"},
      {{{"", "C"}}, "A", "C"},
      {{{"", "C"}, {"A", "B"}}, "A", "B"},
      {{{"", "C"}, {"A", "B"}}, "B", "C"},
      {{{"A", "Missing"}}, "A", nullptr},
  };
  auto bundle = platform::Bundle::BundleWithPath(dir.Path());
  for (const Case& c : cases) {
    // Each case gets fresh services, so one case's substitutions never reach the next.
    testsupport::ScopedServices services;
    for (const auto& [asked, loaded] : c.substitutes)
      services.Get().SubstituteLayout(asked, loaded);
    Recorder owner;
    std::string error;
    bool loaded = bundle->loadNibNamed(c.asked, &owner, &error);
    if (!c.loaded) {
      EXPECT_FALSE(loaded) << c.asked;
      // The error names the substituted layout, not the one that was asked for.
      EXPECT_NE(error.find("no layout named Missing"), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(loaded) << c.asked << ": " << error;
    // Each file's label has an outlet named after the file, so the single outlet recorded shows
    // which layout was loaded.
    EXPECT_EQ(owner.outlets, std::vector<std::string>{c.loaded}) << c.asked;
  }
}

}  // namespace
