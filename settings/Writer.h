// The pieces of writing a job record's keys that stand on their own: the
// spool-time stamp, the ASCII and chunked values, and the second forms'
// encoding.
#pragma once

#include <cstddef>

#include "platform/printing/PrintSettings.h"
#include "platform/system/Services.h"
#include "platform/text/TextEncoding.h"

// The smallest buffer GetSpoolTime needs.
inline constexpr size_t kSpoolTimeBufferSize = 64;

// Writes the spool-time stamp of this moment, in the system time zone, as
// "Sat, 12 Dec 2026 09:05:03 +0900" (the offset in hours and hundredths of
// an hour), NUL-terminated and cut to fit `size`.
void GetSpoolTime(char* buffer, size_t size);
// The same for the clock reading `now`, `offset` seconds east of GMT.
void FormatSpoolTime(platform::AbsoluteTime now, long offset, char* buffer, size_t size);

// Stores `text` under `key` when it is non-empty ASCII; removes the key
// otherwise.
void MyPMPrintSetAsciiCStrValue(platform::PrintSettings* settings, const char* key,
                                const char* text);
// Stores `text` in chunks of 254 characters under `base` followed by the
// chunk number 1, 2, ...; removes chunk 1 first and the chunk after the
// last one written. A base that is empty or longer than 98 characters is
// refused.
void MyMultiPMPrintSetAsciiCStrValue(platform::PrintSettings* settings, const char* base,
                                     const char* text);
// Turns the control bytes other than the tab, and double quotes, into
// spaces, so that the driver can quote the text.
void ReplaceSpaceCode(unsigned char* bytes, size_t count);
// YES unless the system encoding is an East Asian one, whose texts the
// second name forms keep in that encoding instead of Windows Latin 1.
bool encodingWindowsLatin1(platform::CFStringEncoding systemEncoding);
// The same for the system encoding of this moment.
bool encodingWindowsLatin1();
