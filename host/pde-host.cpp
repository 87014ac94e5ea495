// pde-host: a headless, scriptable Print dialog that loads the job-handling
// plug-in and drives its panel step by step.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/HeldJobsJson.h"
#include "host/common/HostCallback.h"
#include "host/common/HostOptions.h"
#include "host/common/PanelState.h"
#include "host/common/PluginHost.h"
#include "host/common/SendJob.h"
#include "host/common/SettingsFile.h"
#include "platform/system/Services.h"
#include "platform/text/Unicode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "print/CupsQueue.h"
#include "print/HeldJobs.h"
#include "print/QueueJob.h"

namespace {

using host::kHostUsageError;

// The leading std::string lets the char literals and kHostOptionsUsage be joined with +; adjacent
// literals are joined by the compiler.
const std::string kUsage =
    std::string(
        "usage: pde-host [options] [step ...]\n"
        "options:\n") +
    host::kHostOptionsUsage +
    "  --hold-on-server        submit and apply hold at the print server a job the queue\n"
    "                          cannot keep waiting for its pass code, instead of sending\n"
    "                          nothing\n"
    "  --job ID                the held job ID of this user on the --printer queue, which\n"
    "                          apply gives its handling; its name is the job's name\n" +
    "steps:\n"
    "  view show hide restore save print      the dialog's calls\n"
    "  set OUTLET=VALUE  type OUTLET=TEXT  click OUTLET   what the user does\n"
    "  summary state settings                 print JSON on standard output\n"
    "  submit FILE       send FILE to the --printer queue as a job: the print settings\n"
    "                    to the kv900's driver, standard job attributes to any other\n"
    "                    printer; prints {\"printer\": NAME, \"job-id\": ID, \"not-kept\":\n"
    "                    [CHOICE, ...], \"readable-by-others\": [NAME, ...]} and warns when\n"
    "                    either is not empty; readable-by-others is null when the\n"
    "                    check cannot tell. A held job that the queue cannot keep\n"
    "                    waiting for its pass code is not sent: status 2\n"
    "  apply             give the --job held at the print server what submit would send\n"
    "                    to its queue, and release it; prints what submit prints. A job\n"
    "                    the printer would print at once stays held: status 2\n"
    "  jobs              print this user's held jobs on every queue as JSON: [{\"id\",\n"
    "                    \"queue\", \"name\", \"owner\", \"since\", \"why\",\n"
    "                    \"scheduler-reason\"}, ...], oldest first\n"
    "With no steps, runs the demo job: retention on, hold after print, pass "
    "code 1234, print.\n";

// One step of the command line, in the order given; argument stays empty for steps that take none.
struct Step {
  std::string name;
  std::string argument;  // OUTLET, OUTLET=VALUE or FILE
};

// What a step could not do; the run stops with the error's status.
class StepError : public std::runtime_error {
 public:
  // Bad step input keeps the usage status; failures reported by the print server pass their own
  // status.
  explicit StepError(const std::string& message, int status = kHostUsageError)
      : std::runtime_error(message), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

// Compares against each of the 15 step names; words starting with "--" never get here, because
// ReadArguments stops reading options at the first word without that prefix.
bool IsStepName(const std::string& word) {
  static const char* const kSteps[] = {"view",  "show",     "hide",   "restore", "save",
                                       "print", "set",      "type",   "click",   "summary",
                                       "state", "settings", "submit", "apply",   "jobs"};
  for (const char* step : kSteps) {
    if (word == step) return true;
  }
  return false;
}

// Only these four steps consume the next word; apply, jobs and the panel calls take none.
bool StepTakesArgument(const std::string& name) {
  return name == "set" || name == "type" || name == "click" || name == "submit";
}

// A job's number as --job gives it: a whole number above 0.
int ParseJobId(const std::string& text) {
  size_t used = 0;
  int id = 0;
  try {
    // std::stoi skips leading blanks and accepts a sign, so " 7" and "+7" give 7; out-of-range or
    // non-numeric text throws.
    id = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // used must cover the whole text, so "12x" fails, and "0" or "-3" fail on the sign check; "007"
  // is accepted as 7.
  if (used != text.size() || id <= 0) throw host::UsageError("--job: not a job's number: " + text);
  return id;
}

// What the command line asks for.
enum class Request { kRun, kHelp };

// Reads the options and steps; throws UsageError for a command line that
// asks for nothing sound.
Request ReadArguments(int argc, char** argv, host::HostOptions* options, bool* holdOnServer,
                      std::optional<int>* heldJob, std::vector<Step>* steps) {
  using host::UsageError;
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Options end at the first word without "--"; everything after it is read as steps, so an
    // option placed after a step is rejected as an unknown step.
    if (arg.rfind("--", 0) != 0) break;
    if (arg == "--help") return Request::kHelp;
    if (arg == "--hold-on-server") {
      *holdOnServer = true;
      continue;
    }
    if (arg == "--job") {
      if (i + 1 >= args.size()) throw UsageError("--job needs a job's number");
      *heldJob = ParseJobId(args[++i]);
      continue;
    }
    // ParseHostOption gets i by pointer; false means the word is not a host option.
    if (!host::ParseHostOption(args, &i, options)) throw UsageError("unknown option " + arg);
  }
  for (; i < args.size(); ++i) {
    Step step{args[i], std::string()};
    if (!IsStepName(step.name)) throw UsageError("unknown step " + step.name);
    if (StepTakesArgument(step.name)) {
      if (i + 1 >= args.size()) {
        throw UsageError(step.name +
                         (step.name == "submit" ? " needs a file" : " needs an outlet"));
      }
      step.argument = args[++i];
      // set and type need OUTLET=VALUE; click takes a bare outlet and submit a file path.
      bool wantsValue = step.name == "set" || step.name == "type";
      if (wantsValue && step.argument.find('=') == std::string::npos) {
        throw UsageError(step.name + " " + step.argument + ": expected OUTLET=VALUE");
      }
    }
    if (step.name == "submit") {
      // Checked while parsing, so a run with a queueless submit fails before any step executes.
      if (!options->printer) throw UsageError("submit needs a queue: --printer NAME");
      // The panel names the job before the document is sent: by the first
      // document of the run.
      bool first = std::none_of(steps->begin(), steps->end(),
                                [](const Step& earlier) { return earlier.name == "submit"; });
      // none_of looks only at the steps already pushed, so only the first submit names the job:
      // with "submit a.pdf submit b.pdf" the job is named after a.pdf.
      if (first) host::NameJobAfterDocument(step.argument, options);
    }
    // Options all come before steps, so heldJob is already known here.
    if (step.name == "apply" && !*heldJob) throw UsageError("apply needs a held job: --job ID");
    steps->push_back(std::move(step));
  }
  // Holds even with no steps: --job without --printer is refused.
  if (*heldJob && !options->printer) throw UsageError("--job needs its queue: --printer NAME");
  return Request::kRun;
}

// The command line's request; none, with the reason in `error`, when it
// asks for nothing sound.
std::optional<Request> ParseArguments(int argc, char** argv, host::HostOptions* options,
                                      bool* holdOnServer, std::optional<int>* heldJob,
                                      std::vector<Step>* steps, std::string* error) {
  // Usage errors from ParseJobId and ReadArguments all end up as nullopt with the message in
  // error.
  try {
    return ReadArguments(argc, argv, options, holdOnServer, heldJob, steps);
  } catch (const host::UsageError& e) {
    *error = e.what();
    return std::nullopt;
  }
}

// The demo as kUsage describes it: retention box on, suspendMatrix row 1 (hold after print), pass
// code 1234, then save and print, and the resulting settings printed.
std::vector<Step> DemoSteps() {
  return {{"view", ""},
          {"restore", ""},
          {"set", "retentionCheckBox=1"},
          {"set", "suspendMatrix=1"},
          {"set", "suspendKeyEditText=1234"},
          {"save", ""},
          {"print", ""},
          {"settings", ""}};
}

int ParseInteger(const std::string& text, const std::string& what) {
  try {
    size_t used = 0;
    // As in ParseJobId, the whole text must be used: "3.5" stops after "3" and is refused; the
    // error carries the usage status.
    int value = std::stoi(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  throw StepError(what + ": not a number: " + text);
}

void PrintJson(const nlohmann::ordered_json& json) {
  // Indent 2, non-ASCII left as UTF-8, and invalid UTF-8 replaced instead of making dump throw.
  std::cout << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

// Prints this user's held jobs; throws StepError when the scheduler cannot
// be asked.
void PrintHeldJobs() {
  print::CupsError error;
  std::optional<std::vector<print::HeldJob>> jobs = print::ListHeldJobs(&error);
  // The exit status comes from the kind of scheduler failure, not a fixed code.
  if (!jobs) throw StepError("jobs: " + error.message, print::ExitStatusFor(error.failure));
  PrintJson(host::HeldJobsJson(*jobs));
}

// The held job `jobId` of this user on `queue`, whose name becomes the
// job's name; throws StepError when it is not one, or has moved on.
print::HeldJob HeldJobOn(const std::string& queue, int jobId) {
  print::CupsError error;
  std::optional<print::HeldJob> held = print::FindHeldJob(jobId, &error);
  std::string what = "job " + std::to_string(jobId);
  // No job and no failure means the scheduler answered but the job is not held, so this is a
  // runtime failure, not a usage error.
  if (!held && error.failure == print::CupsFailure::kNone) {
    throw StepError(what + " is no longer held: it was released, cancelled or has printed",
                    host::kHostFailure);
  }
  if (!held) throw StepError(error.message, print::ExitStatusFor(error.failure));
  // A held job on another queue keeps the default usage status.
  if (held->queue != queue)
    throw StepError(what + " waits on " + held->queue + ", not on " + queue);
  return *held;
}

// Whether the steps need no panel: a list of held jobs needs no printer.
bool NeedNoPanel(const std::vector<Step>& steps) {
  // Empty steps give false, so the demo still gets a panel; a single non-jobs step also needs one.
  return !steps.empty() && std::all_of(steps.begin(), steps.end(),
                                       [](const Step& step) { return step.name == "jobs"; });
}

// Runs steps against the plug-in's panel as a person would. queue_ is set only with --printer and
// heldJob_ only with --job; ReadArguments refuses submit without --printer and apply without
// --job, which keeps the dereferences in Submit, Apply and JobToSend valid.
class Dialog {
 public:
  Dialog(platform::PDEPanel* panel, std::shared_ptr<host::HostCallback> callback,
         std::optional<std::string> queue, bool holdOnServer, std::optional<int> heldJob)
      : panel_(panel),
        callback_(std::move(callback)),
        queue_(std::move(queue)),
        holdOnServer_(holdOnServer),
        heldJob_(heldJob) {}

  void Run(const Step& step) {
    const std::string& name = step.name;
    if (name == "view") {
      // Each view step asks the panel again and replaces the cached view.
      view_ = panel_->panelView();
    } else if (name == "show") {
      panel_->willShow();
    } else if (name == "hide") {
      panel_->shouldHide();
    } else if (name == "restore") {
      panel_->restoreValuesAndReturnError(nullptr);
    } else if (name == "save") {
      panel_->saveValuesAndReturnError(nullptr);
    } else if (name == "print") {
      panel_->shouldPrint();
    } else if (name == "summary") {
      // ordered_json keeps the panel's label order; a repeated label keeps its last value.
      nlohmann::ordered_json json = nlohmann::ordered_json::object();
      for (const auto& [label, value] : panel_->summaryInfo())
        json[label] = value;
      Print(json);
    } else if (name == "state") {
      // With no view the output still has the focus and controls keys, so readers see one shape
      // either way.
      Print(View() ? host::PanelStateJson(*View())
                   : nlohmann::ordered_json{{"focus", nullptr},
                                            {"controls", nlohmann::ordered_json::object()}});
    } else if (name == "settings") {
      std::cout << host::SettingsToJson(callback_->GetSettings()) << std::endl;
    } else if (name == "set") {
      Set(step.argument);
    } else if (name == "type") {
      Type(step.argument);
    } else if (name == "click") {
      Click(step.argument);
    } else if (name == "submit") {
      Submit(step.argument);
    } else if (name == "apply") {
      Apply();
    } else if (name == "jobs") {
      PrintHeldJobs();
    }
  }

 private:
  static void Print(const nlohmann::ordered_json& json) { PrintJson(json); }

  // The panel as shown: a person operating it has it on screen, so the
  // dialog asks for its view.
  platform::View* View() {
    // Fetched lazily, so set, type, click and state work without an earlier view step.
    if (!view_) view_ = panel_->panelView();
    return view_.get();
  }

  // The control a person would operate, brought to the front.
  platform::Control* Operable(const std::string& step, const std::string& outlet) {
    platform::View* view = View();
    platform::Control* control = view ? view->FindControl(outlet) : nullptr;
    if (!control) throw StepError(step + " " + outlet + ": the panel has no such control");
    std::string why = host::WhyNotOperable(*control);
    if (!why.empty()) throw StepError(step + " " + outlet + ": cannot be operated now: " + why);
    // A negative tab page means the control sits on no tab; otherwise every tab view in the panel
    // is switched to that index.
    if (control->GetTabPage() >= 0) {
      for (platform::Control* other : view->GetControls()) {
        if (auto tabs = dynamic_cast<platform::TabView*>(other)) {
          tabs->SelectTabViewItemAtIndex(control->GetTabPage());
        }
      }
    }
    return control;
  }

  static std::pair<std::string, std::string> Split(const std::string& argument) {
    size_t equals = argument.find('=');
    // Splits at the first '=', so "field=a=b" gives outlet "field" and value "a=b".
    return {argument.substr(0, equals), argument.substr(equals + 1)};
  }

  void Set(const std::string& argument) {
    auto [outlet, value] = Split(argument);
    platform::Control* control = Operable("set", outlet);
    switch (control->GetKind()) {
      case platform::ControlKind::kCheckBox:
      case platform::ControlKind::kLockButton: {
        int state = ParseInteger(value, "set " + outlet);
        if (state != 0 && state != 1) throw StepError("set " + outlet + ": the state is 0 or 1");
        auto* button = static_cast<platform::Button*>(control);
        // Clicking toggles; a box already in that state is left alone.
        if (button->GetState() != state) {
          button->SetState(state);
          button->SendAction();
        }
        break;
      }
      case platform::ControlKind::kMatrix: {
        auto* matrix = static_cast<platform::Matrix*>(control);
        int row = ParseInteger(value, "set " + outlet);
        // Rows are counted from 0, so a matrix with 3 rows takes 0 to 2.
        if (row < 0 || row >= matrix->GetNumberOfRows()) {
          throw StepError("set " + outlet + ": no row " + value);
        }
        matrix->SelectCellAtRow(row);
        matrix->SendAction();
        break;
      }
      case platform::ControlKind::kPopUpButton: {
        auto* popup = static_cast<platform::PopUpButton*>(control);
        int index = ParseInteger(value, "set " + outlet);
        const platform::MenuItem* item = popup->GetMenu().GetItemAtIndex(index);
        // An index with no item, or one landing on a separator, is refused before anything is
        // selected.
        if (!item || item->IsSeparatorItem()) {
          throw StepError("set " + outlet + ": no item that can be chosen at " + value);
        }
        popup->SelectItemAtIndex(index);
        popup->SendAction();
        break;
      }
      case platform::ControlKind::kTextField: {
        auto* field = static_cast<platform::TextField*>(control);
        Focus(field);
        int64_t length = platform::Utf16Length(field->GetStringValue());
        // Clears the current text in one edit over its full UTF-16 length; lengths are in UTF-16
        // units, not bytes.
        if (length > 0) field->UserEdit(std::string(), {0, 0}, {0, length});
        // An empty value leaves the field cleared; a refused edit is only warned about, and the
        // action is still sent.
        if (!value.empty() && !field->UserEdit(value, {platform::Utf16Length(value), 0}, {0, 0})) {
          std::cerr << "pde-host: set " << outlet << ": the field refused the text\n";
        }
        field->SendAction();
        break;
      }
      default:
        throw StepError("set " + outlet + ": a " + platform::ControlKindName(control->GetKind()) +
                        " has no value to set");
    }
  }

  void Type(const std::string& argument) {
    auto [outlet, text] = Split(argument);
    platform::Control* control = Operable("type", outlet);
    if (control->GetKind() != platform::ControlKind::kTextField) {
      throw StepError("type " + outlet + ": not a text field");
    }
    auto* field = static_cast<platform::TextField*>(control);
    Focus(field);
    // One edit per code point, each appending at the end of the current text: "aé" makes two
    // edits, and a code point above U+FFFF moves the caret by two UTF-16 units.
    for (char32_t cp : platform::Utf8ToCodePoints(text)) {
      std::string character;
      platform::AppendUtf8(&character, cp);
      int64_t at = platform::Utf16Length(field->GetStringValue());
      if (!field->UserEdit(field->GetStringValue() + character,
                           {at + platform::Utf16Length(character), 0}, {at, 0})) {
        // What is typed into a secure field stays off the screen and the logs.
        std::cerr << "pde-host: type " << outlet << ": the field refused "
                  << (field->IsSecure() ? "a character" : "'" + character + "'") << "\n";
      }
    }
    // The action is sent once, after all characters, even when some were refused.
    field->SendAction();
  }

  void Click(const std::string& outlet) {
    platform::Control* control = Operable("click", outlet);
    // Checkboxes and other buttons go through set, which checks their state before clicking.
    if (control->GetKind() != platform::ControlKind::kPushButton) {
      throw StepError("click " + outlet + ": not a push button (use set)");
    }
    control->SendAction();
  }

  // The print settings as they stand go to the queue as the job the queue
  // keeps of them; each choice it does not keep is named.
  void Submit(const std::string& path) {
    print::QueueJob job = JobToSend("submit " + path + ": nothing sent: ");
    print::CupsError error;
    // SubmitCupsJob returns 0 on failure; JobToSend has already thrown when the settings cannot be
    // sent.
    int jobId = print::SubmitCupsJob(*queue_, path, job.title, job.options, &error);
    if (jobId == 0) {
      throw StepError("submit " + path + ": " + error.message, print::ExitStatusFor(error.failure));
    }
    Report(jobId, job);
  }

  // The held job gets what a submit of the print settings as they stand
  // would send to its queue, and goes on to the printer.
  void Apply() {
    std::string what = "apply to job " + std::to_string(*heldJob_);
    print::QueueJob job = JobToSend(what + ": the job stays held: ");
    print::CupsError error;
    // On failure the job stays held and the step ends with the scheduler's status.
    if (!print::ApplyToHeldJob(*heldJob_, job, &error)) {
      throw StepError(what + ": " + error.message, print::ExitStatusFor(error.failure));
    }
    Report(*heldJob_, job);
  }

  print::QueueJob JobToSend(const std::string& refusal) {
    std::vector<std::string> warnings;
    host::SendFailure failure;
    std::optional<print::QueueJob> job =
        host::JobToSend(*queue_, callback_->GetSettings(), holdOnServer_, &warnings, &failure);
    Warn(warnings);
    if (!job) throw StepError(refusal + failure.message, failure.status);
    return *job;
  }

  void Report(int jobId, const print::QueueJob& job) {
    std::vector<std::string> warnings;
    // The report is the JSON kUsage describes for submit and apply; its warnings go to standard
    // error first.
    nlohmann::ordered_json json = host::SentJobReport(*queue_, jobId, job, &warnings);
    Warn(warnings);
    Print(json);
  }

  static void Warn(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings)
      std::cerr << "pde-host: " << warning << "\n";
  }

  // A person clicks into a field before typing.
  static void Focus(platform::TextField* field) {
    // A field with no window is not focused, but the edit still goes ahead.
    if (platform::Window* window = field->GetWindow()) window->MakeFirstResponder(field);
  }

  platform::PDEPanel* panel_;
  std::shared_ptr<host::HostCallback> callback_;
  std::optional<std::string> queue_;
  bool holdOnServer_;
  std::optional<int> heldJob_;
  // Empty until a view step or the first call to View().
  platform::ViewRef view_;
};

int Run(int argc, char** argv) {
  host::HostOptions options;
  std::vector<Step> steps;
  std::string usageError;
  bool holdOnServer = false;
  std::optional<int> heldJob;
  std::optional<Request> request =
      ParseArguments(argc, argv, &options, &holdOnServer, &heldJob, &steps, &usageError);
  if (!request) {
    std::cerr << "pde-host: " << usageError << "\n" << kUsage;
    return kHostUsageError;
  }
  if (*request == Request::kHelp) {
    std::fputs(kUsage.c_str(), stdout);
    return 0;
  }
  // A command line with options but no steps runs the demo.
  if (steps.empty()) steps = DemoSteps();
  try {
    // No plug-in is loaded for a run of jobs steps alone; each one lists the jobs again, so "jobs
    // jobs" prints the list twice.
    if (NeedNoPanel(steps)) {
      for (size_t i = 0; i < steps.size(); ++i)
        PrintHeldJobs();
      return 0;
    }
    // The panel opens on the held job as it is, named as it is.
    if (heldJob) options.jobName = HeldJobOn(*options.printer, *heldJob).title;
  } catch (const StepError& e) {
    std::cerr << "pde-host: " << e.what() << "\n";
    return e.Status();
  }
  // Applied after the held job's name has replaced the job name.
  host::UseBuiltDefaults(&options);

  platform::StandardServices services;
  host::ConfigureServices(options, &services);
  // The title is dropped; message and reason go to standard error so standard output keeps only
  // JSON.
  services.SetAlertHandler([](const std::string&, const std::string& message,
                              const std::string& informativeText, const std::string& button) {
    // The reason goes on a line of its own, under the sentence it explains.
    std::cerr << "pde-host: alert: " << message;
    if (!informativeText.empty()) std::cerr << "\n                 " << informativeText;
    std::cerr << " [" << button << "]" << std::endl;
  });
  platform::InstalledServices installed(&services);

  std::string error;
  int status = 0;
  std::shared_ptr<host::HostCallback> callback = host::MakeHostCallback(options, &error, &status);
  if (!callback) {
    std::cerr << "pde-host: " << error << "\n";
    return status;
  }

  {
    // The plug-in host and dialog are destroyed at the end of this block, before the settings file
    // is written.
    host::PluginHost pluginHost;
    if (!pluginHost.Load(options.bundle, callback, &error)) {
      std::cerr << "pde-host: " << error << "\n";
      return kHostUsageError;
    }
    // The printer's identifier is the queue's name as the scheduler spells it.
    std::optional<std::string> queue;
    // Left empty without --printer, which the parser's checks make harmless for submit and apply.
    if (options.printer) queue = callback->GetPrinter().GetID();
    Dialog dialog(pluginHost.GetPanel(), callback, queue, holdOnServer, heldJob);
    try {
      for (const Step& step : steps)
        dialog.Run(step);
    } catch (const StepError& e) {
      std::cerr << "pde-host: " << e.what() << "\n";
      status = e.Status();
    }
  }
  // Settings are written only after every step succeeded, and only when a settings path was given.
  if (status == 0 && options.settingsPath &&
      !host::WriteSettingsFile(*options.settingsPath, callback->GetSettings(), &error)) {
    std::cerr << "pde-host: " << error << "\n";
    status = host::kHostFailure;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Exceptions other than the StepErrors caught in Run end the program with status 1.
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "pde-host: " << e.what() << "\n";
    return 1;
  }
}
