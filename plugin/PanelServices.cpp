// What the printer's PPD says, the panel's fixed answers for this model, the
// localization of labels and the padlock icons.
#include <cstring>

#include <cups/ppd.h>

#include "platform/ui/Box.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "plugin/OrvanePrintPdeKv900JC.h"

namespace {

// True only when a PPD is present and its Option8 choice Installed is marked; a null PPD counts as
// no disk.
bool HardDiskInstalled(ppd_file_t* ppd) {
  return ppd && ppdIsMarked(ppd, "Option8", "Installed") == 1;
}

// The white space a scanner skips before a label's text.
bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

// Maps the PPD's encoding name to a string encoding by exact, case-sensitive match; a missing PPD,
// missing name or unlisted name falls back to Mac OS Roman.
platform::NSStringEncoding getEncodingFromPPD(ppd_file_t* ppd) {
  if (!ppd || !ppd->lang_encoding) return platform::NSMacOSRomanStringEncoding;
  static const struct {
    const char* name;
    platform::NSStringEncoding encoding;
  } kTable[] = {
      {"ISOLatin1", platform::NSISOLatin1StringEncoding},
      {"WindowsANSI", platform::NSWindowsCP1252StringEncoding},
      {"JIS83-RKSJ", platform::NSShiftJISStringEncoding},
      {"UTF-8", platform::NSUTF8StringEncoding},
      {"UTF8", platform::NSUTF8StringEncoding},
  };
  for (const auto& entry : kTable) {
    if (std::strcmp(ppd->lang_encoding, entry.name) == 0) return entry.encoding;
  }
  return platform::NSMacOSRomanStringEncoding;
}

int OrvanePrintPdeKv900JC::getUIMode() {
  // Mode 3 with the hard disk installed, 2 without, read from the same PPD mark as CheckHardDisk.
  return HardDiskInstalled(host_.ppd) ? 3 : 2;
}

bool OrvanePrintPdeKv900JC::CheckHardDisk() {
  return HardDiskInstalled(host_.ppd);
}

int OrvanePrintPdeKv900JC::getPasswordMax() {
  return 5;
}

std::optional<std::string> OrvanePrintPdeKv900JC::localizedStringValue(
    const std::optional<std::string>& text) {
  // Skips leading white space, localizes the text up to the first colon and re-appends one colon:
  // "  Job Name: x" looks up "Job Name" and returns its label plus ":", dropping the leading
  // spaces and all after the colon.
  if (!text) return std::nullopt;
  const std::string& source = *text;
  size_t start = 0;
  while (start < source.size() && IsWhiteSpace(source[start]))
    ++start;
  size_t colon = source.find(':', start);
  size_t end = colon == std::string::npos ? source.size() : colon;
  // Text that is blank, or starts with a colon once white space is skipped, comes back unchanged.
  if (start >= end) return source;
  std::string key = source.substr(start, end - start);
  // Without a bundle the key itself is the label.
  std::string label =
      host_.pdeBundle ? host_.pdeBundle->localizedStringForKey(key, std::string()) : key;
  if (colon != std::string::npos) label += ':';
  return label;
}

// Reads the control's text by its concrete type, tried in this order; any other control yields
// none.
std::optional<std::string> OrvanePrintPdeKv900JC::localizedStringValue(
    const platform::Control* control) {
  if (auto field = dynamic_cast<const platform::TextField*>(control)) {
    return localizedStringValue(field->GetStringValue());
  }
  if (auto box = dynamic_cast<const platform::Box*>(control)) {
    return localizedStringValue(box->GetTitle());
  }
  if (auto button = dynamic_cast<const platform::Button*>(control)) {
    return localizedStringValue(button->GetTitle());
  }
  if (auto cell = dynamic_cast<const platform::ButtonCell*>(control)) {
    return localizedStringValue(cell->GetTitle());
  }
  return std::nullopt;
}

platform::ImageRef initWithSystemIconType(uint32_t fourCharCode) {
  // The system icon for a four-character file type, at 18 by 18.
  return platform::Image::ForFileType(fourCharCode, platform::Size{18, 18});
}
