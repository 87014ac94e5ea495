// bench-report: writes the results page from the JSON output of the
// benchmark programs: the machine, then each goal with its figures, ratio
// and verdict.
//
// usage: bench-report OUTPUT.md LIFECYCLE.json FOLDERS.json FETCH.json OPENING.json WATCH.json
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One benchmark's result: the median of its repetitions where it was
// repeated.
struct Run {
  double realNs = 0;
  double cpuNs = 0;
  std::string label;
  std::map<std::string, double> counters;
  // How many repetitions the median is of; 1 for a run not repeated.
  int repetitions = 1;
  std::optional<std::string> error;
};

struct Results {
  std::map<std::string, Run> runs;  // by run name
  nlohmann::json context;
};

double Nanoseconds(double value, const std::string& unit) {
  if (unit == "us") return value * 1e3;
  if (unit == "ms") return value * 1e6;
  if (unit == "s") return value * 1e9;
  return value;
}

Results ReadResults(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  nlohmann::json json = nlohmann::json::parse(in);
  Results results;
  results.context = json.value("context", nlohmann::json::object());
  static const char* const kCounters[] = {"answer_bytes",
                                          "peak_above_baseline_bytes",
                                          "peak_per_answer_byte",
                                          "cpu_percent_of_core",
                                          "requests_per_minute",
                                          "scheduler_cpu_ms_per_minute",
                                          "subscribed_watches",
                                          "missed_jobs",
                                          "foreign_jobs_reported",
                                          "subscribed_latency_median_ms",
                                          "subscribed_latency_max_ms",
                                          "refused_latency_median_ms",
                                          "refused_latency_max_ms"};
  for (const nlohmann::json& entry : json.value("benchmarks", nlohmann::json::array())) {
    bool aggregate = entry.value("run_type", "") == "aggregate";
    if (aggregate && entry.value("aggregate_name", "") != "median") continue;
    std::string name = entry.value("run_name", entry.value("name", ""));
    // The first repetition stands until the median, which follows them all,
    // replaces it.
    if (!aggregate && results.runs.count(name) && !results.runs[name].error) continue;
    Run run;
    if (entry.value("error_occurred", false)) {
      run.error = entry.value("error_message", std::string("failed"));
    }
    std::string unit = entry.value("time_unit", "ns");
    run.realNs = Nanoseconds(entry.value("real_time", 0.0), unit);
    run.cpuNs = Nanoseconds(entry.value("cpu_time", 0.0), unit);
    run.label = entry.value("label", "");
    if (aggregate) run.repetitions = entry.value("repetitions", 1);
    for (const char* counter : kCounters) {
      if (entry.contains(counter)) run.counters[counter] = entry[counter].get<double>();
    }
    results.runs[name] = run;
  }
  return results;
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Time(double ns) {
  if (ns >= 1e6) return Format("%.2f ms", ns / 1e6);
  if (ns >= 1e3) return Format("%.1f µs", ns / 1e3);
  return Format("%.0f ns", ns);
}

std::string Bytes(double bytes) {
  return Format("%.1f MB", bytes / 1e6);
}

// The first value of a "Key: value" file (/proc/cpuinfo, /proc/meminfo).
std::string ProcField(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    size_t start = line.find_first_not_of(" \t", colon + 1);
    return start == std::string::npos ? "" : line.substr(start);
  }
  return "unknown";
}

int CountProcLines(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  int count = 0;
  while (std::getline(in, line))
    count += line.rfind(key, 0) == 0;
  return count;
}

std::string LoadAverage(const nlohmann::json& context) {
  std::string text;
  for (const nlohmann::json& value : context.value("load_avg", nlohmann::json::array())) {
    if (!text.empty()) text += ' ';
    text += Format("%.2f", value.get<double>());
  }
  return text.empty() ? "unknown" : text;
}

// A row of the goals table.
struct Row {
  std::string measure, figure, reference, ratio, goal, verdict;
};

class Page {
 public:
  Page(Results lifecycle, Results folders, Results fetch, Results opening, Results held,
       Results watch, Results agent)
      : lifecycle_(std::move(lifecycle)),
        folders_(std::move(folders)),
        fetch_(std::move(fetch)),
        opening_(std::move(opening)),
        held_(std::move(held)),
        watch_(std::move(watch)),
        agent_(std::move(agent)) {}

  std::string Write() const {
    std::ostringstream out;
    out << "# Benchmark results\n\n"
        << "Written by `bench/run.sh` (do not edit); rerun it to measure again. Times are the\n"
        << "medians of the repetitions, wall-clock; each repetition is the mean of many\n"
        << "iterations. Ratios divide the panel's figure by the reference's.\n\n";
    Machine(out);
    out << "\n## Goals\n\n"
        << "| Measure | Figure | Reference | Ratio | Goal | Met |\n"
        << "|---|---|---|---|---|---|\n";
    for (const Row& row : Rows()) {
      out << "| " << row.measure << " | " << row.figure << " | " << row.reference << " | "
          << row.ratio << " | " << row.goal << " | " << row.verdict << " |\n";
    }
    out << "\n## More figures\n\n"
        << "| Measure | Wall | CPU | Note |\n|---|---|---|---|\n";
    for (const auto* results :
         {&lifecycle_, &folders_, &fetch_, &opening_, &held_, &watch_, &agent_}) {
      for (const auto& [name, run] : results->runs) {
        out << "| `" << name << "` | " << (run.error ? "failed: " + *run.error : Time(run.realNs))
            << " | " << (run.error ? "" : Time(run.cpuNs)) << " | " << run.label << " |\n";
      }
    }
    out << "\n## What is measured\n\n" << kMethod;
    return out.str();
  }

 private:
  static constexpr const char* kMethod =
      "- Lifecycle (`bench-lifecycle`): one Print dialog's whole use of the panel in one\n"
      "  process: `initWithCallback`, `panelView`, restore, save, `shouldPrint` with its\n"
      "  preference save and reload, and release, after a first job (retention on, hold\n"
      "  after print, a locked pass code) has left held values and job keys behind. The\n"
      "  reference is libcups parsing a real multifunction printer's PPD, the HP Color\n"
      "  LaserJet 4730mfp's from Debian's `printer-driver-postscript-hp` (`ppdOpenFile`,\n"
      "  `ppdMarkDefaults`, `ppdClose`), measured in the same run; the sample PPD's parse\n"
      "  (`BM_PPDParse/sample`) is given for information.\n"
      "- Folders (`bench-folders`): a response file of N folders (written once per size)\n"
      "  parsed by `parseXML` and the menu rebuilt by `makeFolderPopup`, the menu holding\n"
      "  the previous N folders as after an earlier fetch; the reference is pugixml alone\n"
      "  loading the same file (`xml_document::load_file`, default options). The goals\n"
      "  hold from 1,000 to 100,000 folders; 10 folders are given for information. Linear:\n"
      "  ten times the folders may take at most thirteen times the time. For information,\n"
      "  the two halves apart: `parseXML` alone (`BM_ParseOnly`) and `makeFolderPopup`\n"
      "  alone (`BM_MenuOnly`).\n"
      "- Peak memory: a child process per measure resets its high-water mark\n"
      "  (`/proc/self/clear_refs`) once the panel is built, then reads `VmHWM` after\n"
      "  parsing and rebuilding the menu; the figure is the peak above the resident size\n"
      "  before. The median of three children.\n"
      "- Fetch (`bench-fetch`): a 100-folder answer from `mfp-sim` on 127.0.0.1. Client:\n"
      "  the panel's SOAP client posting the request and keeping the answer in the response\n"
      "  file, then `parseXML`. Reference: libcurl's easy interface posting the same request\n"
      "  with the same header fields and reading the answer into memory, a new handle per\n"
      "  request as the panel makes a new connection per fetch. Each figure is the median\n"
      "  of five runs, whatever the other programs repeat. Each run has a simulator and\n"
      "  port of its own and 500 fetches: every fetch leaves a connection in TIME_WAIT\n"
      "  for a minute, and a run must not use up the ephemeral ports. For\n"
      "  information: the exchange alone through the platform's connection and run loop\n"
      "  (`BM_FetchConnection`), the client without the parse, and the whole press of the\n"
      "  fetch button, with the folder list saved in the preferences and the menu rebuilt.\n"
      "- Opening (`bench-opening`): a private scheduler whose 1,000 queues are written\n"
      "  into its configuration before it starts. The figure is the dialog's opening as\n"
      "  pde-dialog makes it before its first window: the queues listed, the default\n"
      "  queue's printer and PPD had from the scheduler, and the panel's lifecycle as in\n"
      "  `bench-lifecycle`. The reference is the sum of one bare listing (a connection and\n"
      "  `cupsGetDests2`) and the same lifecycle, measured in the same run.\n"
      "- Held jobs (`bench-held`): a private scheduler with a queue set up for Job\n"
      "  Handling that holds 1,000 jobs of this user. The figure is what `pde-host jobs`\n"
      "  does: the held jobs listed, judged and printed as JSON. The reference is one\n"
      "  bare Get-Jobs of the same jobs (a connection and `cupsGetJobs2`). For\n"
      "  information: the whole `pde-host jobs` process, its start included.\n"
      "- Watch (`bench-watch`): a private scheduler logging warnings only, with one queue\n"
      "  that holds every job. Idle: one watch at its desktop pace (notifications each\n"
      "  second, a list each minute; refused, a list each five seconds) for a minute, its\n"
      "  own CPU time (`CLOCK_PROCESS_CPUTIME_ID`) and the requests it sent; refused, a\n"
      "  scheduler with `MaxSubscriptions 1` whose subscription another watch holds.\n"
      "  Office: 500 watches of 500 users in one process, four threads asking them in turn\n"
      "  every 20 ms, on a scheduler with CUPS's default 100 subscriptions; the scheduler's\n"
      "  CPU time (`/proc/PID/stat`) over an idle minute, then one job for each user sent\n"
      "  as an application sends it, a tenth of a second apart, each timed from its\n"
      "  document's acceptance to its watch's report; a job unreported after a minute is\n"
      "  missed.\n"
      "- Agent (`bench-agent`): a private scheduler with a queue set up for Job Handling\n"
      "  and the agent in the same process (offscreen), its watch at the desktop pace. 20\n"
      "  jobs, one at a time, each timed from the scheduler's taking the whole job to its\n"
      "  dialog shown, then left with Later. For information: the held-jobs window opened\n"
      "  on 1,000 held jobs, listed and laid out.\n";

  // The run named `name`, or whose name goes on from it with the options
  // that the program gave it ("/iterations:1/repeats:3"). None when it is
  // missing or failed.
  const Run* Find(const Results& results, const std::string& name) const {
    auto found = results.runs.lower_bound(name);
    if (found == results.runs.end()) return nullptr;
    const std::string& key = found->first;
    bool matches = key == name || (key.rfind(name + "/", 0) == 0 &&
                                   key.find("/iterations:", name.size()) == name.size());
    return matches && !found->second.error ? &found->second : nullptr;
  }

  static std::string Verdict(bool met) { return met ? "met" : "**not met**"; }

  // A row comparing a figure with a reference, met when the ratio is at most
  // `bound`.
  Row Compare(const std::string& measure, const Run* figure, const Run* reference,
              const std::string& referenceName, double bound, const std::string& goal) const {
    if (!figure || !reference) return {measure, "not measured", "", "", goal, "not measured"};
    double ratio = figure->realNs / reference->realNs;
    return {measure,
            Time(figure->realNs),
            Time(reference->realNs) + " " + referenceName,
            Format("%.2f", ratio),
            goal,
            Verdict(ratio <= bound)};
  }

  // A row for information: the figure and its ratio to the reference, with
  // no goal.
  Row Inform(const std::string& measure, const Run* figure, const Run* reference,
             const std::string& referenceName) const {
    Row row = Compare(measure, figure, reference, referenceName, 0, "none");
    if (figure && reference) row.verdict = "for information";
    return row;
  }

  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    const Run* panel = Find(lifecycle_, "BM_PanelLifecycle");
    rows.push_back(Compare("Panel lifecycle beside a real MFP PPD's parse", panel,
                           Find(lifecycle_, "BM_PPDParse/mfp"), "(libcups, HP 4730mfp PPD)", 0.1,
                           "at most 0.1"));
    rows.push_back(Inform("Panel lifecycle beside the sample PPD's parse", panel,
                          Find(lifecycle_, "BM_PPDParse/sample"), "(libcups, sample PPD)"));

    const int sizes[] = {10, 1000, 10000, 100000};
    for (int size : sizes) {
      std::string n = std::to_string(size);
      std::string measure = n + " folders: parse and menu";
      const Run* figure = Find(folders_, "BM_ParseAndMenu/" + n);
      const Run* reference = Find(folders_, "BM_PugixmlLoad/" + n);
      rows.push_back(
          size < 1000 ? Inform(measure, figure, reference, "(pugixml alone)")
                      : Compare(measure, figure, reference, "(pugixml alone)", 2.5, "at most 2.5"));
    }
    for (size_t i = 1; i < std::size(sizes); ++i) {
      std::string from = std::to_string(sizes[i - 1]), to = std::to_string(sizes[i]);
      const Run* small = Find(folders_, "BM_ParseAndMenu/" + from);
      const Run* large = Find(folders_, "BM_ParseAndMenu/" + to);
      const Run* pugiSmall = Find(folders_, "BM_PugixmlLoad/" + from);
      const Run* pugiLarge = Find(folders_, "BM_PugixmlLoad/" + to);
      // Only ten times the folders has a goal.
      bool tenTimes = sizes[i] == 10 * sizes[i - 1];
      std::string measure = "Linear, " + from + " to " + to + " folders";
      std::string goal = tenTimes ? "time at most 13 times" : "none";
      if (!small || !large) {
        rows.push_back({measure, "not measured", "", "", goal, "not measured"});
        continue;
      }
      double ratio = large->realNs / small->realNs;
      std::string reference =
          pugiSmall && pugiLarge
              ? "pugixml alone: " + Format("%.1f", pugiLarge->realNs / pugiSmall->realNs) + " times"
              : "";
      rows.push_back({measure, Time(small->realNs) + " to " + Time(large->realNs), reference,
                      Format("%.1f", ratio), goal,
                      tenTimes ? Verdict(ratio <= 13.0) : "for information"});
    }

    const Run* memory = Find(folders_, "BM_PeakMemory/panel/100000");
    const Run* pugiMemory = Find(folders_, "BM_PeakMemory/pugixml/100000");
    if (memory && memory->counters.count("peak_per_answer_byte")) {
      double ratio = memory->counters.at("peak_per_answer_byte");
      std::string reference = "answer " + Bytes(memory->counters.at("answer_bytes"));
      if (pugiMemory && pugiMemory->counters.count("peak_per_answer_byte")) {
        reference += "; pugixml alone " +
                     Bytes(pugiMemory->counters.at("peak_above_baseline_bytes")) + ", " +
                     Format("%.2f", pugiMemory->counters.at("peak_per_answer_byte")) + " times";
      }
      rows.push_back({"Peak memory, 100,000 folders, above the baseline",
                      Bytes(memory->counters.at("peak_above_baseline_bytes")), reference,
                      Format("%.2f", ratio), "at most 4 times the answer", Verdict(ratio <= 4.0)});
    } else {
      rows.push_back({"Peak memory, 100,000 folders", "not measured", "", "",
                      "at most 4 times the answer", "not measured"});
    }

    const Run* libcurl = Find(fetch_, "BM_FetchLibcurl");
    const Run* client = Find(fetch_, "BM_FetchClient");
    Row fetch = Compare("Fetch of 100 folders: client and parse", client, libcurl, "(libcurl)", 2.0,
                        "at most 2, the median of five runs");
    // The goal is a median of five: fewer runs do not meet it.
    if (client && libcurl && (client->repetitions < 5 || libcurl->repetitions < 5)) {
      fetch.verdict =
          "not measured: " + std::to_string(std::min(client->repetitions, libcurl->repetitions)) +
          " runs";
    }
    rows.push_back(fetch);
    rows.push_back(Inform("Fetch of 100 folders: the whole button press",
                          Find(fetch_, "BM_FetchButton"), libcurl, "(libcurl)"));

    // The opening's yardstick is the sum of what it cannot do without.
    const Run* listing = Find(opening_, "BM_BareListing");
    const Run* lifecycle = Find(opening_, "BM_PanelLifecycle");
    std::optional<Run> needed;
    if (listing && lifecycle) {
      needed = *listing;
      needed->realNs = listing->realNs + lifecycle->realNs;
    }
    rows.push_back(Compare("Opening the dialog with 1,000 queues", Find(opening_, "BM_Opening"),
                           needed ? &*needed : nullptr,
                           "(one bare cupsGetDests2 listing and the panel's lifecycle)", 1.5,
                           "at most 1.5"));
    const Run* getJobs = Find(held_, "BM_BareGetJobs");
    rows.push_back(Compare("`pde-host jobs` with 1,000 held jobs", Find(held_, "BM_HeldJobsList"),
                           getJobs, "(one bare Get-Jobs of the same jobs)", 1.5, "at most 1.5"));
    rows.push_back(Inform("`pde-host jobs` with 1,000 held jobs, the process",
                          Find(held_, "BM_PdeHostJobs"), getJobs,
                          "(one bare Get-Jobs of the same jobs)"));
    WatchRows(&rows);
    AgentRows(&rows);
    return rows;
  }

  // The counter `name` of `run`; none when the run or the counter is missing.
  static std::optional<double> Counter(const Run* run, const std::string& name) {
    if (!run || !run->counters.count(name)) return std::nullopt;
    return run->counters.at(name);
  }

  void WatchRows(std::vector<Row>* rows) const {
    for (const char* kind : {"subscribed", "refused"}) {
      const Run* idle = Find(watch_, std::string("BM_IdleWatch/") + kind);
      std::optional<double> cpu = Counter(idle, "cpu_percent_of_core");
      std::optional<double> requests = Counter(idle, "requests_per_minute");
      std::string measure = std::string("Idle watch, ") + kind + ", over a minute";
      if (!cpu || !requests) {
        rows->push_back(
            {measure, "not measured", "", "", "at most 1% of one core", "not measured"});
        continue;
      }
      rows->push_back({measure, Format("%.3f%% of one core", *cpu),
                       Format("%.0f requests a minute", *requests), "", "at most 1% of one core",
                       Verdict(*cpu <= 1.0)});
    }
    const Run* office = Find(watch_, "BM_Office");
    std::optional<double> missed = Counter(office, "missed_jobs");
    std::optional<double> foreign = Counter(office, "foreign_jobs_reported");
    if (!missed || !foreign) {
      rows->push_back(
          {"500 watches, one job each", "not measured", "", "", "none missed", "not measured"});
      return;
    }
    rows->push_back(
        {"500 watches idle: the scheduler's CPU",
         Format("%.0f ms a minute", Counter(office, "scheduler_cpu_ms_per_minute").value_or(0)),
         Format("%.0f requests a minute, ", Counter(office, "requests_per_minute").value_or(0)) +
             Format("%.0f watches subscribed", Counter(office, "subscribed_watches").value_or(0)),
         "", "none", "for information"});
    for (const char* kind : {"subscribed", "refused"}) {
      std::string prefix = kind;
      rows->push_back(
          {std::string("500 watches: a job queued to its watch noticing it, ") + kind,
           Format("median %.0f ms", Counter(office, prefix + "_latency_median_ms").value_or(0)),
           Format("max %.0f ms", Counter(office, prefix + "_latency_max_ms").value_or(0)), "",
           "none", "for information"});
    }
    rows->push_back({"500 watches, one job each", Format("%.0f missed", *missed),
                     Format("%.0f told to another user", *foreign), "",
                     "none missed, none told to another", Verdict(*missed == 0 && *foreign == 0)});
  }

  void AgentRows(std::vector<Row>* rows) const {
    const Run* shown = Find(agent_, "BM_JobToDialog");
    std::optional<double> median = Counter(shown, "median_s");
    std::optional<double> longest = Counter(shown, "max_s");
    const std::string measure = "A job queued to the agent's dialog shown, 20 jobs";
    if (!median || !longest) {
      rows->push_back({measure, "not measured", "", "", "at most 1 s", "not measured"});
      return;
    }
    rows->push_back({measure, Format("median %.0f ms", *median * 1000),
                     Format("max %.0f ms", *longest * 1000), "", "at most 1 s",
                     Verdict(*median <= 1.0 && *longest <= 1.0)});
  }

  void Machine(std::ostream& out) const {
    utsname system{};
    uname(&system);
    std::string memory = ProcField("/proc/meminfo", "MemTotal");
    double kibibytes = std::atof(memory.c_str());
    if (kibibytes > 0) memory = Format("%.1f GiB", kibibytes / (1024.0 * 1024.0));
    out << "## Machine\n\n"
        << "- CPU: " << ProcField("/proc/cpuinfo", "model name") << ", "
        << CountProcLines("/proc/cpuinfo", "processor") << " cores\n"
        << "- Memory: " << memory << "\n"
        << "- Kernel: " << system.sysname << " " << system.release << " " << system.version << " "
        << system.machine << "\n"
        << "- Compiler: " << ORVANE_BENCH_COMPILER << "; build type " << ORVANE_BENCH_BUILD_TYPE
        << "\n"
        << "- Google Benchmark's library as packaged: "
        << lifecycle_.context.value("library_build_type", "unknown") << " build\n"
        << "- Run: " << lifecycle_.context.value("date", "unknown")
        << "; load average at the start of each program: lifecycle "
        << LoadAverage(lifecycle_.context) << ", folders " << LoadAverage(folders_.context)
        << ", fetch " << LoadAverage(fetch_.context) << ", opening "
        << LoadAverage(opening_.context) << ", held " << LoadAverage(held_.context) << ", watch "
        << LoadAverage(watch_.context) << "\n";
  }

  Results lifecycle_, folders_, fetch_, opening_, held_, watch_, agent_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 9) {
    std::cerr << "usage: bench-report OUTPUT.md LIFECYCLE.json FOLDERS.json FETCH.json "
                 "OPENING.json HELD.json WATCH.json AGENT.json\n";
    return 2;
  }
  try {
    Page page(ReadResults(argv[2]), ReadResults(argv[3]), ReadResults(argv[4]),
              ReadResults(argv[5]), ReadResults(argv[6]), ReadResults(argv[7]),
              ReadResults(argv[8]));
    std::ofstream out(argv[1], std::ios::trunc);
    out << page.Write();
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "bench-report: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
