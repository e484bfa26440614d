#pragma once

#include <QObject>

namespace vireo {

// An object living on the calling thread (made at its first use, kept until the thread ends), to
// run future continuations there: future.then(threadContext(), …).
QObject* threadContext();

// True on the application's (interface) thread; false on other threads or without an application.
bool isInterfaceThread();

} // namespace vireo
