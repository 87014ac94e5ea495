// The pieces of the folder-list fetch that stand on their own: the reading
// of the device's answer, and the service address made from the text of the
// panel's printer-address field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "device/FolderRecord.h"

// The last child of `node`: the step by which the parser descends from the
// answer's root to the answer element. A null node when `node` has no
// children or is null itself.
pugi::xml_node MyGetChild(pugi::xml_node node);

// Whether `address` names a device and nothing else: a host name, an IPv4
// address or a bracketed IPv6 address, with an optional port.
bool IsDeviceAddress(std::string_view address);

// "http://" + address + "/orvane-mfp-srv"; none when `address` is not a
// device address, so that nothing typed into the field can carry the request
// to another host, path or port.
std::optional<std::string> FolderServiceAddress(const std::string& address);

// Reads the folders of the device's answer in the response file into
// `folderList`: false, and no list, when the file is not an answer; false,
// and an empty list, when the answer names a failure or no folders.
bool ReadFolderList(const std::string& responseFilePath, std::optional<FolderList>& folderList);
