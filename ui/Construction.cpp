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
  if (!control) return;
  std::optional<std::string> label = self.localizedStringValue(control);
  if (!label) return;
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
  int pages = std::min(tabs->GetNumberOfTabViewItems(), kTranslatedPages);
  for (int page = 0; page < pages; ++page) {
    if (auto label = self.localizedStringValue(tabs->GetLabelAtIndex(page))) {
      tabs->SetLabelAtIndex(page, std::move(*label));
    }
  }
  tabs->SelectTabViewItemAtIndex(0);
}

// Open padlock while unlocked, closed while locked.
void GivePadlock(platform::Button* lock) {
  if (!lock) return;
  lock->SetImage(initWithSystemIconType(platform::FourCharCode("ulck")));
  lock->SetAlternateImage(initWithSystemIconType(platform::FourCharCode("lock")));
}

// A field takes its filter for good; an absent field takes none.
void AttachFilter(platform::TextField* field, std::unique_ptr<platform::Formatter> filter) {
  if (field) field->SetFormatter(std::move(filter));
}

std::unique_ptr<MyIntegerNumberFilter> DigitsFilter(int64_t maximum) {
  auto filter = std::make_unique<MyIntegerNumberFilter>();
  filter->SetmaxCharactersCount(maximum);
  return filter;
}

void PrepareControls(Controller& self) {
  TranslateTabs(self, self.tabView);

  TranslateAll(self,
               {self.retentionCheckBox, self.suspendBox, self.holdOnlyRadioButton,
                self.holdAfterRadioButton, self.samplePrintRadioButton, self.suspendKeyStaticText});
  AttachFilter(self.suspendKeyEditText, DigitsFilter(self.getPasswordMax()));
  GivePadlock(self.suspendKeyButton);

  TranslateAll(self, {self.filingBox, self.folderSelectionStaticText});
  self.makeFolderPopup();
  TranslateAll(
      self, {self.quickFileRadioButton, self.mainFolderRadioButton, self.customFolderRadioButton});

  Translate(self, self.folderPasswordStaticText);
  AttachFilter(self.folderPasswordEditText, DigitsFilter(self.getPasswordMax()));
  GivePadlock(self.folderPasswordButton);

  TranslateAll(self, {self.authenticationRadioButton, self.loginNameStaticText});
  auto loginFilter = std::make_unique<LoginnameInputFilter>();
  loginFilter->setCallback(&self);
  AttachFilter(self.loginNameEditText, std::move(loginFilter));
  GivePadlock(self.loginNameButton);

  Translate(self, self.passwordStaticText);
  auto passwordFilter = std::make_unique<MyRomanFilter>();
  passwordFilter->SetmaxCharactersCount(kPasswordMax);
  AttachFilter(self.passwordEditText, std::move(passwordFilter));
  GivePadlock(self.passwordButton);

  Translate(self, self.userNumberRadioButton);
  AttachFilter(self.userNumberEditText, DigitsFilter(self.getPasswordMax()));
  GivePadlock(self.userNumberButton);

  Translate(self, self.accountNumberStaticText);
  AttachFilter(self.accountNumberEditText, DigitsFilter(self.getPasswordMax()));
  GivePadlock(self.accountNumberButton);

  TranslateAll(self, {self.jobIDBox, self.userNameStaticText});
  GivePadlock(self.userNameButton);
  Translate(self, self.jobNameStaticText);
  GivePadlock(self.jobNameButton);

  Translate(self, self.printersAddressStaticText);
  if (self.mfpURL && self.printersAddressEditText) {
    self.printersAddressEditText->SetStringValue(*self.mfpURL);
  }
  Translate(self, self.getFolderNameButton);
  GivePadlock(self.folderNameButton);
  if (self.chasingArrow) self.chasingArrow->SetHidden(true);
}

}  // namespace

void OrvanePrintPdeKv900JC::initializeUI() {
  _PDEProlog(this, "--initializeUI:");
  if (!hasInited) {
    PrepareControls(*this);
    hasInited = true;
  }
  _PDEEpilog(this, "--initializeUI:=void");
}
