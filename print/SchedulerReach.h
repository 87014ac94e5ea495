// Why the CUPS scheduler could not be reached, in words of its own: libcups
// tells every failed connection as "Host is down", a scheduler that is not
// running included.
#pragma once

#include <string>

namespace print {

// Tries the connection to `server` (a host name or address, or the path of
// a local socket) on `port` once more, waiting at most `timeoutMs`, and
// tells what happened: nothing listening, no such socket, no route, a name
// that does not resolve, no answer in time. Empty when the connection is
// made now.
std::string WhyUnreachable(const std::string& server, int port, int timeoutMs);

}  // namespace print
