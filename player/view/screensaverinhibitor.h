#pragma once

#include "player/view/keepawake.h"

#include <QDBusConnection>
#include <QObject>
#include <optional>

namespace vireo {

// The freedesktop screen-saver inhibit ("org.freedesktop.ScreenSaver" Inhibit and UnInhibit) on
// a bus. Calls never block: the cookie arrives later, and a release asked for before it came is
// carried out when it comes. Without a bus or a screen saver on it, nothing happens.
class ScreenSaverInhibitor final : public QObject, public KeepAwakeBackend {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.ScreenSaver";
    static constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
    static constexpr const char* kInterface = "org.freedesktop.ScreenSaver";

    explicit ScreenSaverInhibitor(QDBusConnection bus, QObject* parent = nullptr);
    ~ScreenSaverInhibitor() override;

    void inhibit() override;
    void release() override;

    // The cookie of the inhibit in force, if any.
    std::optional<uint> cookie() const { return m_cookie; }

signals:
    // After each answer of the screen saver (for tests).
    void answered();

private:
    void unInhibit(uint cookie);

    QDBusConnection m_bus;
    bool m_wanted = false;
    bool m_pending = false; // an Inhibit call waits for its answer
    std::optional<uint> m_cookie;
};

} // namespace vireo
