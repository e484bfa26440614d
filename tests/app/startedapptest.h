#pragma once

#include "app/window/quickwindowmanager.h"
#include "core/buildsettings.h"
#include "tests/fakes/onestream/fakeonestreamserver.h"
#include "tests/fakes/releaseserver/fakereleaseserver.h"
#include "tests/fakes/tmdb/faketmdbserver.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/testsupport.h"
#include "tests/viewsupport.h"

#include <QByteArray>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace vireo::test {

// The local peers of the application: the Xtream server (catalogue, guide of today and live
// streams that repeat a clip made by ffmpeg without end), a 1-Stream server playing the same clip,
// the movie database and the release host.
class AppFakes {
public:
    // Starts them all; false, with the reason in error, when one cannot start.
    bool start(const QString& mediaDir, XtreamCatalogueSize size, QString* error);
    // The build's settings pointing at them (no cloud).
    BuildSettings settings() const;

    FakeXtreamServer xtream;
    FakeOneStreamServer oneStream;
    FakeTmdbServer tmdb;
    FakeReleaseServer releases;
};

// The application as main() starts it, over a temporary home folder: the process set-up, the
// start-up's own steps, the migration gate's answer, the root view, the home frame, against
// build settings of the test's choosing (the local fakes once started). The helpers drive the
// window as a user does: items found by objectName, clicks at their centre, keys into the focused
// field, waits on conditions, a screenshot per step; any QML warning fails the test.
class StartedAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the local fakes; the application started by open() uses them.
    AppFakes& startFakes(XtreamCatalogueSize size = {60, 12, 8, 4});
    // Starts the application and waits until its window shows; null when it cannot start.
    QQuickWindow* open();
    // Makes a language the system's preferred one ("de", "tr") for the application that open()
    // starts; without it the machine's languages count.
    void speak(const QString& language);
    // The lines logged at level error since the test began.
    QStringList errorLines() const;

    // Visible up to the window and not faded out.
    static bool isShown(QQuickItem* item);
    // The first item of that name that is shown (visible up to the window and not faded out),
    // inside outer when given; null when none is.
    QQuickItem* find(const QString& name, QQuickItem* outer = nullptr);
    // Waits until find answers an item; null when none shows in time.
    QQuickItem* waitFor(const QString& name, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool waitGone(const QString& name, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Nothing moves: no navigator in a transition (a busy one swallows presses), no popup fading
    // in or out, no section in its cross-fade.
    bool settled();
    void settle();
    // A left click at the centre of the shown item of that name, once the window is at rest.
    void click(const QString& name);
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton);
    void doubleClick(QQuickItem* item);
    // Text typed key by key into the field that has the keyboard focus.
    void typeText(const QString& text);
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Clicks the field of that name, empties it and types the text.
    void fill(const QString& name, const QString& text);
    // Opens a section by its tab ("home", "liveTv", "movies", "series") and waits until it alone
    // shows.
    void openSection(const QString& name);
    // Scrolls the nearest list or flickable around the item until it lies whole in the window,
    // at rest.
    void reveal(QQuickItem* item);
    // Saves the window as <screenshots>/<test>/<nn>-<step>.png, once it is at rest and its
    // pictures have loaded.
    void shoot(const QString& step);
    // Where an item's centre lies in the window.
    QPoint centre(QQuickItem* item) const;
    // Whether any part of the item lies within the given top band of the window (under the home
    // frame's top bar).
    bool liesUnder(QQuickItem* item, qreal band) const;
    // The share of the item's area, sampled on a 10 x 10 grid of the window's picture, that is not
    // near black (a playing picture is lit).
    double litShare(QQuickItem* item) const;
    // Warnings of a known cause that TearDown leaves alone.
    void allowWarnings(const QRegularExpression& pattern) { m_allowed.append(pattern); }

    QTemporaryDir dir;
    QuickWindowManager windowManager;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    std::unique_ptr<AppFakes> fakes;
    QmlWarningCapture warnings;
    LogCapture log;

private:
    QByteArray m_home;
    std::optional<QByteArray> m_languages;
    int m_step = 0;
    QList<QRegularExpression> m_allowed;
};

} // namespace vireo::test
