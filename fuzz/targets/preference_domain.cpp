// The preference domain reader on arbitrary files: the panel opens on
// whatever the domain file holds, restores what it finds, and what it
// writes back at print time reads back whole, giving a later dialog the
// same held values.
#include <cstdlib>

#include "fuzz/support/FuzzSupport.h"
#include "platform/prefs/UserDefaults.h"

namespace {

const char* const kLayouts[] = {"JobControl", "JobControl2", "JobControl3", "JobControl4",
                                "JobControl5"};

// What GetUserPreference loaded.
struct Held {
  uint32_t mask;
  std::vector<std::optional<std::string>> values;
  std::optional<bool> authentication;
  std::optional<FolderList> folders;

  explicit Held(const OrvanePrintPdeKv900JC& p)
      : mask(p.heldPreferences().prefHoldButtonFlag),
        values{p.heldPreferences().prefSuspendKeyStringRef,
               p.heldPreferences().prefLoginNameStringRef,
               p.heldPreferences().prefPasswordStringRef,
               p.heldPreferences().prefUserNumberStringRef,
               p.heldPreferences().prefUserNameStringRef,
               p.heldPreferences().prefJobNameStringRef,
               p.heldPreferences().prefFolderPassStringRef,
               p.heldPreferences().prefAccountNumberStringRef,
               p.heldPreferences().prefFolderNameStringRef},
        authentication(p.heldPreferences().prefAuthenticationBooleanRef),
        folders(p.device().folderList) {}
  bool operator==(const Held&) const = default;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto dialog = fuzzsupport::FreshDialog();
  fuzzsupport::WriteFileOrDie(fuzzsupport::DomainPath(),
                              std::string_view(reinterpret_cast<const char*>(data), size));
  // The layout varies with the input, so that every layout meets every file.
  auto panel =
      testsupport::MakePanel(dialog, kLayouts[size % std::size(kLayouts)], fuzzsupport::Bundle());
  fuzzsupport::RunJob(*panel);

  platform::UserDefaults defaults(fuzzsupport::Services().PrefsDir());
  auto domain = defaults.persistentDomainForName("orvane.mfp.Orvane_KV900");
  if (!domain) std::abort();
  auto found = domain->find("Job Handling");
  if (found == domain->end() || !found->second.AsDictionary()) std::abort();

  auto next = OrvanePrintPdeKv900JC::initWithCallback(dialog, fuzzsupport::Bundle());
  if (!(Held(*next) == Held(*panel))) std::abort();
  fuzzsupport::ReleaseDialog();
  return 0;
}
