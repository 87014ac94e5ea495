// A 100-folder answer fetched from mfp-sim through the panel, beside libcurl
// posting the same request and reading the answer, in the same process and
// against the same simulator.
#include <curl/curl.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/support/BenchSupport.h"
#include "device/SOAPClient.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kFolders = 100;
// Fetches per run of a measure. Every fetch is a new connection, which then
// waits a minute in TIME_WAIT: unbounded runs towards one port used up the
// loopback's ephemeral ports (28,000 of them). So each run has a simulator,
// and a port, of its own, and a bounded number of fetches.
constexpr int kFetchesPerRun = 500;
// Runs of each measure, whose median is reported.
constexpr int kRuns = 5;

// The simulator, listing kFolders folders, and the request the panel posts;
// one for each run of a measure.
struct Device {
  Device() : simulator({"--folders", FoldersFile(dir)}) {
    std::optional<std::string> request =
        devicetest::ReadFile(std::string(ORVANE_TEST_BUNDLE_DIR) + "/Resources/listfiles.xml");
    if (request) body = *request;
  }
  static std::string FoldersFile(const testsupport::TempDir& dir) {
    nlohmann::json folders = nlohmann::json::array();
    for (int i = 0; i < kFolders; ++i) {
      folders.push_back({{"name", benchsupport::FolderName(i)},
                         {"protected", benchsupport::FolderIsProtected(i)}});
    }
    std::string path = dir.File("folders.json");
    benchsupport::WriteFile(path, folders.dump());
    return path;
  }
  std::string URL() const { return "http://" + simulator.Address() + "/orvane-mfp-srv"; }

  testsupport::TempDir dir;
  devicetest::DeviceSimulator simulator;
  std::string body;
};

// The header fields the panel's client sets besides Content-Length.
const std::pair<const char*, const char*> kHeaderFields[] = {
    {"SOAPAction", "\"SoapActionDummy\""},
    {"Content-Type", "application/soap; charset=\"utf-8\""},
};

size_t AppendBody(char* data, size_t size, size_t count, void* answer) {
  static_cast<std::string*>(answer)->append(data, size * count);
  return size * count;
}

// libcurl's easy interface, a new handle per request as the panel makes a
// new connection per fetch, with the panel's header fields.
void BM_FetchLibcurl(benchmark::State& state) {
  Device device;
  std::string url = device.URL();
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : kHeaderFields)
    headers = curl_slist_append(headers, (std::string(name) + ": " + value).c_str());
  std::string answer;
  for (auto _ : state) {
    answer.clear();
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(device.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, device.body.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
    CURLcode result = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    if (result != CURLE_OK || status != 200) {
      state.SkipWithError("libcurl's request failed");
      break;
    }
  }
  curl_slist_free_all(headers);
  if (answer.find(benchsupport::FolderName(kFolders - 1)) == std::string::npos) {
    state.SkipWithError("libcurl's answer lacks the last folder");
  }
}

// Keeps the answer of a platform connection in memory.
struct AnswerInMemory : platform::URLConnectionDelegate {
  void didReceiveResponse(platform::URLConnection*,
                          const platform::URLResponse& response) override {
    status = response.statusCode;
    answer.clear();
  }
  void didReceiveData(platform::URLConnection*, std::string_view data) override {
    answer.append(data);
  }
  void didFinishLoading(platform::URLConnection*) override { ended = true; }
  void didFailWithError(platform::URLConnection*, const platform::URLError&) override {
    ended = true;
    status = 0;
  }
  long status = 0;
  std::string answer;
  bool ended = false;
};

// The exchange alone, through the platform's connection and run loop as
// the client drives them, with the answer kept in memory: the part of the
// client that libcurl's easy interface does.
void BM_FetchConnection(benchmark::State& state) {
  Device device;
  testsupport::ScopedServices services;
  std::optional<platform::URL> url = platform::URL::FromString(device.URL());
  AnswerInMemory delegate;
  for (auto _ : state) {
    platform::URLRequest request(*url);
    request.httpMethod = "POST";
    request.httpBody = device.body;
    for (const auto& [name, value] : kHeaderFields)
      request.setValueForHTTPHeaderField(value, name);
    delegate = AnswerInMemory();
    platform::RunLoop runLoop;
    auto connection = platform::URLConnection::Create(request, &delegate, &runLoop);
    while (connection && !delegate.ended)
      runLoop.RunUntilDate(platform::RunLoop::Clock::now() + std::chrono::seconds(1));
    if (!connection || delegate.status != 200) {
      state.SkipWithError("the platform's connection failed");
      break;
    }
  }
  if (delegate.answer.find(benchsupport::FolderName(kFolders - 1)) == std::string::npos) {
    state.SkipWithError("the connection's answer lacks the last folder");
  }
  state.SetLabel("the exchange alone, the answer in memory");
}

// A panel whose preferences live on tmpfs and whose response file goes to a
// private temporary directory under $TMPDIR or /tmp, where the platform
// keeps it.
struct PanelOnDevice {
  PanelOnDevice() : prefs(benchsupport::TmpfsScratchBase().path) {
    services.Get().SetPreferencesDirectory(prefs.Path());
    panel = testsupport::MakePanel(testsupport::MakeCallback());
  }
  bool ListsEveryFolder() const {
    return panel->device().folderList &&
           panel->device().folderList->size() == static_cast<size_t>(kFolders) &&
           services.Alerts().empty();
  }
  // Where the files of a fetch went, for the label.
  std::string Where() const {
    return "response file on " + benchsupport::FileSystemName(services.TempDirPath()) +
           ", preferences on " + benchsupport::FileSystemName(prefs.Path());
  }
  testsupport::ScopedServices services;
  testsupport::TempDir prefs;
  std::shared_ptr<OrvanePrintPdeKv900JC> panel;
};

// The panel's SOAP client posting the request and keeping the answer in the
// response file, and, with `parse`, the panel parsing that file.
void BM_FetchClient(benchmark::State& state, bool parse) {
  Device device;
  PanelOnDevice on;
  std::string url = device.URL();
  for (auto _ : state) {
    auto client = OrvanePrintPdeKv900JCSOAPClient::initWithServerName(url, on.panel.get());
    client->sendMessage(device.body);
    if (parse) on.panel->parseXML(SOAPResponseFilePath());
  }
  if (!parse) on.panel->parseXML(SOAPResponseFilePath());
  if (!on.ListsEveryFolder()) state.SkipWithError("the client did not fetch every folder");
  state.SetLabel((parse ? "" : "no parse; ") + on.Where());
}

// The whole press of the fetch button: the exchange, the parse, the folder
// list saved in the preferences and the menu rebuilt.
void BM_FetchButton(benchmark::State& state) {
  Device device;
  PanelOnDevice on;
  on.panel->outlets().printersAddressEditText->SetStringValue(device.simulator.Address());
  for (auto _ : state) {
    on.panel->getFolderNameButtonProc(on.panel->outlets().getFolderNameButton);
  }
  if (!on.ListsEveryFolder()) state.SkipWithError("the button did not fetch every folder");
  state.SetLabel(on.Where());
}

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::internal::Benchmark* fetches[] = {
      benchmark::RegisterBenchmark("BM_FetchLibcurl", BM_FetchLibcurl),
      benchmark::RegisterBenchmark("BM_FetchConnection", BM_FetchConnection),
      benchmark::RegisterBenchmark("BM_FetchClientWithoutParse", BM_FetchClient, false),
      benchmark::RegisterBenchmark("BM_FetchClient", BM_FetchClient, true),
      benchmark::RegisterBenchmark("BM_FetchButton", BM_FetchButton),
  };
  // The goal is the median of five runs, whatever the other programs repeat.
  for (benchmark::internal::Benchmark* fetch : fetches)
    fetch->Iterations(kFetchesPerRun)->Repetitions(kRuns)->Unit(benchmark::kMicrosecond);
  int status = benchsupport::RunBenchmarks(argc, argv);
  curl_global_cleanup();
  return status;
}
