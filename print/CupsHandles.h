// Owning pointers to libcups objects, each released by libcups's own call.
#pragma once

#include <cups/cups.h>
#include <cups/ppd.h>

#include <memory>

namespace print {

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};
using CupsConnection = std::unique_ptr<http_t, HttpCloser>;

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

// One destination, as cupsGetNamedDest answers it.
struct DestFreer {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using CupsDest = std::unique_ptr<cups_dest_t, DestFreer>;

struct DestInfoFreer {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using CupsDestInfo = std::unique_ptr<cups_dinfo_t, DestInfoFreer>;

struct PPDCloser {
  void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};
using PPDFile = std::unique_ptr<ppd_file_t, PPDCloser>;

}  // namespace print
