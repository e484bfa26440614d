#pragma once

#include <QString>
#include <memory>

namespace vireo {

// Keeps the display from sleeping on the platform: the freedesktop screen-saver inhibit over
// D-Bus on Linux, the execution state on Windows, nothing elsewhere.
class KeepAwakeBackend {
public:
    virtual ~KeepAwakeBackend() = default;
    virtual void inhibit() = 0;
    virtual void release() = 0;
};

// The platform's back-end (a back-end that does nothing where the platform has none).
std::unique_ptr<KeepAwakeBackend> createPlatformKeepAwake();

// The display stays awake while at least one request is active. Interface thread only.
class DisplayKeepAwake {
public:
    explicit DisplayKeepAwake(std::unique_ptr<KeepAwakeBackend> backend);
    ~DisplayKeepAwake();

    // The process's own, over the platform's back-end.
    static DisplayKeepAwake& instance();

    void acquire();
    void release();
    int activeRequests() const { return m_count; }

private:
    std::unique_ptr<KeepAwakeBackend> m_backend;
    int m_count = 0;
};

// One holder's request, released when it is switched off or destroyed.
class KeepAwakeRequest {
public:
    explicit KeepAwakeRequest(DisplayKeepAwake& keepAwake = DisplayKeepAwake::instance()) : m_keepAwake(keepAwake) {}
    ~KeepAwakeRequest() { setActive(false); }
    KeepAwakeRequest(const KeepAwakeRequest&) = delete;
    KeepAwakeRequest& operator=(const KeepAwakeRequest&) = delete;

    void setActive(bool active);
    bool isActive() const { return m_active; }

private:
    DisplayKeepAwake& m_keepAwake;
    bool m_active = false;
};

} // namespace vireo
