/*
 * Turns SIGTERM, SIGINT and SIGHUP into a quit of the Qt event loop. The handler only writes one
 * byte into a socket pair, and a socket notifier on the other end calls quit from the event loop.
 */
#include "host/pde-agent/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace pdeagent {
namespace {

// The end the handler writes to; a signal handler can reach nothing else.
int signalWriteEnd = -1;

void Notify(int) {
  char byte = 1;
  // Only a write is done in the handler; its result is ignored because a handler has no way to
  // report it.
  [[maybe_unused]] ssize_t written = write(signalWriteEnd, &byte, 1);
}

}  // namespace

bool QuitOnSignal(QCoreApplication* application) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  signalWriteEnd = ends[0];
  auto* notifier = new QSocketNotifier(ends[1], QSocketNotifier::Read, application);
  QObject::connect(notifier, &QSocketNotifier::activated, application, &QCoreApplication::quit);
  struct sigaction action = {};
  action.sa_handler = Notify;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls that the signal interrupts resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    sigaction(signal, &action, nullptr);
  return true;
}

}  // namespace pdeagent
