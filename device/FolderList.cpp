// The folder list from the device: the reading of the device's answer, and
// the service address.
#include "device/FolderList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <memory>

#include "device/SOAPClient.h"
#include "platform/bundle/Bundle.h"

namespace {

// The service's path on the device's web server.
constexpr char kServicePath[] = "/orvane-mfp-srv";

bool IsASCIIAlphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Dot-separated labels of letters, digits, '-' and '_'; IPv4 addresses are
// of this form too.
bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  size_t labelLength = 0;
  for (char c : host) {
    if (c == '.') {
      if (labelLength == 0) return false;
      labelLength = 0;
    } else if (IsASCIIAlphanumeric(c) || c == '-' || c == '_') {
      if (++labelLength > 63) return false;
    } else {
      return false;
    }
  }
  return labelLength != 0;
}

// The inside of the brackets of an IPv6 address: hex digits, colons and the
// dots of an embedded IPv4 address; zones are not taken.
bool IsIPv6Literal(std::string_view text) {
  if (text.size() < 2 || text.size() > 45 || text.find(':') == std::string_view::npos) return false;
  for (char c : text) {
    if (!IsHexDigit(c) && c != ':' && c != '.') return false;
  }
  return true;
}

bool IsPort(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

// The response file's bytes: a regular file, not a link, and no longer than
// the client ever writes. None otherwise.
std::optional<std::string> ReadResponseFile(const std::string& path) {
  constexpr size_t kLimit = OrvanePrintPdeKv900JCSOAPClient::kMaximumAnswerLength;
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::string contents;
  bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<unsigned long long>(info.st_size) <= kLimit &&
              platform::ReadToEnd(fd, &contents, kLimit);
  close(fd);
  if (!read) return std::nullopt;
  return contents;
}

// Parses the answer in `contents`, which the document then points into, so
// that a long answer is not copied. No document type declaration is read:
// entities it declares are never expanded, so a hostile answer cannot blow
// up. An element's first text is kept in the element itself rather than in
// a node of its own, which spares most nodes of a long folder list.
bool LoadAnswer(std::string* contents, pugi::xml_document* document) {
  pugi::xml_parse_result result = document->load_buffer_inplace(
      contents->data(), contents->size(), pugi::parse_default | pugi::parse_embed_pcdata);
  return result && document->document_element();
}

// The text of an element: all the character data within it, in order. An
// element's own value is the text before its first child.
std::string ElementText(pugi::xml_node element) {
  if (!element.first_child()) return element.value();
  struct Collector : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& node) override {
      pugi::xml_node_type type = node.type();
      if (type == pugi::node_element || type == pugi::node_pcdata || type == pugi::node_cdata) {
        text += node.value();
      }
      return true;
    }
    std::string text;
  } collector;
  collector.text = element.value();
  element.traverse(collector);
  return std::move(collector.text);
}

// Whether the NUL-terminated `text` is `literal`. Inline and stopping at
// the first difference: the names compared here are short, and a call to
// strcmp per field costs more than the comparison itself.
template <size_t N>
bool Equals(const char* text, const char (&literal)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (text[i] != literal[i]) return false;
  }
  return true;
}

// Whether the text of an element is exactly "true".
bool IsTrue(pugi::xml_node element) {
  // The text starts with the element's own value: a value that does not
  // start "true" settles it without looking for more pieces of text.
  const char* value = element.value();
  for (size_t i = 0; value[i] != '\0'; ++i) {
    if (i == 4 || value[i] != "true"[i]) return false;
  }
  if (!element.first_child()) return Equals(value, "true");
  return ElementText(element) == "true";
}

// Whether a node is an element of the given name. The document holds only
// elements and their text (no declarations, comments or processing
// instructions are kept), and text has no name.
template <size_t N>
bool IsElementNamed(pugi::xml_node node, const char (&name)[N]) {
  static_assert(N > 1, "text nodes have an empty name");
  return Equals(node.name(), name);
}

// The folders of an answer, read out of its document so that the document
// can go before the folder list is made: a list of 100,000 folders holds
// several times the answer's size in nodes.
struct FolderEntries {
  static constexpr uint8_t kPassword = 1;
  static constexpr uint8_t kDir = 2;
  // False when the document has no answer element to read, or the answer
  // names a failure or has no "files" element.
  bool answered = false;
  // Each named folder's name, pointing into the response bytes or, for a
  // name made of several pieces of text, into `joinedNames`; and its flags.
  // Held in chunks, which grow without copying and without room to spare:
  // counting the entries first would walk a long list's nodes twice.
  std::deque<const char*> names;
  std::deque<uint8_t> flags;
  std::deque<std::string> joinedNames;
};

// The text of a folder's name element, kept where it outlives the document.
const char* KeepName(pugi::xml_node element, const std::string& contents,
                     std::deque<std::string>* joinedNames) {
  if (!element.first_child()) {
    // The parse leaves a plain name where it was, ended in place, unless
    // the answer had to be converted from another encoding first.
    const char* value = element.value();
    auto address = reinterpret_cast<uintptr_t>(value);
    auto begin = reinterpret_cast<uintptr_t>(contents.data());
    if (address >= begin && address < begin + contents.size()) return value;
  }
  return joinedNames->emplace_back(ElementText(element)).c_str();
}

// Parses the response bytes and reads the answer's folders out of them.
// None when the bytes are not an XML document.
std::optional<FolderEntries> ReadFolderEntries(std::string* contents) {
  pugi::xml_document document;
  if (!LoadAnswer(contents, &document)) return std::nullopt;
  FolderEntries entries;
  pugi::xml_node answer = MyGetChild(MyGetChild(document.document_element()));
  if (!answer.first_child()) return entries;

  std::optional<bool> succeeded;
  pugi::xml_node files;
  for (pugi::xml_node child : answer.children()) {
    if (IsElementNamed(child, "result-code")) {
      succeeded = ElementText(child) == "ok";
    } else if (IsElementNamed(child, "files")) {
      files = child;
    }
  }
  if (!files || (succeeded.has_value() && !*succeeded)) return entries;
  entries.answered = true;

  // Text among the entries, or within one, has no children and no name:
  // it is passed over as an entry or a field without a name would be.
  for (pugi::xml_node entry = files.first_child(); entry; entry = entry.next_sibling()) {
    pugi::xml_node nameElement;
    uint8_t flags = 0;
    for (pugi::xml_node field = entry.first_child(); field; field = field.next_sibling()) {
      if (IsElementNamed(field, "name")) {
        nameElement = field;
      } else if (IsElementNamed(field, "password") && IsTrue(field)) {
        flags |= FolderEntries::kPassword;
      } else if (IsElementNamed(field, "dir") && IsTrue(field)) {
        flags |= FolderEntries::kDir;
      }
    }
    // A folder without a name cannot be filed into: the driver would get
    // no folder path for it.
    if (!nameElement) continue;
    entries.names.push_back(KeepName(nameElement, *contents, &entries.joinedNames));
    entries.flags.push_back(flags);
  }
  return entries;
}

}  // namespace

pugi::xml_node MyGetChild(pugi::xml_node node) {
  return node.last_child();
}

bool IsDeviceAddress(std::string_view address) {
  std::string_view host = address;
  std::string_view port;
  bool hasPort = false;
  if (!address.empty() && address.front() == '[') {
    size_t bracket = address.find(']');
    if (bracket == std::string_view::npos || !IsIPv6Literal(address.substr(1, bracket - 1))) {
      return false;
    }
    std::string_view rest = address.substr(bracket + 1);
    if (!rest.empty() && rest.front() != ':') return false;
    hasPort = !rest.empty();
    port = hasPort ? rest.substr(1) : rest;
  } else {
    size_t colon = address.find(':');
    host = address.substr(0, colon);
    if (!IsHostName(host)) return false;
    hasPort = colon != std::string_view::npos;
    if (hasPort) port = address.substr(colon + 1);
  }
  return !hasPort || IsPort(port);
}

std::optional<std::string> FolderServiceAddress(const std::string& address) {
  if (!IsDeviceAddress(address)) return std::nullopt;
  return "http://" + address + kServicePath;
}

bool ReadFolderList(const std::string& responseFilePath, std::optional<FolderList>& folderList) {
  std::optional<std::string> contents = ReadResponseFile(responseFilePath);
  if (!contents) return false;
  std::optional<FolderEntries> entries = ReadFolderEntries(&*contents);
  if (!entries) return false;
  // A list of a like size keeps the storage of the one before: a re-fetch
  // then needs no fresh memory for its records.
  size_t count = entries->answered ? entries->names.size() : 0;
  if (folderList && count > 0 && folderList->capacity() <= 2 * count) {
    folderList->clear();
  } else {
    folderList = FolderList();
  }
  if (!entries->answered) return false;

  // The document is gone by now: a long list's records are made in the
  // memory its nodes took, not beside them.
  folderList->reserve(count);
  auto flags = entries->flags.begin();
  for (const char* name : entries->names) {
    FolderRecord& record = folderList->emplace_back();
    record.name.emplace(name);
    record.password = *flags & FolderEntries::kPassword;
    record.dir = *flags & FolderEntries::kDir;
    ++flags;
  }
  return true;
}
