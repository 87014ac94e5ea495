// Reading the device's answer into the folder list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "device/SOAPClient.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using devicetest::WriteFile;

// An answer in the device's envelope around `answerContent`.
std::string Answer(const std::string& answerContent) {
  // The declaration, envelope and header are fixed, so a case varies only the content of
  // list-files-response. The mfp prefix of that wrapper is bound in the envelope, while the
  // children the cases write carry no prefix.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:mfp=\"urn:orvane:mfp-srv\">\n"
         "  <SOAP-ENV:Header><mfp:session>1</mfp:session></SOAP-ENV:Header>\n"
         "  <SOAP-ENV:Body>\n"
         "    <mfp:list-files-response>" +
         answerContent +
         "</mfp:list-files-response>\n"
         "  </SOAP-ENV:Body>\n"
         "</SOAP-ENV:Envelope>\n";
}

// The fourth field, the add flag, is always false here, as the parser is expected to leave it for
// every entry.
FolderRecord Folder(const char* name, bool password = false, bool dir = false) {
  return FolderRecord{std::string(name), password, dir, false};
}

// The list each case starts from. A case that expects it afterwards shows that parseXML left
// folderList untouched.
const FolderList kEarlierList = {Folder("Earlier")};

// One row: the file's text, what parseXML should return, and the list expected after the call.
struct ParseCase {
  const char* name;
  std::string document;
  bool result;
  FolderList list;  // what folderList holds afterwards
};

class ParseXML : public ::testing::Test {
 protected:
  // Parses `document` from a file into a panel whose list was kEarlierList.
  void Check(const ParseCase& c) {
    SCOPED_TRACE(c.name);
    std::string path = services_.TempDirPath() + "answer.xml";
    WriteFile(path, c.document);
    // The list is reloaded before every call because a case may empty or replace it, and the next
    // case must not inherit that.
    testsupport::LoadFolderList(*panel_, kEarlierList);
    EXPECT_EQ(panel_->parseXML(path), c.result);
    // folderList is optional, so the assertion stops the case before an empty one would be
    // dereferenced.
    ASSERT_TRUE(panel_->device().folderList);
    EXPECT_EQ(*panel_->device().folderList, c.list);
  }

  testsupport::ScopedServices services_;
  std::shared_ptr<OrvanePrintPdeKv900JC> panel_ =
      testsupport::MakePanel(testsupport::MakeCallback(), "JobControl3");
};

TEST_F(ParseXML, TakesTheFoldersOfTheAnswer) {
  // Rows that give true: a missing result-code counts as success, and the last result-code and the
  // last files element win. Entry element names and stray text between entries do not matter. A
  // flag counts only when its text is exactly "true". A name's text is joined across entities,
  // character references, CDATA, child elements and comments.
  const ParseCase cases[] = {
      {"three entries, the second protected",
       Answer("<result-code>ok</result-code><files>"
              "<file><name>Scans</name><password>false</password><dir>false</dir></file>"
              "<file><name>HR</name><password>true</password><dir>true</dir></file>"
              "<file><name>Drafts</name></file></files>"),
       true,
       {Folder("Scans"), Folder("HR", true, true), Folder("Drafts")}},
      {"no result-code",
       Answer("<files><file><name>Scans</name></file></files>"),
       true,
       {Folder("Scans")}},
      {"a later ok overrides a failure",
       Answer("<result-code>busy</result-code><files><file><name>A</name></file></files>"
              "<result-code>ok</result-code>"),
       true,
       {Folder("A")}},
      {"the last of several files elements",
       Answer("<files><file><name>Old</name></file></files>"
              "<files><file><name>New</name></file></files>"),
       true,
       {Folder("New")}},
      {"entries of any element name, text ignored between them",
       Answer("<files>stray<folder><name>A</name></folder><x><name>B</name></x></files>"),
       true,
       {Folder("A"), Folder("B")}},
      {"two name children: the last",
       Answer("<files><f><name>First</name><name>Last</name></f></files>"),
       true,
       {Folder("Last")}},
      {"flags are exactly \"true\"",
       Answer("<files><f><name>A</name><password>TRUE</password><dir>yes</dir></f>"
              "<f><name>B</name><password> true</password></f></files>"),
       true,
       {Folder("A"), Folder("B")}},
      {"entities, character references and CDATA",
       Answer("<files><f><name>R&amp;D &#x41;<![CDATA[<x>]]></name></f></files>"),
       true,
       {Folder("R&D A<x>")}},
      {"an empty files element", Answer("<result-code>ok</result-code><files/>"), true, {}},
      {"text split by elements and comments, joined in order",
       Answer("<files><f><name>A<b>B<i>C</i></b>D<!-- x -->E</name>"
              "<password>t<i/>rue</password><dir><![CDATA[true]]></dir></f></files>"),
       true,
       {Folder("ABCDE", true, true)}},
  };
  for (const ParseCase& c : cases)
    Check(c);
}

// An entry without a name is left out: it cannot be filed into, and the
// entries after it keep their own names (none borrows the previous one).
TEST_F(ParseXML, LeavesOutEntriesWithoutAName) {
  // A password or dir flag alone does not keep an entry, and the self-closed f at the end is
  // dropped as well.
  Check({"nameless entries first, between and last",
         Answer("<files><f><password>true</password></f><f><name>A</name></f>"
                "<f><dir>true</dir></f><f><name>B</name></f><f/></files>"),
         true,
         {Folder("A"), Folder("B")}});
}

TEST_F(ParseXML, EmptiesTheListWhenTheAnswerHasNoFolders) {
  // In these rows parseXML returns false, yet the list is emptied rather than kept. The causes are
  // a last result-code other than ok, no files element, prefixed names, and an answer that is not
  // found where the rows show the parser looks: inside the body that is the root's last child.
  const ParseCase cases[] = {
      {"unsupported-operation",
       Answer("<result-code>unsupported-operation</result-code>"
              "<files><file><name>A</name></file></files>"),
       false,
       {}},
      {"a later failure overrides ok",
       Answer("<result-code>ok</result-code><files><file><name>A</name></file></files>"
              "<result-code>error</result-code>"),
       false,
       {}},
      {"no files element", Answer("<result-code>ok</result-code>"), false, {}},
      {"names with a prefix are not the answer's",
       Answer("<mfp:result-code>ok</mfp:result-code><mfp:files><f><name>A</name></f></mfp:files>"),
       false,
       {}},
      {"an answer element without children", Answer(""), false, {}},
      {"the answer nested one envelope deeper",
       "<Envelope><Body><Envelope><Body><r><files><f><name>A</name></f></files></r></Body>"
       "</Envelope></Body></Envelope>",
       false,
       {}},
      {"a body without children", "<Envelope><Body/></Envelope>", false, {}},
      {"a root without children", "<Envelope/>", false, {}},
      {"the last child of the root is text",
       "<Envelope><Body><r><files/></r></Body>tail</Envelope>",
       false,
       {}},
  };
  for (const ParseCase& c : cases)
    Check(c);
}

TEST_F(ParseXML, KeepsTheListWhenTheFileIsNoXMLDocument) {
  // Text that is not a well-formed document returns false and leaves kEarlierList in place, unlike
  // the rows above, which empty it.
  const ParseCase cases[] = {
      {"plain text", "This is not an XML document.\n", false, kEarlierList},
      {"an empty file", "", false, kEarlierList},
      {"unclosed elements", "<Envelope><Body><r><files>", false, kEarlierList},
      {"an HTML error page", "<html><body><h1>500</h1></body>", false, kEarlierList},
  };
  for (const ParseCase& c : cases)
    Check(c);
}

// The file is read whole up to the longest answer the client keeps, and
// not at all beyond it.
TEST_F(ParseXML, ReadsResponseFilesUpToTheLongestAnswer) {
  const std::string answer = Answer("<files><f><name>Long</name></f></files>");
  const size_t limit = OrvanePrintPdeKv900JCSOAPClient::kMaximumAnswerLength;
  // Spaces after the closing tag keep the document valid while fixing its size: limit -
  // answer.size() spaces make the file exactly limit bytes long, and one more makes it limit + 1.
  // The answer must be shorter than limit, or the size_t subtraction wraps.
  const ParseCase cases[] = {
      {"as long as the longest answer",
       answer + std::string(limit - answer.size(), ' '),
       true,
       {Folder("Long")}},
      {"one byte longer", answer + std::string(limit - answer.size() + 1, ' '), false,
       kEarlierList},
  };
  for (const ParseCase& c : cases)
    Check(c);
}

TEST_F(ParseXML, KeepsTheListWhenThereIsNoFile) {
  testsupport::LoadFolderList(*panel_, kEarlierList);
  // A missing path is a failure that leaves the list as it was.
  EXPECT_FALSE(panel_->parseXML(services_.TempDirPath() + "no-such-file.xml"));
  EXPECT_EQ(panel_->device().folderList, kEarlierList);
}

// Only a plain file in the private directory is read: a link planted in
// its place is not followed to a file elsewhere, and a pipe or directory is
// no answer.
TEST_F(ParseXML, ReadsOnlyAPlainFileAtTheResponsePath) {
  testsupport::TempDir elsewhere;
  // The foreign file sits in a separate temporary directory, so only following the planted link
  // could bring its Planted name into the list.
  std::string foreign = elsewhere.File("foreign.xml");
  WriteFile(foreign, Answer("<files><file><name>Planted</name></file></files>"));
  const struct {
    const char* name;
    // Each plant function creates something other than a regular file at path and returns 0 on
    // success, as the POSIX calls it wraps do.
    int (*plant)(const std::string& target, const std::string& path);
  } cases[] = {
      {"a link to an answer elsewhere",
       [](const std::string& target, const std::string& path) {
         return symlink(target.c_str(), path.c_str());
       }},
      {"a named pipe",
       [](const std::string&, const std::string& path) { return mkfifo(path.c_str(), 0600); }},
      {"a directory",
       [](const std::string&, const std::string& path) { return mkdir(path.c_str(), 0700); }},
  };
  std::string path = services_.TempDirPath() + "vwxyz.xml";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all clears what the previous case planted, a directory included, so that each plant
    // call finds the path free.
    std::filesystem::remove_all(path);
    ASSERT_EQ(c.plant(foreign, path), 0);
    testsupport::LoadFolderList(*panel_, kEarlierList);
    EXPECT_FALSE(panel_->parseXML(path));
    EXPECT_EQ(panel_->device().folderList, kEarlierList);
  }
}

// The document type declaration is never read: its entities stay
// unexpanded, and a name made of them stays as short as it is written.
TEST_F(ParseXML, ExpandsNoDeclaredEntities) {
  // Builds the exponential entity chain. lol1 is ten references to lol, and each level is ten
  // references to the level below, so lol9 would expand to 10^9 copies of "lol". At level 1 the
  // previous name is "lol", and at level 3 it is "lol2".
  std::string laughs = "<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
  for (int level = 1; level <= 9; ++level) {
    std::string previous = level == 1 ? "lol" : "lol" + std::to_string(level - 1);
    laughs += "<!ENTITY lol" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i)
      laughs += "&" + previous + ";";
    laughs += "\">\n";
  }
  laughs += "]>\n";
  // Expected as the literal six characters "&lol9;", which shows that the declarations were not
  // applied.
  Check({"billion laughs",
         "<?xml version=\"1.0\"?>\n" + laughs +
             "<Envelope><Body><r><files><f><name>&lol9;</name></f></files></r></Body></Envelope>",
         true,
         {Folder("&lol9;")}});
  // An entity declared with a SYSTEM file URI is likewise kept as written, so no local file's
  // contents end up in a folder name.
  Check({"external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
         "<Envelope><Body><r><files><f><name>&x;</name></f></files></r></Body></Envelope>",
         true,
         {Folder("&x;")}});
}

}  // namespace
