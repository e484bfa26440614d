/*
 * Stands in for the real window in the start-up tests. Each command appends its name and arguments
 * to one list, so a test can compare the exact order of calls, and most also change a plain field
 * that the matching query reads back. Readiness is under the test's control: the future from
 * whenReady() stays pending until makeReady() is called. Listeners hear of a new size through
 * resize(), which plays the part of the user, while setSize() changes the stored size silently.
 */
#pragma once

#include "app/window/windowmanager.h"

#include <QPromise>
#include <QStringList>

namespace vireo::test {

// A window manager that records the calls made on it and keeps a plain window state.
class FakeWindowManager final : public WindowManager {
public:
    // The promise is started at once so that whenReady() hands out a running future, one that
    // callers can wait on before makeReady() is called.
    FakeWindowManager() { m_ready.start(); }
    // An unfinished promise is cancelled with the fake: nothing waiting on it runs afterwards.

    void makeReady() {
        // The flag makes a second call harmless, since the promise finishes on the first one.
        if (!m_readyDone) m_ready.finish();
        m_readyDone = true;
    }
    void resize(QSizeF size) {
        windowSize = size;
        // The loop walks a copy of the list, so a listener that adds or removes itself in its
        // callback does not disturb the iteration.
        for (auto* listener : QList<WindowListener*>(listeners)) listener->onWindowResize();
    }

    QFuture<void> ensureInitialized() override { calls << "ensureInitialized"; return QtFuture::makeReadyFuture(); }
    QFuture<void> whenReady() override { return m_ready.future(); }
    bool isFullScreen() const override { return fullScreen; }
    // A bool passed to arg() is written as a number, so leaving full screen is recorded as
    // "setFullScreen(0)".
    void setFullScreen(bool on) override { calls << QStringLiteral("setFullScreen(%1)").arg(on); fullScreen = on; }
    bool isMaximized() const override { return maximized; }
    void unmaximize() override { calls << "unmaximize"; maximized = false; }
    bool isMinimized() const override { return minimized; }
    void restore() override { calls << "restore"; minimized = false; }
    void setMinimumSize(QSizeF size) override {
        calls << QStringLiteral("setMinimumSize(%1x%2)").arg(size.width()).arg(size.height());
    }
    void setSkipTaskbar(bool skip) override { calls << QStringLiteral("setSkipTaskbar(%1)").arg(skip); }
    void setTitle(const QString& title) override { calls << "setTitle(" + title + ")"; }
    void setTitleBarStyle(TitleBarStyle style, bool buttons) override {
        calls << QStringLiteral("setTitleBarStyle(%1,%2)").arg(style == TitleBarStyle::normal ? "normal" : "hidden").arg(buttons);
    }
    void show() override { calls << "show"; shown = true; }
    void focus() override { calls << "focus"; }
    QSizeF size() const override { return windowSize; }
    void setSize(QSizeF size) override {
        calls << QStringLiteral("setSize(%1x%2)").arg(size.width()).arg(size.height());
        windowSize = size;
    }
    void addListener(WindowListener* listener) override { listeners.append(listener); }
    void removeListener(WindowListener* listener) override { listeners.removeAll(listener); }

    QStringList calls;
    QList<WindowListener*> listeners;
    QSizeF windowSize{1280, 720};
    bool fullScreen = false, maximized = false, minimized = false, shown = false;

private:
    QPromise<void> m_ready;
    bool m_readyDone = false;
};

} // namespace vireo::test
