/*
 * Each entry point opens its variable arguments, hands them to Write with its kind label, and
 * closes them; Write alone decides whether anything is printed.
 */
#include "platform/trace/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

#ifdef ORVANE_PDE_TRACE
void Write(const char* kind, const void* object, const char* format, va_list args) {
  // Checked on every call, so setting or clearing the variable while running takes effect at once.
  if (!std::getenv("ORVANE_PDE_TRACE")) return;
  // Each line starts with the kind and the traced object's address.
  std::fprintf(stderr, "[pde %s %p] ", kind, object);
  // Each caller has started args; the analyzer loses its va_start across the
  // call and takes args for uninitialised.
  // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
}
#else
void Write(const char*, const void*, const char*, va_list) {}
#endif

}  // namespace

void _PDEProlog(const void* object, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write("enter", object, format, args);
  va_end(args);
}

void _PDEEpilog(const void* object, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write("exit", object, format, args);
  va_end(args);
}

void _PDELog(const void* object, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write("log", object, format, args);
  va_end(args);
}
