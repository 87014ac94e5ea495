// Preparing the loaded controls once: translated texts, input filters,
// padlock images, the folder menu, the device address. No job value is set
// and no rule runs here; the settings reader does both afterwards.
#include <algorithm>
#include <initializer_list>
#include <memory>

#include "platform/trace/Trace.h"
#include "platform/ui/Box.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "plugin/OrvanePrintPdeKv900JC.h"
#include "ui/InputFilters.h"

namespace {

using Controller = OrvanePrintPdeKv900JC;

// The tab view's pages that carry translatable labels.
constexpr int kTranslatedPages = 3;
// The longest password the device takes.
constexpr int64_t kPasswordMax = 31;

// Replaces a control's title or text by its translation; the layout's texts
// are the keys.
void Translate(Controller& self, platform::Control* control) {
  // A null outlet is skipped, so a layout without this control still prepares.
  if (!control) return;
  std::optional<std::string> label = self.localizedStringValue(control);
  // With no translation the control keeps the text the layout gave it.
  if (!label) return;
  // The casts are tried in this order and only the first match receives the translation. A control
  // of none of these four types is left unchanged.
  if (auto field = dynamic_cast<platform::TextField*>(control)) {
    field->SetStringValue(std::move(*label));
  } else if (auto box = dynamic_cast<platform::Box*>(control)) {
    box->SetTitle(std::move(*label));
  } else if (auto button = dynamic_cast<platform::Button*>(control)) {
    button->SetTitle(std::move(*label));
  } else if (auto cell = dynamic_cast<platform::ButtonCell*>(control)) {
    cell->SetTitle(std::move(*label));
  }
}

void TranslateAll(Controller& self, std::initializer_list<platform::Control*> controls) {
  for (platform::Control* control : controls)
    Translate(self, control);
}

void TranslateTabs(Controller& self, platform::TabView* tabs) {
  if (!tabs) return;
  // Only the first kTranslatedPages pages are translated, and never more pages than the view has.
  // For example, a view with two pages gets pages 0 and 1 translated.
  int pages = std::min(tabs->GetNumberOfTabViewItems(), kTranslatedPages);
  for (int page = 0; page < pages; ++page) {
    if (auto label = self.localizedStringValue(tabs->GetLabelAtIndex(page))) {
      tabs->SetLabelAtIndex(page, std::move(*label));
    }
  }
  // The first page is selected whatever page the layout opened on.
  tabs->SelectTabViewItemAtIndex(0);
}

// The pictures of every lock button, looked up once for the panel: open
// while unlocked, closed while locked.
struct Padlock {
  // Both icons are looked up when a Padlock is constructed. PrepareControls builds one and hands
  // it to every lock button, so each lookup runs once per preparation.
  platform::ImageRef open = initWithSystemIconType(platform::FourCharCode("ulck"));
  platform::ImageRef closed = initWithSystemIconType(platform::FourCharCode("lock"));
};

void GivePadlock(platform::Button* lock, const Padlock& padlock) {
  if (!lock) return;
  // The open picture is the normal image and the closed one the alternate image.
  lock->SetImage(padlock.open);
  lock->SetAlternateImage(padlock.closed);
}

// A field takes its filter for good; an absent field takes none.
void AttachFilter(platform::TextField* field, std::unique_ptr<platform::Formatter> filter) {
  // The filter is moved into the field. With no field, the unique_ptr parameter destroys it when
  // this returns.
  if (field) field->SetFormatter(std::move(filter));
}

// This digits-only filter serves the pass code, folder password, user number and account number
// fields, each capped at the length passed in.
std::unique_ptr<MyIntegerNumberFilter> DigitsFilter(int64_t maximum) {
  auto filter = std::make_unique<MyIntegerNumberFilter>();
  filter->SetmaxCharactersCount(maximum);
  return filter;
}

void PrepareControls(Controller& self) {
  // This one instance supplies the images for all eight lock buttons below.
  const Padlock padlock;
  TranslateTabs(self, self.outlets().tabView);

  TranslateAll(self, {self.outlets().retentionCheckBox, self.outlets().suspendBox,
                      self.outlets().holdOnlyRadioButton, self.outlets().holdAfterRadioButton,
                      self.outlets().samplePrintRadioButton, self.outlets().suspendKeyStaticText});
  // The pass code is capped by getPasswordMax(). kPasswordMax caps only the login password field.
  AttachFilter(self.outlets().suspendKeyEditText, DigitsFilter(self.getPasswordMax()));
  GivePadlock(self.outlets().suspendKeyButton, padlock);

  TranslateAll(self, {self.outlets().filingBox, self.outlets().folderSelectionStaticText});
  // The folder menu is filled here, before any rule reads the popup's selected index.
  self.makeFolderPopup();
  TranslateAll(self, {self.outlets().quickFileRadioButton, self.outlets().mainFolderRadioButton,
                      self.outlets().customFolderRadioButton});

  Translate(self, self.outlets().folderPasswordStaticText);
  AttachFilter(self.outlets().folderPasswordEditText, DigitsFilter(self.getPasswordMax()));
  GivePadlock(self.outlets().folderPasswordButton, padlock);

  TranslateAll(self,
               {self.outlets().authenticationRadioButton, self.outlets().loginNameStaticText});
  auto loginFilter = std::make_unique<LoginnameInputFilter>();
  // The filter keeps a plain pointer to this controller and does not own it.
  loginFilter->setCallback(&self);
  AttachFilter(self.outlets().loginNameEditText, std::move(loginFilter));
  GivePadlock(self.outlets().loginNameButton, padlock);

  Translate(self, self.outlets().passwordStaticText);
  auto passwordFilter = std::make_unique<MyRomanFilter>();
  // The login password accepts any character, up to kPasswordMax (31) characters.
  passwordFilter->SetmaxCharactersCount(kPasswordMax);
  AttachFilter(self.outlets().passwordEditText, std::move(passwordFilter));
  GivePadlock(self.outlets().passwordButton, padlock);

  Translate(self, self.outlets().userNumberRadioButton);
  AttachFilter(self.outlets().userNumberEditText, DigitsFilter(self.getPasswordMax()));
  GivePadlock(self.outlets().userNumberButton, padlock);

  Translate(self, self.outlets().accountNumberStaticText);
  AttachFilter(self.outlets().accountNumberEditText, DigitsFilter(self.getPasswordMax()));
  GivePadlock(self.outlets().accountNumberButton, padlock);

  TranslateAll(self, {self.outlets().jobIDBox, self.outlets().userNameStaticText});
  GivePadlock(self.outlets().userNameButton, padlock);
  Translate(self, self.outlets().jobNameStaticText);
  GivePadlock(self.outlets().jobNameButton, padlock);

  Translate(self, self.outlets().printersAddressStaticText);
  // The address is written only when the device reports one and the field exists. Otherwise the
  // field keeps the layout's text.
  if (self.device().mfpURL && self.outlets().printersAddressEditText) {
    self.outlets().printersAddressEditText->SetStringValue(*self.device().mfpURL);
  }
  Translate(self, self.outlets().getFolderNameButton);
  GivePadlock(self.outlets().folderNameButton, padlock);
  // The progress indicator starts hidden.
  if (self.outlets().chasingArrow) self.outlets().chasingArrow->SetHidden(true);
}

}  // namespace

void OrvanePrintPdeKv900JC::initializeUI() {
  // The prolog and epilog trace lines bracket the call even when preparation is skipped.
  _PDEProlog(this, "--initializeUI:");
  // hasInited makes preparation run once. A later call leaves the controls alone, so filters are
  // not replaced and the tab selection is not reset to page 0.
  if (!host_.hasInited) {
    PrepareControls(*this);
    host_.hasInited = true;
  }
  _PDEEpilog(this, "--initializeUI:=void");
}
