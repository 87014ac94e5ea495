// Clearing the texts of a JSON value that may hold credentials in clear,
// before the memory that held them is given back.
#pragma once

#include <string>

#include "settings/TextForms.h"

namespace host {

// Overwrites every string value of `json`, at any depth, with zero bytes;
// object keys, numbers and the shape are left as they are.
template <class Json>
void ClearStrings(Json& json) {
  if (json.is_string()) {
    ClearSecret(json.template get_ref<std::string&>());
  } else if (json.is_structured()) {
    for (auto& item : json)
      ClearStrings(item);
  }
}

}  // namespace host
