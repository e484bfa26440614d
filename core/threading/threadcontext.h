#pragma once

#include <QObject>

namespace vireo {

// An object living on the calling thread (made at its first use, kept until the thread ends), to
// run future continuations there: future.then(threadContext(), …).
QObject* threadContext();

} // namespace vireo
