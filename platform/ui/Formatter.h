// The hook through which a text field asks whether an edit may stand.
#pragma once

#include <string>

#include "platform/ui/Geometry.h"

namespace platform {

class Formatter {
 public:
  virtual ~Formatter() = default;

  // The text a field shows for its object value.
  virtual std::string stringForObjectValue(const std::string& object) const = 0;
  // The object value a field keeps for its text.
  virtual bool getObjectValue(std::string* object, const std::string& text,
                              std::string* error) const = 0;
  // Whether an edit may stand. `partial` and `proposedSelection` describe the
  // field after the edit, `original` and `originalSelection` before it; all
  // are UTF-16, as selections count code units.
  virtual bool isPartialStringValid(std::u16string* partial, Range* proposedSelection,
                                    const std::u16string& original, Range originalSelection,
                                    std::string* error) const = 0;
};

}  // namespace platform
