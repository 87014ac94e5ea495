// A folder the device reported, as the folder list and the preferences keep it.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct FolderRecord {
  // None where the device's entry had no name.
  std::optional<std::string> name;
  bool password = false;  // protected by a folder pass code
  bool dir = false;
  bool add = false;

  bool operator==(const FolderRecord& other) const {
    return name == other.name && password == other.password && dir == other.dir && add == other.add;
  }
};

using FolderList = std::vector<FolderRecord>;
