// The Print dialog's side of a panel: print settings, session, printer and
// the printer's PPD.
#pragma once

#include <cups/ppd.h>

#include "platform/pde/PDEPlugIn.h"

namespace host {

class HostCallback : public platform::PDEPluginCallback {
 public:
  HostCallback() { session_.SetCurrentPrinter(&printer_); }
  ~HostCallback() override {
    if (ppd_) ppdClose(ppd_);
  }

  bool respondsToWillChangePPDOptionKeyValue() const override { return constraintHandling_; }
  platform::PrintSession* printSession() override { return &session_; }
  platform::PrintSettings* printSettings() override { return &settings_; }
  ppd_file_t* ppdFile() override { return ppd_; }

  void SetConstraintHandling(bool on) { constraintHandling_ = on; }
  // The callback owns the PPD from now on.
  void SetPPD(ppd_file_t* ppd) {
    if (ppd_) ppdClose(ppd_);
    ppd_ = ppd;
  }
  platform::Printer& GetPrinter() { return printer_; }
  platform::PrintSettings& GetSettings() { return settings_; }

 private:
  bool constraintHandling_ = true;
  platform::PrintSession session_;
  platform::Printer printer_;
  platform::PrintSettings settings_;
  ppd_file_t* ppd_ = nullptr;
};

}  // namespace host
