// The plug-in's trace entry points: an operation's entry, its exit, and a
// line in between. They take the object traced for and a printf format.
//
// Tracing is compiled out: the calls stay, and produce nothing, unless the
// build defines ORVANE_PDE_TRACE (a debug build), in which case the lines go
// to standard error while the environment variable ORVANE_PDE_TRACE is set.
#pragma once

void _PDEProlog(const void* object, const char* format, ...) __attribute__((format(printf, 2, 3)));
void _PDEEpilog(const void* object, const char* format, ...) __attribute__((format(printf, 2, 3)));
void _PDELog(const void* object, const char* format, ...) __attribute__((format(printf, 2, 3)));
