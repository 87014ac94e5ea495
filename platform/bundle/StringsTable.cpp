// The strings-table format: "key" = "value"; entries, with /* */ and //
// comments and the escapes \" \\ \n \t.
#include <cctype>

#include "platform/bundle/Bundle.h"

namespace platform {
namespace {

// Walks a borrowed string with one position. It holds only a reference, so the text must outlive
// the scanner. Every token read skips white space and both comment styles first.
class Scanner {
 public:
  explicit Scanner(const std::string& text) : text_(text) {}

  bool AtEnd() {
    SkipSpaceAndComments();
    return pos_ >= text_.size();
  }

  bool Expect(char c) {
    SkipSpaceAndComments();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // Content inside the quotes is taken verbatim, "//" included, and only four escapes are decoded;
  // any other escape, or text ending before the closing quote, fails.
  bool QuotedString(std::string* out) {
    if (!Expect('"')) return false;
    out->clear();
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == '"') return true;
      if (c == '\\') {
        if (pos_ >= text_.size()) return false;
        char e = text_[pos_++];
        switch (e) {
          case 'n':
            out->push_back('\n');
            break;
          case 't':
            out->push_back('\t');
            break;
          case '"':
            out->push_back('"');
            break;
          case '\\':
            out->push_back('\\');
            break;
          default:
            return false;
        }
      } else {
        out->push_back(c);
      }
    }
    return false;
  }

  // Counts newlines before the position, so the result starts at 1; each call scans from the start
  // of the text.
  size_t Line() const {
    size_t line = 1;
    for (size_t i = 0; i < pos_ && i < text_.size(); ++i)
      line += text_[i] == '\n';
    return line;
  }

 private:
  void SkipSpaceAndComments() {
    while (pos_ < text_.size()) {
      if (std::isspace(static_cast<unsigned char>(text_[pos_]))) {
        ++pos_;
      } else if (text_.compare(pos_, 2, "/*") == 0) {
        size_t end = text_.find("*/", pos_ + 2);
        // An unclosed comment swallows the rest of the text, so AtEnd then reports true and no
        // error is given.
        pos_ = end == std::string::npos ? text_.size() : end + 2;
      } else if (text_.compare(pos_, 2, "//") == 0) {
        size_t end = text_.find('\n', pos_);
        pos_ = end == std::string::npos ? text_.size() : end + 1;
      } else {
        return;
      }
    }
  }

  const std::string& text_;
  size_t pos_ = 0;
};

}  // namespace

bool ParseStringsTable(const std::string& text, std::map<std::string, std::string>* table,
                       std::string* error) {
  Scanner scanner(text);
  std::string key, value;
  // If an entry fails, the table keeps the entries already added; a later duplicate key overwrites
  // the earlier value.
  while (!scanner.AtEnd()) {
    // AtEnd has already skipped space, so the line reported is where the failing entry's key
    // begins, not where parsing stopped.
    size_t line = scanner.Line();
    if (!scanner.QuotedString(&key) || !scanner.Expect('=') || !scanner.QuotedString(&value) ||
        !scanner.Expect(';')) {
      if (error) *error = "malformed entry at line " + std::to_string(line);
      return false;
    }
    (*table)[key] = value;
  }
  return true;
}

}  // namespace platform
