// The reader of the print settings with arbitrary values under every key it
// reads, and arbitrary held preference values: a real panel restores them,
// saves and prints, and the dialogs after it show and save the same.
//
// The input is lines of "name=value":
//   layout=NAME           one of the bundled layouts (else the printer's choice)
//   encoding=NAME         the system encoding, as pde-host names it
//   jobname=TEXT          the job's name, up to its first NUL
//   pref.KEY=VALUE        a value of the printer's preference domain ("hold
//                         button" a number, "authentication" true or false)
//   KEY=VALUE             the print-settings key "orvane.print.PrintSettings.KEY"
#include <cstdio>
#include <cstdlib>

#include "fuzz/support/FuzzSupport.h"
#include "platform/prefs/UserDefaults.h"
#include "platform/text/TextEncoding.h"
#include "settings/KeyTable.h"

namespace {

// The job-handling keys of the settings, as the driver finds them.
std::map<std::string, std::string> JobHandlingKeys(const platform::PrintSettings& settings) {
  std::map<std::string, std::string> keys;
  for (const auto& [key, value] : settings.GetValues()) {
    if (key.rfind(kPrintSettingsKeyPrefix, 0) == 0) keys[key] = value;
  }
  return keys;
}

void Report(const char* what, const std::map<std::string, std::string>& keys) {
  std::fprintf(stderr, "%s:\n", what);
  for (const auto& [key, value] : keys)
    std::fprintf(stderr, "  %s=%s\n", key.c_str(), value.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto dialog = fuzzsupport::FreshDialog();
  std::string layout;
  platform::PlistDictionary panelPreferences{{"Model Name", dialog->ppdFile()->modelname},
                                             {"Release Number", "2.00"}};
  for (const auto& [name, value] : fuzzsupport::NamedLines(data, size)) {
    if (name == "layout") {
      layout = value;
    } else if (name == "encoding") {
      if (auto encoding = platform::EncodingFromName(value))
        fuzzsupport::Services().Get().SetSystemEncoding(*encoding);
    } else if (name == "jobname") {
      // The printing system's job names are C strings.
      dialog->GetSettings().SetJobName(std::string(value.c_str()));
    } else if (name.rfind("pref.", 0) == 0) {
      std::string key = name.substr(5);
      if (key == "hold button") {
        panelPreferences[key] = static_cast<int64_t>(std::strtoll(value.c_str(), nullptr, 10));
      } else if (key == "authentication") {
        panelPreferences[key] = value == "true";
      } else {
        panelPreferences[key] = value;
      }
    } else {
      dialog->GetSettings().SetValue(kPrintSettingsKeyPrefix + name, value);
    }
  }
  if (layout != "JobControl" && layout != "JobControl2" && layout != "JobControl3" &&
      layout != "JobControl4" && layout != "JobControl5") {
    layout.clear();
  }
  platform::UserDefaults defaults(fuzzsupport::Services().PrefsDir());
  defaults.setPersistentDomain({{"Job Handling", panelPreferences}}, "orvane.mfp.Orvane_KV900");
  if (!defaults.synchronize()) std::abort();

  // A dialog on the arbitrary settings, then two more, each on what the one
  // before left. Texts the system encoding cannot hold are cut short by the
  // first save; from then on every dialog shows and saves the same.
  std::map<std::string, std::string> saves[3];
  for (size_t dialogs = 0; dialogs < std::size(saves); ++dialogs) {
    auto panel = testsupport::MakePanel(dialog, layout, fuzzsupport::Bundle());
    fuzzsupport::RunJob(*panel);
    // The first save is only the start of the next dialog.
    if (dialogs > 0) saves[dialogs] = JobHandlingKeys(dialog->GetSettings());
  }
  if (saves[2] != saves[1]) {
    Report("second save", saves[1]);
    Report("third save", saves[2]);
    std::abort();
  }
  fuzzsupport::ReleaseDialog();
  return 0;
}
