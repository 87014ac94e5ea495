// The input filters of the panel's text fields, on the toolkit's formatter
// hook: digits only up to a count, any character up to a count, or anything.
// Each passes the field's text through unchanged as its value, so that what
// was typed, leading zeros included, is what gets saved.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Formatter.h"

class LoginnameInputFilterCallback;

// The text a field shows is its value, and its value is its text.
class PassThroughFilter : public platform::Formatter {
 public:
  std::string stringForObjectValue(const std::string& object) const override;
  bool getObjectValue(std::string* object, const std::string& text,
                      std::string* error) const override;
};

// No more characters than the maximum, and, for a numeric field, digits only.
class CharacterCountFilter : public PassThroughFilter {
 public:
  void SetmaxCharactersCount(int64_t count) { maxValue = count; }
  bool isPartialStringValid(std::u16string* partial, platform::Range* proposedSelection,
                            const std::u16string& original, platform::Range originalSelection,
                            std::string* error) const override;

 protected:
  explicit CharacterCountFilter(bool digitsOnly) : digitsOnly_(digitsOnly) {}

 private:
  int64_t maxValue = 0;
  bool digitsOnly_;
};

// Digits only, up to the maximum: pass codes and numbers.
class MyIntegerNumberFilter : public CharacterCountFilter {
 public:
  MyIntegerNumberFilter() : CharacterCountFilter(true) {}
};

// Any character, up to the maximum: the login password.
class MyRomanFilter : public CharacterCountFilter {
 public:
  MyRomanFilter() : CharacterCountFilter(false) {}
};

// Accepts every edit; it holds the panel without owning it or asking it
// anything.
class LoginnameInputFilter : public PassThroughFilter {
 public:
  void setCallback(LoginnameInputFilterCallback* context) { m_context = context; }
  LoginnameInputFilterCallback* callback() const { return m_context; }
  bool isPartialStringValid(std::u16string* partial, platform::Range* proposedSelection,
                            const std::u16string& original, platform::Range originalSelection,
                            std::string* error) const override;

 private:
  LoginnameInputFilterCallback* m_context = nullptr;
};
