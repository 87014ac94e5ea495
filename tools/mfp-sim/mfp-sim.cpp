// mfp-sim: a stand-in for the kv900's folder-list service, for tests and
// demos.
//
// It listens on 127.0.0.1 only, answers POST /orvane-mfp-srv with a SOAP
// envelope that lists its folders, and misbehaves on request the ways a
// network and a device do. It logs every request it reads, so that a test can
// check what the client sent. One thread and one poll loop serve every
// connection; it stops by itself after a number of connections or a time,
// and on SIGTERM or SIGINT.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/ASCII.h"

namespace {

using Clock = std::chrono::steady_clock;

// The text printed for --help and after each usage error; it describes the modes and ranges that
// ParseMode and ParseArguments accept, so it changes together with them.
constexpr char kUsage[] = R"(usage: mfp-sim [options]
  --port N                 listen on 127.0.0.1:N (default: a free port)
  --folders FILE           the folders of a JSON file:
                           [{"name": "...", "protected": true, "dir": false}, ...]
  --folder NAME[:protected][:dir]
                           one folder; repeatable, after those of --folders
  --mode MODE              how the service answers:
      ok                   the folder list (the default)
      delay:MS             the folder list after MS milliseconds
      silent               reads the request and never answers
      refuse               closes each connection as soon as it is accepted
      status:CODE          HTTP status CODE with a SOAP fault as its body
      cut                  closes the connection half way through the body
      trickle[:MS]         the folder list, one byte every MS milliseconds (10)
      unsupported          the result "unsupported-operation"
      not-xml              a body that is not XML
      endless              a body that never ends
      large:MB             the folder list, its body padded with blanks to MB
                           megabytes (1 to 1024), with its length
  --log FILE               appends each request as a JSON line: method, path,
                           header fields in order, body
  --max-requests N         stops once N connections have been served
  --lifetime SECONDS       stops after SECONDS (default 300, at most 3600)
The first line on standard output is "listening on 127.0.0.1:PORT".
)";

// Only a request whose path equals this text exactly gets a SOAP answer; any other path, one with
// a query string included, gets 404 from Answer.
constexpr char kServicePath[] = "/orvane-mfp-srv";
// Bytes that may arrive before the blank line that ends the head; past this, ParseRequest reports
// kTooLarge and the client gets 413.
constexpr size_t kMaximumHeaderLength = size_t{64} * 1024;
// Largest Content-Length accepted; a larger one is refused with 413 as soon as the head is read,
// before any of its body arrives.
constexpr size_t kMaximumBodyLength = size_t{1024} * 1024;
// Upper bound of --lifetime in seconds, so every run ends within an hour even if no stop signal
// comes.
constexpr long kMaximumLifetime = 3600;

// Thrown for bad command-line input; main catches it, with any other exception from argument
// parsing, prints the message and the usage, and exits with 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One value per --mode name; Answer turns it into the response bytes, and Send and Run turn the
// fields it sets on a Connection into timing and closing.
enum class Mode {
  kOk,
  kDelay,
  kSilent,
  kRefuse,
  kStatus,
  kCut,
  kTrickle,
  kUnsupported,
  kNotXML,
  kEndless,
  kLarge
};

// One entry of the folder list; isProtected is written as the <password> element and dir as the
// <dir> element of the answer.
struct Folder {
  std::string name;
  bool isProtected = false;
  bool dir = false;
};

// Everything the command line sets; a port of 0 lets the kernel pick a free port, which main
// prints.
struct Options {
  int port = 0;
  std::vector<Folder> folders;
  Mode mode = Mode::kOk;
  long modeValue = 0;  // the milliseconds of delay and trickle, the code of status, the
                       // megabytes of large
  std::string logPath;
  long maxRequests = 0;  // 0: no limit
  // Seconds before Run stops by itself; from the command line it is 1 to kMaximumLifetime.
  long lifetime = 300;
};

// Only plain decimal digits pass, so signs, blanks and empty text are usage errors, and at most
// ten digits reach std::stol; the range is inclusive, so --port 65535 passes and --port 70000
// fails.
long ParseNumber(const std::string& text, long min, long max, const std::string& what) {
  if (text.empty() || text.size() > 10 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    throw UsageError(what + " must be a number: '" + text + "'");
  }
  long value = std::stol(text);
  if (value < min || value > max) {
    throw UsageError(what + " must be from " + std::to_string(min) + " to " + std::to_string(max));
  }
  return value;
}

// NAME[:protected][:dir]: the flags are taken from the end, so that a name
// may hold colons.
Folder ParseFolderOption(std::string text) {
  Folder folder;
  // Strips known flags from the right until one is unknown: "a:b:dir:protected" drops "protected",
  // then "dir", then stops at "b", giving the name "a:b"; "name:" stops at the empty flag and
  // keeps its colon.
  while (true) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) break;
    std::string flag = text.substr(colon + 1);
    if (flag == "protected") {
      folder.isProtected = true;
    } else if (flag == "dir") {
      folder.dir = true;
    } else {
      break;
    }
    text.erase(colon);
  }
  folder.name = text;
  return folder;
}

std::vector<Folder> ReadFoldersFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw UsageError("cannot read " + path);
  // Parses without throwing on syntax errors; a malformed file gives a discarded value, which is
  // not an array and so reports the same usage error.
  nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
  if (!document.is_array()) throw UsageError(path + ": not a JSON array of folders");
  std::vector<Folder> folders;
  for (const auto& entry : document) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      throw UsageError(path + ": every folder needs a \"name\" string");
    }
    Folder folder;
    folder.name = entry["name"].get<std::string>();
    // A missing "protected" or "dir" is false; a present one of another type makes the json
    // library throw, which main reports as a usage error.
    folder.isProtected = entry.value("protected", false);
    folder.dir = entry.value("dir", false);
    folders.push_back(folder);
  }
  return folders;
}

void ParseMode(const std::string& text, Options* options) {
  // The name is everything before the first colon and the value everything after it: "delay:250"
  // gives "delay" and "250", while "status:" gives an empty value that ParseNumber rejects.
  std::string name = text.substr(0, text.find(':'));
  std::optional<std::string> value;
  if (text.find(':') != std::string::npos) value = text.substr(text.find(':') + 1);
  // Each row gives a mode's name, whether it takes a value, its default and its inclusive range; a
  // default of -1 marks the value as required, so "delay" and "large" need one, while a bare
  // "trickle" gets 10 and a bare "status" gets 500.
  struct Entry {
    const char* name;
    Mode mode;
    bool takesValue;
    long defaultValue;
    long min, max;
  } static const kModes[] = {
      {"ok", Mode::kOk, false, 0, 0, 0},
      {"delay", Mode::kDelay, true, -1, 0, 600000},
      {"silent", Mode::kSilent, false, 0, 0, 0},
      {"refuse", Mode::kRefuse, false, 0, 0, 0},
      {"status", Mode::kStatus, true, 500, 200, 599},
      {"cut", Mode::kCut, false, 0, 0, 0},
      {"trickle", Mode::kTrickle, true, 10, 1, 10000},
      {"unsupported", Mode::kUnsupported, false, 0, 0, 0},
      {"not-xml", Mode::kNotXML, false, 0, 0, 0},
      {"endless", Mode::kEndless, false, 0, 0, 0},
      {"large", Mode::kLarge, true, -1, 1, 1024},
  };
  for (const Entry& entry : kModes) {
    if (name != entry.name) continue;
    if (value && !entry.takesValue) throw UsageError("--mode " + name + " takes no value");
    if (!value && entry.defaultValue < 0) throw UsageError("--mode " + name + " needs a value");
    options->mode = entry.mode;
    // Modes without a value store their default, which is 0 for those that take none.
    options->modeValue =
        value ? ParseNumber(*value, entry.min, entry.max, "--mode " + name) : entry.defaultValue;
    return;
  }
  throw UsageError("unknown mode '" + text + "'");
}

// Each option but --help takes the next argument as its value; a repeated option overwrites the
// earlier one, except --folder, which accumulates.
Options ParseArguments(int argc, char** argv) {
  Options options;
  std::vector<Folder> fromOptions;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    }
    // This also catches an unknown option given last, since every option except --help needs a
    // following value.
    if (i + 1 >= argc) throw UsageError("unknown option or missing value: " + arg);
    std::string value = argv[++i];
    if (arg == "--port") {
      options.port = static_cast<int>(ParseNumber(value, 0, 65535, "--port"));
    } else if (arg == "--folders") {
      // A second --folders replaces the folders of the first file instead of adding to them.
      options.folders = ReadFoldersFile(value);
    } else if (arg == "--folder") {
      fromOptions.push_back(ParseFolderOption(value));
    } else if (arg == "--mode") {
      ParseMode(value, &options);
    } else if (arg == "--log") {
      options.logPath = value;
    } else if (arg == "--max-requests") {
      options.maxRequests = ParseNumber(value, 1, 1000000, "--max-requests");
    } else if (arg == "--lifetime") {
      options.lifetime = ParseNumber(value, 1, kMaximumLifetime, "--lifetime");
    } else {
      throw UsageError("unknown option: " + arg);
    }
  }
  // Folders from --folder come after the file's whatever the order of the arguments.
  options.folders.insert(options.folders.end(), fromOptions.begin(), fromOptions.end());
  return options;
}

// ---- What the device says -----------------------------------------------

std::string EscapeXML(std::string_view text) {
  // The four characters that could end an element or an attribute early are replaced: "A&B<1>"
  // becomes "A&amp;B&lt;1&gt;"; every other byte passes unchanged.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The content is inserted without escaping and should end with a newline to keep the closing tags
// on their own lines; callers escape any text they put in it.
std::string Envelope(const std::string& bodyContent) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:mfp=\"urn:orvane:mfp-srv\">\n"
         "  <SOAP-ENV:Body>\n" +
         bodyContent + "  </SOAP-ENV:Body>\n</SOAP-ENV:Envelope>\n";
}

// Folder names are escaped; the two flags are written as the literals true and false, in the
// folders' order.
std::string FolderListAnswer(const std::vector<Folder>& folders) {
  std::string content = "    <mfp:list-files-response>\n      <result-code>ok</result-code>\n";
  content += "      <files>\n";
  for (const Folder& folder : folders) {
    content += "        <file><name>" + EscapeXML(folder.name) + "</name><password>" +
               (folder.isProtected ? "true" : "false") + "</password><dir>" +
               (folder.dir ? "true" : "false") + "</dir></file>\n";
  }
  content += "      </files>\n    </mfp:list-files-response>\n";
  return Envelope(content);
}

std::string UnsupportedAnswer() {
  return Envelope(
      "    <mfp:list-files-response>\n"
      "      <result-code>unsupported-operation</result-code>\n"
      "    </mfp:list-files-response>\n");
}

// The fault text names the status, so a client's error message can be matched to the --mode
// status:CODE given.
std::string FaultAnswer(long status) {
  return Envelope(
      "    <SOAP-ENV:Fault>\n"
      "      <faultcode>SOAP-ENV:Server</faultcode>\n"
      "      <faultstring>the device answered " +
      std::to_string(status) +
      "</faultstring>\n"
      "    </SOAP-ENV:Fault>\n");
}

// Any status not listed, such as 418, gets the phrase "Status"; the code in the status line is
// still the one asked for.
std::string ReasonPhrase(long status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 413:
      return "Content Too Large";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// A response's status line and header fields. Without a length the body
// runs until the connection closes.
std::string ResponseHead(long status, const std::string& contentType,
                         std::optional<size_t> contentLength) {
  // Every response carries Connection: close, and Receive reads no second request on a connection,
  // so each connection serves one request.
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
  head += "Content-Type: " + contentType + "\r\n";
  if (contentLength) head += "Content-Length: " + std::to_string(*contentLength) + "\r\n";
  head += "Connection: close\r\n\r\n";
  return head;
}

// Always sends a Content-Length equal to the body's byte count.
std::string Response(long status, const std::string& contentType, const std::string& body) {
  return ResponseHead(status, contentType, body.size()) + body;
}

// ---- Requests -------------------------------------------------------------

struct Request {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headerFields;
  std::string body;
};

// Receive answers kMalformed with 400 and kTooLarge with 413, and waits for more bytes on
// kIncomplete.
enum class ParseState { kIncomplete, kComplete, kMalformed, kTooLarge };

// Reads one request from the start of `input`.
ParseState ParseRequest(const std::string& input, Request* request) {
  size_t headEnd = input.find("\r\n\r\n");
  if (headEnd == std::string::npos) {
    // Nothing is parsed until the blank line arrives; 70000 bytes with no "\r\n\r\n" give
    // kTooLarge, while 500 such bytes give kIncomplete.
    return input.size() > kMaximumHeaderLength ? ParseState::kTooLarge : ParseState::kIncomplete;
  }
  std::string_view head(input.data(), headEnd);
  size_t lineEnd = head.find("\r\n");
  std::string_view requestLine = head.substr(0, lineEnd);
  size_t firstSpace = requestLine.find(' ');
  // The request line needs two spaces; "GET /" without a version is malformed, and the version
  // itself is never checked.
  size_t secondSpace = requestLine.find(' ', firstSpace + 1);
  if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos) {
    return ParseState::kMalformed;
  }
  request->method = requestLine.substr(0, firstSpace);
  request->path = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  request->headerFields.clear();
  size_t contentLength = 0;
  // Every later line of the head must hold a colon, or the whole request is malformed; the blank
  // line is not part of head, so no empty line is met.
  while (lineEnd != std::string_view::npos) {
    size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    std::string_view line =
        head.substr(start, lineEnd == std::string_view::npos ? lineEnd : lineEnd - start);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return ParseState::kMalformed;
    std::string name(line.substr(0, colon));
    std::string value(platform::TrimBlanks(line.substr(colon + 1)));
    // The field name is matched without regard to case; at most nine digits keep std::stoul in
    // range, and if the field repeats, the last one wins.
    if (platform::EqualIgnoringASCIICase(name, "Content-Length")) {
      if (value.empty() || value.size() > 9 ||
          value.find_first_not_of("0123456789") != std::string::npos) {
        return ParseState::kMalformed;
      }
      contentLength = std::stoul(value);
      if (contentLength > kMaximumBodyLength) return ParseState::kTooLarge;
    }
    request->headerFields.emplace_back(std::move(name), std::move(value));
  }
  // With the head ending at offset 100 and Content-Length 20, 124 bytes are needed; a request
  // without the field has an empty body, and extra bytes are ignored.
  if (input.size() < headEnd + 4 + contentLength) return ParseState::kIncomplete;
  request->body = input.substr(headEnd + 4, contentLength);
  return ParseState::kComplete;
}

// The file is opened for each request in append mode, so lines from earlier runs stay and each
// line is written out when the stream closes.
void LogRequest(const std::string& path, const Request& request) {
  if (path.empty()) return;
  nlohmann::json headers = nlohmann::json::array();
  // Each field becomes a two-element array [name, value], keeping both order and repeated names,
  // which a JSON object would not.
  for (const auto& [name, value] : request.headerFields)
    headers.push_back({name, value});
  nlohmann::json line = {{"method", request.method},
                         {"path", request.path},
                         {"headers", headers},
                         {"body", request.body}};
  std::ofstream out(path, std::ios::app);
  // Indent -1 writes the whole record on one line; the replace handler writes bytes that are not
  // valid UTF-8 as U+FFFD instead of throwing.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

// ---- Connections ----------------------------------------------------------

struct Connection {
  int fd = -1;
  // input keeps every byte received so far, because ParseRequest parses from the start on each
  // read.
  std::string input;
  bool answered = false;  // the request has been read and its answer chosen
  std::string output;
  // Index into output of the next byte to write; in endless mode it starts again at 0 each time
  // output is refilled.
  size_t sent = 0;
  // No byte is written before this time.
  Clock::time_point writeAt;
  // Milliseconds between single bytes; 0 writes as fast as the peer reads.
  long trickle = 0;
  // Closes once this many bytes have gone out.
  size_t closeAfter = std::string::npos;
  // The output is refilled with blanks forever, so the connection ends only when the peer closes,
  // on a send error, or when Run stops.
  bool endless = false;
};

// Run polls the signal descriptor, the listener and each connection in that order, so connection i
// is at poll entry i + 2.
class Simulator {
 public:
  // main opens the listener and the signal descriptor and closes them after Run returns.
  Simulator(Options options, int listener, int signals)
      : options_(std::move(options)), listener_(listener), signals_(signals) {}

  void Run();

 private:
  void Accept();
  // Each answers false once the connection is to be closed.
  bool Receive(Connection& connection);
  bool Send(Connection& connection);
  void Answer(Connection& connection, const Request& request);
  void Close(size_t index);

  Options options_;
  int listener_;
  int signals_;
  std::vector<Connection> connections_;
  // Counts connections closed or refused, not requests parsed; --max-requests is compared with it.
  long served_ = 0;
  bool stopping_ = false;
};

void Simulator::Accept() {
  // Non-blocking sockets keep Receive and Send from stalling the single loop; a failed accept is
  // dropped without a message.
  int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;
  // In refuse mode the connection is closed before any byte is read, and it still counts toward
  // --max-requests.
  if (options_.mode == Mode::kRefuse) {
    close(fd);
    ++served_;
    return;
  }
  Connection connection;
  connection.fd = fd;
  connections_.push_back(std::move(connection));
}

bool Simulator::Receive(Connection& connection) {
  char buffer[16384];
  ssize_t n = recv(connection.fd, buffer, sizeof buffer, 0);
  // 0 means the peer closed; in silent mode this is the only way a connection ends before the loop
  // stops.
  if (n == 0) return false;
  // EAGAIN, EWOULDBLOCK and EINTR keep the connection open; any other error closes it.
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  if (connection.answered) return true;  // whatever follows the request is ignored
  connection.input.append(buffer, static_cast<size_t>(n));
  Request request;
  // A request cut into several reads parses again from its start each time until it is complete.
  switch (ParseRequest(connection.input, &request)) {
    case ParseState::kIncomplete:
      return true;
    case ParseState::kMalformed:
      connection.output = Response(400, "text/plain", "malformed request\n");
      break;
    case ParseState::kTooLarge:
      connection.output = Response(413, "text/plain", "request too large\n");
      break;
    case ParseState::kComplete:
      LogRequest(options_.logPath, request);
      Answer(connection, request);
      break;
  }
  // Silent mode leaves output empty here, so Run never asks to write to that connection.
  connection.answered = true;
  connection.input.clear();
  return true;
}

void Simulator::Answer(Connection& connection, const Request& request) {
  // The path is checked before the method, so a GET to another path gets 404, not 405.
  if (request.path != kServicePath) {
    connection.output = Response(404, "text/plain", "no such service\n");
    return;
  }
  if (request.method != "POST") {
    connection.output = Response(405, "text/plain", "the service takes POST\n");
    return;
  }
  const char* xml = "text/xml; charset=utf-8";
  switch (options_.mode) {
    case Mode::kOk:
    case Mode::kRefuse:
      connection.output = Response(200, xml, FolderListAnswer(options_.folders));
      break;
    case Mode::kDelay:
      connection.output = Response(200, xml, FolderListAnswer(options_.folders));
      // Run asks for POLLOUT only once writeAt has passed, and until then uses it to shorten its
      // poll timeout.
      connection.writeAt = Clock::now() + std::chrono::milliseconds(options_.modeValue);
      break;
    case Mode::kSilent:
      break;
    case Mode::kStatus:
      // The chosen code is also the HTTP status, so status:200 sends a 200 whose body is a SOAP
      // fault.
      connection.output = Response(options_.modeValue, xml, FaultAnswer(options_.modeValue));
      break;
    case Mode::kCut: {
      std::string body = FolderListAnswer(options_.folders);
      std::string head = ResponseHead(200, xml, body.size());
      connection.output = head + body;
      // With a 120-byte head and a 1001-byte body, closeAfter is 620: the client is promised 1001
      // body bytes but gets 500 before the close.
      connection.closeAfter = head.size() + body.size() / 2;
      break;
    }
    case Mode::kTrickle:
      connection.output = Response(200, xml, FolderListAnswer(options_.folders));
      // The first byte goes out at once, because a default writeAt lies in the past; each later
      // one waits for the gap.
      connection.trickle = options_.modeValue;
      break;
    case Mode::kUnsupported:
      connection.output = Response(200, xml, UnsupportedAnswer());
      break;
    case Mode::kNotXML:
      connection.output = Response(200, "text/plain", "This is not an XML document.\n");
      break;
    case Mode::kLarge: {
      // Blanks after the document's end keep it a whole XML document.
      std::string body = FolderListAnswer(options_.folders);
      // large:2 pads the body to 2097152 bytes, and Content-Length counts the padding.
      size_t size = static_cast<size_t>(options_.modeValue) * 1024 * 1024;
      if (body.size() < size) body.append(size - body.size(), ' ');
      connection.output = Response(200, xml, body);
      break;
    }
    case Mode::kEndless:
      // No Content-Length and an envelope that is never closed, so the body can only end with the
      // connection.
      connection.output = ResponseHead(200, xml, std::nullopt) +
                          "<?xml version=\"1.0\"?>\n<SOAP-ENV:Envelope><SOAP-ENV:Body>";
      connection.endless = true;
      break;
  }
}

bool Simulator::Send(Connection& connection) {
  // Once a chunk has gone out it is replaced by 64 KiB of blanks, so memory stays bounded however
  // long the body runs.
  if (connection.endless && connection.sent == connection.output.size()) {
    connection.output.assign(size_t{64} * 1024, ' ');
    connection.sent = 0;
  }
  // closeAfter caps the end only in cut mode; otherwise it is npos and output's size wins.
  size_t end = std::min(connection.output.size(), connection.closeAfter);
  size_t length = end - connection.sent;
  if (connection.trickle > 0) length = std::min<size_t>(length, 1);
  if (length > 0) {
    ssize_t n =
        send(connection.fd, connection.output.data() + connection.sent, length, MSG_NOSIGNAL);
    // MSG_NOSIGNAL turns a closed peer into an error here instead of SIGPIPE; that error closes
    // the connection, while EAGAIN keeps it.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    connection.sent += static_cast<size_t>(n);
  }
  if (connection.trickle > 0) {
    // The next byte may not go out before this time, so a trickled response of 2000 bytes at 10 ms
    // takes about 20 seconds.
    connection.writeAt = Clock::now() + std::chrono::milliseconds(connection.trickle);
  }
  // False once every byte up to end is out, so the connection closes right after its response or
  // at the cut point; endless never finishes here.
  return connection.endless || connection.sent < end;
}

void Simulator::Close(size_t index) {
  close(connections_[index].fd);
  // Erasing shifts later connections down, which is why Run walks them from the last.
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
  ++served_;
}

void Simulator::Run() {
  // The lifetime counts from the start of Run, not from any connection.
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(options_.lifetime);
  while (!stopping_) {
    if (options_.maxRequests > 0 && served_ >= options_.maxRequests) break;
    Clock::time_point now = Clock::now();
    if (now >= deadline) break;
    Clock::time_point wake = deadline;
    std::vector<pollfd> fds = {{signals_, POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const Connection& connection : connections_) {
      short events = POLLIN;
      // POLLIN is always asked for, so a peer hanging up is noticed even while a response waits or
      // is being written.
      if (connection.answered &&
          (connection.endless || connection.sent < connection.output.size())) {
        if (connection.writeAt <= now) {
          events |= POLLOUT;
        } else {
          wake = std::min(wake, connection.writeAt);
        }
      }
      fds.push_back({connection.fd, events, 0});
    }
    // The extra millisecond makes up for truncation: 2.4 ms left gives 2, then 3, so poll does not
    // wake just before writeAt or the deadline.
    auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1;
    if (poll(fds.data(), fds.size(), static_cast<int>(timeout)) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info;
      // Reading the queued signal ends the loop after this round; a partly sent response is then
      // cut off by the final closes.
      if (read(signals_, &info, sizeof info) > 0) stopping_ = true;
    }
    // Connections before the new ones, from the last, so that closing one
    // keeps the indexes of those still to be looked at.
    for (size_t i = connections_.size(); i-- > 0;) {
      // The + 2 skips the signal and listener entries.
      short ready = fds[i + 2].revents;
      Connection& connection = connections_[i];
      bool open = true;
      // POLLHUP and POLLERR go through Receive, whose recv then returns 0 or an error and so
      // closes the connection.
      if (ready & (POLLIN | POLLHUP | POLLERR)) open = Receive(connection);
      if (open && (ready & POLLOUT)) open = Send(connection);
      if (!open) Close(i);
    }
    // Accepting last keeps a new connection out of this round, whose poll entries it has none of;
    // one connection is accepted per round.
    if (fds[1].revents & POLLIN) Accept();
  }
  // Connections still open at the end are closed too, and counted.
  for (size_t i = connections_.size(); i-- > 0;)
    Close(i);
}

// Binding to the loopback address makes the service reachable only from this machine.
int OpenListener(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  int yes = 1;
  // Lets a rerun bind a port whose earlier connections still linger; its result is not checked.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                             std::strerror(errno));
  }
  return fd;
}

// Reads back the port actually bound, which is the kernel's choice when --port is 0.
int BoundPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

}  // namespace

// Exit status 2 is a usage error, 1 a failure to set up or run, 0 a normal stop.
int main(int argc, char** argv) {
  Options options;
  try {
    options = ParseArguments(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "mfp-sim: " << e.what() << "\n" << kUsage;
    return 2;
  }
  try {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // The signals are blocked first, so SIGTERM and SIGINT wait in the signal descriptor for Run
    // instead of ending the process at once.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    int signals = signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals < 0) throw std::runtime_error(std::string("signalfd: ") + std::strerror(errno));
    int listener = OpenListener(options.port);
    std::printf("listening on 127.0.0.1:%d\n", BoundPort(listener));
    // Standard output to a pipe is fully buffered, so without the flush a test waiting for the
    // port line would not see it.
    std::fflush(stdout);
    Simulator(options, listener, signals).Run();
    close(listener);
    close(signals);
  } catch (const std::exception& e) {
    std::cerr << "mfp-sim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
