/*
 * Lets several holders share one platform request to keep the display on. Each holder's flag adds
 * at most one to a common count, and the back-end is called only when that count leaves or returns
 * to zero. The count has no lock, so calls must stay on one thread.
 */
#include "player/view/keepawake.h"

#include "core/log.h"

#ifdef VIREO_HAS_DBUS
#include "player/view/screensaverinhibitor.h"
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace vireo {

namespace {
class NoKeepAwake final : public KeepAwakeBackend {
public:
    void inhibit() override {}
    void release() override {}
};

#ifdef Q_OS_WIN
class ExecutionStateKeepAwake final : public KeepAwakeBackend {
public:
    // ES_CONTINUOUS makes the setting last until the next such call. The state belongs to the
    // calling thread, so release must run on the same one.
    void inhibit() override { SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED); }
    void release() override { SetThreadExecutionState(ES_CONTINUOUS); }
};
#endif
} // namespace

std::unique_ptr<KeepAwakeBackend> createPlatformKeepAwake() {
#if defined(Q_OS_WIN)
    return std::make_unique<ExecutionStateKeepAwake>();
#elif defined(VIREO_HAS_DBUS)
    return std::make_unique<ScreenSaverInhibitor>(QDBusConnection::sessionBus());
#else
    return std::make_unique<NoKeepAwake>();
#endif
}

// A null back-end is replaced by the idle one, so later calls need no null check.
DisplayKeepAwake::DisplayKeepAwake(std::unique_ptr<KeepAwakeBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<NoKeepAwake>()) {}

DisplayKeepAwake::~DisplayKeepAwake() {
    if (m_count > 0) m_backend->release();
}

DisplayKeepAwake& DisplayKeepAwake::instance() {
    static DisplayKeepAwake keepAwake(createPlatformKeepAwake());
    return keepAwake;
}

void DisplayKeepAwake::acquire() {
    // Two acquires move the count 0, 1, 2 and inhibit once; the back-end is released only by the
    // second release.
    if (m_count++ == 0) m_backend->inhibit();
}

void DisplayKeepAwake::release() {
    // An unmatched release must not make the count negative, or the next acquire would not start
    // from zero and would skip inhibit.
    if (m_count == 0) return;
    if (--m_count == 0) m_backend->release();
}

void KeepAwakeRequest::setActive(bool active) {
    // Repeating the same value must not count this holder twice.
    if (active == m_active) return;
    m_active = active;
    if (active) m_keepAwake.acquire();
    else m_keepAwake.release();
}

} // namespace vireo
