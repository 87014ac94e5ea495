/*
 * Checks how the controller keeps its settings in a per-printer preference domain. The panel's
 * dictionary is stored under Job Handling and checked by model and release. Each field has its own
 * encrypted or plain form, a lock mask chooses which values are read back, writes merge with other
 * writers, and corrupt files, hostile identifiers and missing stores are tolerated. kLockables
 * ties each stored key to its mask bit, edit field, lock button and held value through member
 * pointers, so tests can loop over all nine fields. The fixture reads and writes the domain
 * through a separate UserDefaults on the same directory, as another dialog would.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/prefs/UserDefaults.h"
#include "settings/crypto/Crypto.h"
#include "tests/support/TestSupport.h"

// Folder records as test failures show them.
void PrintTo(const FolderRecord& record, std::ostream* out) {
  *out << "{" << (record.name ? "\"" + *record.name + "\"" : "no name") << ", password "
       << record.password << ", dir " << record.dir << ", add " << record.add << "}";
}

namespace {

namespace fs = std::filesystem;
using Controller = OrvanePrintPdeKv900JC;
using PanelRef = std::shared_ptr<Controller>;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;

// The sample printer's queue and model.
const std::string kDomainName = "orvane.mfp.Orvane_KV900";
// The stored model must match this string exactly, case included, for a stored panel dictionary to
// be kept.
const std::string kModel = "Orvane kv900";

// A lockable field as the store's contract gives it.
struct Lockable {
  const char* key;
  // One bit of the stored hold button mask; the nine bits run from 1 to 256, so everything locked
  // is 511.
  uint32_t bit;
  // These are member pointers, applied to a controller's outlets or held preferences with .* so
  // that one table row reaches the same field on any controller.
  platform::TextField* Controller::Outlets::*editText;
  platform::Button* Controller::Outlets::*lockButton;
  std::optional<std::string> Controller::HeldPreferences::*held;
};
// The order follows the mask bits, from 1 up to 256.
const Lockable kLockables[] = {
    {"pass code", 1, &Controller::Outlets::suspendKeyEditText,
     &Controller::Outlets::suspendKeyButton, &Controller::HeldPreferences::prefSuspendKeyStringRef},
    {"user login name", 2, &Controller::Outlets::loginNameEditText,
     &Controller::Outlets::loginNameButton, &Controller::HeldPreferences::prefLoginNameStringRef},
    {"user password", 4, &Controller::Outlets::passwordEditText,
     &Controller::Outlets::passwordButton, &Controller::HeldPreferences::prefPasswordStringRef},
    {"user name", 8, &Controller::Outlets::userNameEditText, &Controller::Outlets::userNameButton,
     &Controller::HeldPreferences::prefUserNameStringRef},
    {"job name", 16, &Controller::Outlets::jobNameEditText, &Controller::Outlets::jobNameButton,
     &Controller::HeldPreferences::prefJobNameStringRef},
    {"folder pass code", 32, &Controller::Outlets::folderPasswordEditText,
     &Controller::Outlets::folderPasswordButton,
     &Controller::HeldPreferences::prefFolderPassStringRef},
    {"user number", 64, &Controller::Outlets::userNumberEditText,
     &Controller::Outlets::userNumberButton, &Controller::HeldPreferences::prefUserNumberStringRef},
    {"account number", 128, &Controller::Outlets::accountNumberEditText,
     &Controller::Outlets::accountNumberButton,
     &Controller::HeldPreferences::prefAccountNumberStringRef},
    {"folder name", 256, &Controller::Outlets::folderNameEditText,
     &Controller::Outlets::folderNameButton, &Controller::HeldPreferences::prefFolderNameStringRef},
};

// The text of decrypted bytes, up to the first zero byte.
std::string DecryptedText(const unsigned char* cipher, size_t count) {
  // The buffer is sized one past the cipher buffer and passed whole to my_aes_decrypt; the result
  // is then read as text up to its first zero byte.
  unsigned char plain[kCipherBufferSize + 1];
  my_aes_decrypt(cipher, count, plain, sizeof plain);
  return reinterpret_cast<const char*>(plain);
}

std::string DecryptHex(const std::string& hex) {
  unsigned char cipher[kCipherBufferSize];
  // Hex text is turned back into at most kCipherBufferSize cipher bytes, two digits to a byte, and
  // the byte count is passed on to decryption.
  size_t count = myatoi(hex.c_str(), cipher, sizeof cipher, hex.size());
  return DecryptedText(cipher, count);
}

std::string DecryptBase64(const std::string& text) {
  unsigned char cipher[kCipherBufferSize];
  // Base64decode gives the number of cipher bytes it wrote, and only those are decrypted.
  size_t count = Base64decode(cipher, sizeof cipher, text.c_str());
  return DecryptedText(cipher, count);
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  // Only the permission bits are kept, so 0700 and 0600 can be compared directly.
  return info.st_mode & 07777;
}

class PreferenceTest : public ::testing::Test {
 protected:
  // A new store on each call means reads see the file as it is on disk, not anything the
  // controller holds in memory.
  platform::UserDefaults Store() const { return platform::UserDefaults(services_.PrefsDir()); }
  // The fixed domain name is taken to map to a file path in the preferences directory, so the
  // optional is dereferenced as it is.
  std::string DomainPath() const { return *Store().PathForDomain(kDomainName); }

  std::optional<PlistDictionary> StoredDomain() const {
    return Store().persistentDomainForName(kDomainName);
  }
  // The panel's dictionary as stored; empty when there is none.
  PlistDictionary StoredPanel() const {
    auto domain = StoredDomain();
    if (!domain) return {};
    auto found = domain->find("Job Handling");
    if (found == domain->end() || !found->second.AsDictionary()) return {};
    return *found->second.AsDictionary();
  }
  // Records a failure without stopping the test, so a missing key is reported and the caller goes
  // on comparing against an empty string.
  std::string StoredString(const char* key) const {
    auto panel = StoredPanel();
    auto found = panel.find(key);
    if (found == panel.end() || !found->second.AsString()) {
      ADD_FAILURE() << "no string under " << key;
      return {};
    }
    return *found->second.AsString();
  }

  // Replaces the whole domain, other panels included, and writes it out, as a different dialog of
  // the same printer would.
  void StoreDomain(PlistDictionary domain) {
    auto store = Store();
    store.setPersistentDomain(std::move(domain), kDomainName);
    ASSERT_TRUE(store.synchronize());
  }
  // A panel dictionary that passes the model and release check, with more.
  static PlistDictionary Checked(PlistDictionary extra) {
    extra["Model Name"] = kModel;
    extra["Release Number"] = "2.00";
    return extra;
  }
  static PlistDictionary Fresh() { return Checked({}); }

  // JobControl5 is the default layout; JobControl3 is chosen where a case needs the address field
  // or the absence of the folder-name field.
  static PanelRef MakePanel(const char* layout = "JobControl5") {
    return testsupport::MakePanel(testsupport::MakeCallback(), layout);
  }

  testsupport::ScopedServices services_;
};

// Opening with no stored domain writes a new domain that holds only the check keys. No lock bits
// and no held values are set, and the folder list is present but empty. The directory is created
// with mode 0700 and the file with 0600.
TEST_F(PreferenceTest, FirstUseMakesAPrivateDomainWithOnlyTheCheckKeys) {
  auto panel = MakePanel();
  EXPECT_EQ(StoredDomain(), (PlistDictionary{{"Job Handling", Fresh()}}));
  EXPECT_EQ(panel->heldPreferences().prefHoldButtonFlag, 0u);
  for (const auto& field : kLockables)
    EXPECT_FALSE(panel->heldPreferences().*field.held) << field.key;
  EXPECT_FALSE(panel->heldPreferences().prefAuthenticationBooleanRef);
  EXPECT_EQ(panel->device().folderList, FolderList());
  EXPECT_EQ(ModeOf(services_.PrefsDir()), 0700u);
  EXPECT_EQ(ModeOf(DomainPath()), 0600u);
}

// A different release, a model that differs only in case, a missing release, or a model that is
// not a string all reset the panel dictionary to the check keys alone. That drops the mask, the
// pass code and the folders, while another panel's entry in the same domain stays.
TEST_F(PreferenceTest, AnotherModelOrReleaseEmptiesThePanelDictionary) {
  const PlistDictionary kKept = {{"hold button", int64_t{1}},
                                 {"pass code", "ABC"},
                                 {"files", PlistArray{PlistDictionary{{"name", "F"}}}}};
  const struct {
    const char* what;
    PlistDictionary stored;
    bool reset;
  } kCases[] = {
      {"same model and release", Checked(kKept), false},
      {"another release",
       [&] {
         auto d = Checked(kKept);
         d["Release Number"] = "2.01";
         return d;
       }(),
       true},
      {"model differing in case only",
       [&] {
         auto d = Checked(kKept);
         d["Model Name"] = "orvane KV900";
         return d;
       }(),
       true},
      {"no release",
       [&] {
         auto d = Checked(kKept);
         d.erase("Release Number");
         return d;
       }(),
       true},
      {"model not a string",
       [&] {
         auto d = Checked(kKept);
         d["Model Name"] = int64_t{900};
         return d;
       }(),
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The Other Panel entry shows that a reset rewrites only the Job Handling entry.
    StoreDomain({{"Job Handling", c.stored}, {"Other Panel", "kept"}});
    auto panel = MakePanel();
    auto domain = StoredDomain();
    ASSERT_TRUE(domain);
    EXPECT_EQ(domain->at("Other Panel"), PlistValue("kept"));
    EXPECT_EQ(StoredPanel(), c.reset ? Fresh() : c.stored);
    EXPECT_EQ(panel->heldPreferences().prefHoldButtonFlag, c.reset ? 0u : 1u);
    EXPECT_EQ(panel->heldPreferences().prefSuspendKeyStringRef,
              c.reset ? std::nullopt : std::optional<std::string>("ABC"));
    EXPECT_EQ(panel->device().folderList->size(), c.reset ? 0u : 1u);
  }
}

// Pass code, password, user number, account number and folder pass code are encrypted and stored
// as hex. The login name is encrypted and stored as Base64. User, job and folder names are stored
// as given. A 20-character pass code keeps 16 bytes, one block, as 32 hex digits, and a password
// is cut at 32 characters, 64 digits. A 16-byte login name makes 24 Base64 characters and 17 bytes
// make 44. 300 characters are cut to 255, padded to 256 bytes, giving 344. Empty or unconvertible
// input stores an empty string.
TEST_F(PreferenceTest, EachFieldIsStoredInItsForm) {
  enum Form { kHex, kBase64, kPlain };
  const std::string kLogin255(255, 'x');
  const struct {
    const char* what;
    platform::TextField* Controller::Outlets::*field;
    std::string text;
    const char* key;
    Form form;
    std::string plain;  // what the stored value decrypts to
    size_t length;      // of the stored value
  } kCases[] = {
      {"pass code of 20 characters", &Controller::Outlets::suspendKeyEditText,
       "12345678901234567890", "pass code", kHex, "1234567890123456", 32},
      {"pass code that stops at a character the encoding lacks",
       &Controller::Outlets::suspendKeyEditText,
       "12\xE4\xB8\xAD"
       "34",
       "pass code", kHex, "12", 32},
      {"empty pass code", &Controller::Outlets::suspendKeyEditText, "", "pass code", kHex, "", 0},
      {"password of 10 characters", &Controller::Outlets::passwordEditText, "abcdefghij",
       "user password", kHex, "abcdefghij", 64},
      {"password of 40 characters", &Controller::Outlets::passwordEditText, std::string(40, 'p'),
       "user password", kHex, std::string(32, 'p'), 64},
      {"empty password", &Controller::Outlets::passwordEditText, "", "user password", kHex, "", 0},
      {"user number", &Controller::Outlets::userNumberEditText, "42", "user number", kHex, "42",
       32},
      {"account number", &Controller::Outlets::accountNumberEditText, "12345", "account number",
       kHex, "12345", 32},
      {"login name of 16 bytes", &Controller::Outlets::loginNameEditText, "abcdefghijklmnop",
       "user login name", kBase64, "abcdefghijklmnop", 24},
      {"login name of 17 bytes", &Controller::Outlets::loginNameEditText, "abcdefghijklmnopq",
       "user login name", kBase64, "abcdefghijklmnopq", 44},
      {"login name of 300 characters", &Controller::Outlets::loginNameEditText,
       std::string(300, 'x'), "user login name", kBase64, kLogin255, 344},
      {"login name in the system encoding", &Controller::Outlets::loginNameEditText,
       "Fr\xC3\xA9"
       "d",
       "user login name", kBase64,
       "Fr\x8E"
       "d",
       24},
      {"login name whose first character the encoding lacks",
       &Controller::Outlets::loginNameEditText,
       "\xE4\xB8\xAD"
       "ab",
       "user login name", kBase64, "", 0},
      {"folder pass code", &Controller::Outlets::folderPasswordEditText, "12345678",
       "folder pass code", kHex, "12345678", 32},
      {"folder pass code beyond one block", &Controller::Outlets::folderPasswordEditText,
       "12345678901234567890", "folder pass code", kHex, "1234567890123456", 32},
      {"folder pass code not in ASCII", &Controller::Outlets::folderPasswordEditText, "12\xC3\xA9",
       "folder pass code", kHex, "", 0},
      {"folder pass code over 255 bytes", &Controller::Outlets::folderPasswordEditText,
       std::string(256, '1'), "folder pass code", kHex, "", 0},
      {"user name", &Controller::Outlets::userNameEditText, "Zo\xC3\xAB \xE4\xB8\xAD", "user name",
       kPlain, "Zo\xC3\xAB \xE4\xB8\xAD", 8},
      {"job name", &Controller::Outlets::jobNameEditText, "Report", "job name", kPlain, "Report",
       6},
      {"folder name", &Controller::Outlets::folderNameEditText, "a/b", "folder name", kPlain, "a/b",
       3},
  };
  // One controller serves every case; each save overwrites the previous case's value under the
  // same key.
  auto panel = MakePanel();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    (panel->outlets().*c.field)->SetStringValue(c.text);
    ASSERT_TRUE(panel->SaveUserPreference());
    std::string stored = StoredString(c.key);
    // The length is checked first, so each form is decoded only at its expected size.
    ASSERT_EQ(stored.size(), c.length);
    if (c.form == kPlain) {
      EXPECT_EQ(stored, c.plain);
    } else if (c.form == kBase64) {
      EXPECT_EQ(DecryptBase64(stored), c.plain);
    } else {
      // Only upper-case hex digits are accepted in the stored text.
      EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
      EXPECT_EQ(DecryptHex(stored), c.plain);
      // Past the text's own blocks the cleared cipher buffer shows as zeros.
      size_t used = 2 * AesCipherLength(c.plain.size());
      // AesCipherLength gives the bytes the plaintext's blocks fill, doubled here for hex digits.
      // A 10-character password fills one 16-byte block, so 32 of its 64 digits are used and the
      // last 32 must be zeros.
      if (used < stored.size()) {
        EXPECT_EQ(stored.substr(used), std::string(stored.size() - used, '0'));
      }
    }
  }
}

// Every field's value is stored whatever its lock, and authentication reads true with the matrix
// left as opened. A new controller holds only the values whose bit is set in the stored mask.
TEST_F(PreferenceTest, TheMaskSaysWhichValuesComeBack) {
  const struct {
    const char* what;
    uint32_t locked;
  } kCases[] = {
      {"nothing locked", 0},
      {"pass code, user name and folder name locked", 1 | 8 | 256},
      {"everything locked", 511},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto panel = MakePanel();
    for (const auto& field : kLockables) {
      (panel->outlets().*field.editText)->SetStringValue("1234");
      (panel->outlets().*field.lockButton)->SetState((c.locked & field.bit) ? 1 : 0);
    }
    // A locked login name is masked in its field and held by the panel.
    if (c.locked & 2) panel->loginNameButtonProc(panel->outlets().loginNameButton);
    ASSERT_TRUE(panel->SaveUserPreference());
    auto stored = StoredPanel();
    // The mask is stored as an integer equal to the locked bits, 0 to 511 in these cases.
    EXPECT_EQ(stored.at("hold button"), PlistValue(int64_t{c.locked}));
    EXPECT_EQ(stored.at("authentication"), PlistValue(true));

    // Every value is saved; the next reading holds only the locked ones.
    auto next = MakePanel();
    EXPECT_EQ(next->heldPreferences().prefHoldButtonFlag, c.locked);
    EXPECT_EQ(next->heldPreferences().prefAuthenticationBooleanRef, true);
    for (const auto& field : kLockables) {
      SCOPED_TRACE(field.key);
      ASSERT_TRUE(stored.at(field.key).AsString());
      EXPECT_FALSE(stored.at(field.key).AsString()->empty());
      if (c.locked & field.bit) {
        EXPECT_EQ(next->heldPreferences().*field.held, *stored.at(field.key).AsString());
      } else {
        EXPECT_FALSE(next->heldPreferences().*field.held);
      }
    }
  }
}

// With the login-name lock on and its action run, the field shows something other than the typed
// name, yet the save stores the held real name. After unlocking and typing again, the typed name
// is the one stored.
TEST_F(PreferenceTest, ALockedLoginNameIsTheHeldOne) {
  auto panel = MakePanel();
  panel->outlets().loginNameEditText->SetStringValue("realname");
  panel->outlets().loginNameButton->SetState(1);
  panel->loginNameButtonProc(panel->outlets().loginNameButton);
  ASSERT_NE(panel->outlets().loginNameEditText->GetStringValue(), "realname");
  ASSERT_TRUE(panel->SaveUserPreference());
  EXPECT_EQ(DecryptBase64(StoredString("user login name")), "realname");

  panel->outlets().loginNameButton->SetState(0);
  panel->loginNameButtonProc(panel->outlets().loginNameButton);
  panel->outlets().loginNameEditText->SetStringValue("typed");
  ASSERT_TRUE(panel->SaveUserPreference());
  EXPECT_EQ(DecryptBase64(StoredString("user login name")), "typed");
}

// Row 0 of the authentication matrix stores true and row 1 stores false, so each save must change
// the stored value.
TEST_F(PreferenceTest, AuthenticationFollowsTheSelectedRow) {
  auto panel = MakePanel();
  for (int row : {1, 0}) {
    panel->outlets().authenticationMatrix->SelectCellAtRow(row);
    ASSERT_TRUE(panel->SaveUserPreference());
    EXPECT_EQ(StoredPanel().at("authentication"), PlistValue(row == 0));
  }
}

// Keys an operation does not set keep what another writer stored after the
// panel last read the domain, whoever that writer was.
TEST_F(PreferenceTest, KeysAnOperationDoesNotSetSurviveOtherWriters) {
  // JobControl3 has no folder-name field, so a user save leaves the folder name alone. A locked
  // login name with none held leaves the stored login in place. A folder save leaves the pass code
  // and mask alone. A null folder list in JobControl5 leaves files and address, and a
  // CheckPreference that matches writes over nothing.
  const PlistDictionary kFiles = {
      {"files", PlistArray{PlistDictionary{{"name", "Other"}, {"password", true}}}},
      {"address", "198.51.100.2"}};
  const struct {
    const char* what;
    const char* layout;
    std::function<void(Controller&)> setUp;
    std::function<bool(Controller&)> operation;
    PlistDictionary foreign;
  } kCases[] = {
      {"user values keep the folder list and address", "JobControl5", [](Controller&) {},
       [](Controller& p) { return p.SaveUserPreference(); }, kFiles},
      {"a layout without the folder-name field keeps the folder name",
       "JobControl3",
       [](Controller&) {},
       [](Controller& p) { return p.SaveUserPreference(); },
       {{"folder name", "Kept"}}},
      {"a locked login name with none held keeps the stored one",
       "JobControl5",
       [](Controller& p) {
         p.outlets().loginNameButton->SetState(1);
         // An ASSERT in a lambda returns only from the lambda; it checks that no login name is
         // held before the save.
         ASSERT_FALSE(p.loginNameMask().loginNameStringRef);
       },
       [](Controller& p) { return p.SaveUserPreference(); },
       {{"user login name", "KEPT"}}},
      {"the folder list keeps the user values",
       "JobControl3",
       [](Controller& p) {
         testsupport::LoadFolderList(p, FolderList{{"Mine", false, true, false}});
       },
       [](Controller& p) { return p.SaveFolderPreference(); },
       {{"pass code", "AB"}, {"hold button", int64_t{1}}}},
      {"no list and no address field keep both", "JobControl5",
       [](Controller& p) { testsupport::LoadFolderList(p, std::nullopt); },
       [](Controller& p) { return p.SaveFolderPreference(); }, kFiles},
      {"a matching check keeps everything", "JobControl5", [](Controller&) {},
       [](Controller& p) {
         p.CheckPreference();
         return true;
       },
       kFiles},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto panel = MakePanel(c.layout);
    c.setUp(*panel);
    // Another dialog for the same queue writes after this one read.
    PlistDictionary others = StoredPanel();
    for (const auto& [key, value] : c.foreign)
      others[key] = value;
    StoreDomain({{"Job Handling", others}, {"Other Panel", "kept"}});

    ASSERT_TRUE(c.operation(*panel));
    auto domain = StoredDomain();
    ASSERT_TRUE(domain);
    EXPECT_EQ(domain->at("Other Panel"), PlistValue("kept"));
    auto stored = StoredPanel();
    for (const auto& [key, value] : c.foreign)
      EXPECT_EQ(stored.at(key), value) << key;
  }
}

// GetUserPreference and GetFolderPreference read the file again instead of keeping what was loaded
// at opening. Mask 8 brings back only the user name, and a record with only a name gets all three
// flags false.
TEST_F(PreferenceTest, ReadsSeeWhatAnotherWriterStored) {
  auto panel = MakePanel();
  StoreDomain({{"Job Handling", Checked({{"hold button", int64_t{8}},
                                         {"user name", "Other"},
                                         {"files", PlistArray{PlistDictionary{{"name", "F"}}}}})}});
  panel->GetUserPreference();
  panel->GetFolderPreference();
  EXPECT_EQ(panel->heldPreferences().prefHoldButtonFlag, 8u);
  EXPECT_EQ(panel->heldPreferences().prefUserNameStringRef, "Other");
  EXPECT_EQ(panel->device().folderList, (FolderList{{"F", false, false, false}}));
}

// JobControl3 has the address field. The list includes a record with no name, and a fresh
// controller reads the same three records back in the same order.
TEST_F(PreferenceTest, TheFolderListAndAddressComeBack) {
  auto panel = MakePanel("JobControl3");
  panel->outlets().printersAddressEditText->SetStringValue("192.0.2.7");
  const FolderList kList = {{"Quick", false, false, false},
                            {std::nullopt, true, false, true},
                            {"Locked", true, true, false}};
  testsupport::LoadFolderList(*panel, kList);
  ASSERT_TRUE(panel->SaveFolderPreference());
  EXPECT_EQ(StoredString("address"), "192.0.2.7");
  EXPECT_EQ(MakePanel()->device().folderList, kList);
}

// Whatever lies in the file, the panel opens and reads no more than it can
// trust.
TEST_F(PreferenceTest, ACorruptOrForeignFileOpensThePanel) {
  // Each case writes raw bytes over the domain file before the controller opens. The controller
  // then falls back to no mask and an empty list, and rewrites the panel dictionary with only the
  // check keys.
  const std::string kXmlHead =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
  const struct {
    const char* what;
    std::string contents;
  } kCases[] = {
      {"not a property list", "\x01\x02 garbage <dict>"},
      {"an empty file", ""},
      {"root not a dictionary", kXmlHead + "<array><string>x</string></array></plist>"},
      {"panel not a dictionary",
       kXmlHead + "<dict><key>Job Handling</key><string>x</string></dict></plist>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // No controller has written yet, so the directory must be made before the raw file can be
    // placed in it.
    fs::create_directories(services_.PrefsDir());
    std::ofstream(DomainPath(), std::ios::binary) << c.contents;
    auto panel = MakePanel();
    EXPECT_EQ(panel->heldPreferences().prefHoldButtonFlag, 0u);
    EXPECT_EQ(panel->device().folderList, FolderList());
    EXPECT_EQ(StoredPanel(), Fresh());
  }
}

// A string or boolean mask reads as 0, and -1 reads as all 32 bits set. 0x100000001 keeps its low
// bits as 1 and 3.5 is cut to 3, but then no held values come back, while 1.0 restores the pass
// code. Authentication reads an integer 1 as true but not the string YES. A files value that is
// not an array gives an empty list; a non-record entry is dropped, and wrong-typed record fields
// read as absent or false, except that an integer dir of 1 reads as true.
TEST_F(PreferenceTest, StoredValuesOfTheWrongTypeAreReadSoundly) {
  const PlistArray kMixedFiles = {
      "not a record",
      PlistDictionary{{"name", "A"}, {"password", true}, {"dir", false}, {"add", true}},
      PlistDictionary{{"password", "yes"}, {"dir", int64_t{1}}},
      PlistDictionary{{"name", int64_t{7}}, {"add", PlistArray{}}},
  };
  const struct {
    const char* what;
    PlistDictionary stored;
    uint32_t mask;
    std::optional<std::string> passCode;
    std::optional<bool> authentication;
    FolderList folders;
  } kCases[] = {
      {"mask a string", {{"hold button", "1"}, {"pass code", "AB"}}, 0, {}, {}, {}},
      {"mask a boolean", {{"hold button", true}, {"pass code", "AB"}}, 0, {}, {}, {}},
      {"mask negative",
       {{"hold button", int64_t{-1}}, {"pass code", "AB"}, {"authentication", false}},
       0xFFFFFFFFu,
       "AB",
       false,
       {}},
      {"mask beyond 32 bits",
       {{"hold button", int64_t{0x100000001}}, {"pass code", "AB"}, {"authentication", true}},
       1,
       {},
       {},
       {}},
      {"mask a fraction", {{"hold button", 3.5}, {"pass code", "AB"}}, 3, {}, {}, {}},
      {"mask a whole real", {{"hold button", 1.0}, {"pass code", "AB"}}, 1, "AB", {}, {}},
      {"pass code a number",
       {{"hold button", int64_t{1}}, {"pass code", int64_t{5}}},
       1,
       {},
       {},
       {}},
      {"authentication a string",
       {{"hold button", int64_t{0}}, {"authentication", "YES"}},
       0,
       {},
       {},
       {}},
      {"authentication an integer",
       {{"hold button", int64_t{0}}, {"authentication", int64_t{1}}},
       0,
       {},
       true,
       {}},
      {"files not an array", {{"files", PlistDictionary{{"name", "A"}}}}, 0, {}, {}, {}},
      {"files of mixed records",
       {{"files", kMixedFiles}},
       0,
       {},
       {},
       {{"A", true, false, true},
        {std::nullopt, false, true, false},
        {std::nullopt, false, false, false}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StoreDomain({{"Job Handling", Checked(c.stored)}});
    auto panel = MakePanel();
    EXPECT_EQ(panel->heldPreferences().prefHoldButtonFlag, c.mask);
    EXPECT_EQ(panel->heldPreferences().prefSuspendKeyStringRef, c.passCode);
    EXPECT_EQ(panel->heldPreferences().prefAuthenticationBooleanRef, c.authentication);
    EXPECT_EQ(panel->device().folderList, c.folders);
  }
}

// The queue's identifier comes from outside: no identifier may place the
// domain's file anywhere but in the preferences directory.
TEST_F(PreferenceTest, HostileIdentifiersStayInThePreferencesDirectory) {
  // Identifiers with slashes, parent steps, an embedded zero byte or a percent escape still save
  // and read back under their own domain. A 300-character identifier cannot be stored, so its save
  // fails and nothing is held.
  const struct {
    std::string id;
    bool kept;
  } kCases[] = {
      {"../../escape", true}, {"/../../../tmp/escape", true},
      {"a/b", true},          {std::string("x\0y", 3), true},
      {"%2F", true},          {std::string(300, 'q'), false},
  };
  // Walking from the parent of the preferences directory also catches any file placed beside it.
  fs::path scratch = fs::path(services_.PrefsDir()).parent_path();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    auto callback = testsupport::MakeCallback();
    callback->GetPrinter().SetID(c.id);
    auto panel = testsupport::MakePanel(callback, "JobControl5");
    panel->outlets().suspendKeyEditText->SetStringValue("1234");
    panel->outlets().suspendKeyButton->SetState(1);
    EXPECT_EQ(panel->SaveUserPreference(), c.kept);

    auto again = testsupport::MakeCallback();
    again->GetPrinter().SetID(c.id);
    auto next = testsupport::MakePanel(again, "JobControl5");
    EXPECT_EQ(next->heldPreferences().prefHoldButtonFlag, c.kept ? 1u : 0u);
    EXPECT_EQ(next->heldPreferences().prefSuspendKeyStringRef.has_value(), c.kept);
  }
  // Only files directly in the preferences directory, beside the scratch
  // temporary directory.
  for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
    fs::path relative = fs::relative(entry.path(), scratch);
    std::string top = relative.begin()->string();
    // The tmp sibling belongs to the test services, so it is skipped.
    if (top == "tmp") continue;
    EXPECT_EQ(top, "prefs") << relative;
    if (entry.path() != services_.PrefsDir()) {
      EXPECT_EQ(entry.path().parent_path(), services_.PrefsDir());
      EXPECT_TRUE(entry.is_regular_file()) << relative;
    }
  }
}

// There are three ways to have no store: no printer identifier, an empty preferences directory
// path, and a path beneath a non-directory. In each, both saves fail, and reading leaves no mask
// and no folder list.
TEST_F(PreferenceTest, WithoutAStoreThePanelOpensAndSavesNothing) {
  const struct {
    const char* what;
    std::optional<std::string> printerID;
    std::optional<std::string> prefsDir;
  } kCases[] = {
      {"no printer identifier", std::nullopt, std::nullopt},
      {"no preferences directory", "Orvane_KV900", std::string()},
      {"a preferences directory that cannot be made", "Orvane_KV900", "/dev/null/prefs"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // An empty string is set as given; an empty optional leaves the fixture's directory in place.
    if (c.prefsDir) services_.Get().SetPreferencesDirectory(c.prefsDir);
    auto callback = testsupport::MakeCallback();
    callback->GetPrinter().SetID(c.printerID);
    auto panel = testsupport::MakePanel(callback, "JobControl3");
    panel->outlets().suspendKeyButton->SetState(1);
    EXPECT_FALSE(panel->SaveUserPreference());
    EXPECT_FALSE(panel->SaveFolderPreference());
    panel->GetUserPreference();
    EXPECT_EQ(panel->heldPreferences().prefHoldButtonFlag, 0u);
    EXPECT_FALSE(panel->device().folderList);
  }
  // With the real directory set back, finding it absent shows that none of the cases created it.
  services_.Get().SetPreferencesDirectory(services_.PrefsDir());
  EXPECT_FALSE(fs::exists(services_.PrefsDir()));
}

}  // namespace
