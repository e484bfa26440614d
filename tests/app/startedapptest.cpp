/*
 * Starts the real application inside a test and works it like a user, with fake servers in place
 * of the network services. SetUp moves the home folder into a temporary directory, startFakes()
 * points the build settings at the fakes, and open() runs the start-up and waits for the window;
 * speak() and startFakes() belong before open(). Most of the input helpers first wait for the
 * window to settle, then look for items that are truly shown, since hidden pages can hold items of
 * the same name. TearDown fails the test on unexpected QML warnings and undoes the process-wide
 * changes.
 */
#include "tests/app/startedapptest.h"

#include "app/qmlsetup.h"
#include "app/startup/prestart.h"
#include "app/startup/startupgate.h"
#include "core/registry/servicelocator.h"
#include "tests/fakes/xtream/fakemediafiles.h"

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace vireo::test {

using namespace std::chrono_literals;

namespace {

// Gives "Suite.Name", used as the folder for the test's pictures. It needs a running test, as
// gtest has no current test info outside one.
QString currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());
}

// The next frame drawn (one is asked for).
void awaitFrame(QQuickWindow* window) {
    // The spy is set up before the frame is asked for, so the swap cannot slip by unnoticed.
    // Without update() a still window might draw nothing and the wait would run out.
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    EXPECT_TRUE(swapped.wait(20000)) << "no frame was drawn";
}

} // namespace

// Writes the media files first, then starts the servers that hand them out. Returns false with a
// message in error, if one was given, as soon as a step fails.
bool AppFakes::start(const QString& mediaDir, XtreamCatalogueSize size, QString* error) {
    if (!writeFakeMediaFiles(mediaDir, 6, error)) return false;
    xtream.setMediaDir(mediaDir);
    xtream.setLiveLoop(true, 6);
    xtream.setCatalogue(size);
    oneStream.setMediaDir(mediaDir);
    oneStream.setServePictures(true);
    // No newer release: the update chip stays away.
    releases.setLatestRelease(FakeReleaseServer::releaseJson(QStringLiteral("v0.0.0"), QStringLiteral("First release")));
    // A start() that gives 0 means the server does not listen. The first failure ends the chain,
    // so the servers after it are not started.
    if (xtream.start() == 0 || oneStream.start() == 0 || tmdb.start() == 0 || releases.start() == 0) {
        if (error) *error = QStringLiteral("a fake server cannot listen on 127.0.0.1");
        return false;
    }
    return true;
}

// To be called after start(), since the base URLs belong to the listening servers.
BuildSettings AppFakes::settings() const {
    BuildSettings s;
    s.tmdbApiKey = QString::fromLatin1(FakeTmdbServer::kApiKey);
    s.tmdbApiHost = tmdb.baseUrl().toString();
    s.tmdbImageHost = tmdb.baseUrl().toString();
    s.releaseApiHost = releases.baseUrl().toString();
    s.releaseWebHost = releases.baseUrl().toString();
    s.releaseOrganisation = releases.organisation();
    return s;
}

void StartedAppTest::SetUp() {
    // What start-up makes lives for the process (the player's preferences, the locales table).
    static int started = 0;
    ASSERT_EQ(++started, 1) << "the application starts once per process: run one test per process, as ctest does";
    ASSERT_TRUE(dir.isValid());
    // Cleared at the start, so pictures from a longer earlier run do not stay among the new ones.
    QDir(QStringLiteral(VIREO_SCREENSHOT_DIR "/") + currentTestName()).removeRecursively(); // no shots of an earlier run
    // The application's own folders (stores, preferences, caches) lie under the home folder.
    m_home = qgetenv("HOME");
    // Set before the process set-up below, so that no path is worked out from the user's real home
    // folder.
    qputenv("HOME", dir.path().toUtf8());
    serviceLocator().reset();
    setUpAppProcess();
    setAppWindowManager(&windowManager);
    setAppStartupFunction(nullptr); // the application's own start-up
    // Empty settings name no host, so a test that never calls startFakes() has no service to
    // reach.
    BuildSettings::overrideForProcess(BuildSettings{});
}

// The order matters: the window closes and its events run while the engine still lives, the
// start-up's objects go after the views that use them, and the fake servers go after their
// clients.
void StartedAppTest::TearDown() {
    QStringList ours;
    for (const QString& w : warnings.warnings())
        if (std::none_of(m_allowed.begin(), m_allowed.end(), [&](const QRegularExpression& p) { return p.match(w).hasMatch(); }))
            ours.append(w);
    EXPECT_TRUE(ours.isEmpty()) << "QML warnings:\n" << ours.join(QLatin1Char('\n')).toStdString();
    if (window) window->close();
    QCoreApplication::processEvents();
    engine.reset();
    // The engine owned the window, so the pointer is cleared once the engine is gone.
    window = nullptr;
    releaseAppStart();
    BuildSettings::overrideForProcess(std::nullopt);
    fakes.reset();
    qputenv("HOME", m_home);
    if (m_languages) qputenv("LANGUAGE", *m_languages);
}

// Call it before the languages are read. The old value is saved on the first call only, so calling
// it twice still lets TearDown restore the original.
void StartedAppTest::speak(const QString& language) {
    // The system's languages are read from the environment whenever they are asked for.
    if (!m_languages) m_languages = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", language.toUtf8());
}

QStringList StartedAppTest::errorLines() const {
    QStringList out;
    for (const LogLine& line : log.lines(LogLevel::Error)) out.append(line.logger + QStringLiteral(": ") + line.text);
    return out;
}

// Overrides the build settings for the process, so it has to run before open() reads them. A
// failed start is recorded, but the test goes on: gtest's fatal checks cannot be used in a
// function that returns a value.
AppFakes& StartedAppTest::startFakes(XtreamCatalogueSize size) {
    fakes = std::make_unique<AppFakes>();
    QString error;
    EXPECT_TRUE(fakes->start(dir.filePath(QStringLiteral("media")), size, &error)) << error.toStdString();
    BuildSettings::overrideForProcess(fakes->settings());
    return *fakes;
}

// Returns null when the start throws, the window does not load or it is not exposed within 20
// seconds. Callers must check for that.
QQuickWindow* StartedAppTest::open() {
    bool needsMigration = false;
    try {
        needsMigration = prepareStart();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the start cannot be prepared: " << e.what();
        return nullptr;
    }
    engine = std::make_unique<QQmlApplicationEngine>();
    window = loadAppWindow(*engine, windowManager, needsMigration);
    // A window that loaded but was never exposed stays in the member, so TearDown still closes it.
    if (!window || !waitUntil([&] { return window->isExposed(); }, 20s)) return nullptr;
    return window;
}

// The card dialog draws its hidden "card" item through a rounded mask, so below it only the
// page's own opacity counts.
bool StartedAppTest::isShown(QQuickItem* item) {
    // Inside a card only the fading counts (its content is drawn through the card's mask); the
    // card's dialog itself is shown while it is open.
    bool inCard = false;
    for (QQuickItem* i = item; i && !inCard; i = i->parentItem()) inCard = i->objectName() == QLatin1String("card");
    // opacity() is an item's own value and does not include its parents', so the whole chain is
    // walked: one ancestor faded to 0.01 or less hides the item.
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        if (i->objectName() == QLatin1String("card")) inCard = false;
        if ((!inCard && !i->isVisible()) || i->opacity() <= 0.01) return false;
    }
    return true;
}

// Returns the first shown item of that name, or null. With outer given, it must lie inside outer;
// outer itself does not count.
QQuickItem* StartedAppTest::find(const QString& name, QQuickItem* outer) {
    QList<QObject*> candidates = findAll(window, name);
    // Adds objects that belong to the window by QObject ownership but were not in the first list,
    // without duplicates.
    for (QObject* o : window->findChildren<QObject*>(name))
        if (!candidates.contains(o)) candidates.append(o);
    for (QObject* o : candidates)
        if (auto* item = qobject_cast<QQuickItem*>(o); item && isShown(item) && (!outer || outer->isAncestorOf(item)))
            return item;
    return nullptr;
}

// Gives null after the timeout and records no failure, so the caller has to check.
QQuickItem* StartedAppTest::waitFor(const QString& name, std::chrono::milliseconds timeout) {
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = find(name)) != nullptr; }, timeout);
    return item;
}

// Gone means that none is shown: an item that is merely hidden or faded out counts too.
bool StartedAppTest::waitGone(const QString& name, std::chrono::milliseconds timeout) {
    return waitUntil([&] { return find(name) == nullptr; }, timeout);
}

// Checks for stack views in transition, drawers and popups part-way, and home sections still
// fading. The controls are recognised by class name, as their C++ classes are private to Qt.
bool StartedAppTest::settled() {
    for (QObject* o : allObjects(window)) {
        if (o->inherits("QQuickStackView") && o->property("busy").toBool()) return false;
        // Tested before the popup case because a drawer is a popup as well. Its position runs from
        // 0 to 1, so a visible drawer at 0.4 is still moving.
        if (o->inherits("QQuickDrawer")) {
            // Shown only while open or on its way; hidden once closed.
            if (o->property("visible").toBool() && o->property("position").toDouble() < 1) return false;
        } else if (o->inherits("QQuickPopup") && o->property("visible").toBool() && !o->property("opened").toBool()) {
            return false;
        }
    }
    // A section rests at opacity 0 or 1; anything between, such as 0.5, is a cross-fade in
    // progress.
    for (QObject* o : findAll(window, QStringLiteral("homeBody")))
        for (QQuickItem* section : qobject_cast<QQuickItem*>(o)->childItems())
            if (section->opacity() > 0 && section->opacity() < 1) return false;
    return true;
}

// A fatal failure leaves just this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
// to stop as well.
void StartedAppTest::settle() {
    ASSERT_TRUE(waitUntil([&] { return settled(); }, 20s)) << "the window does not come to rest";
}

// Settling comes before the lookup, so the item found and its position are those at rest.
void StartedAppTest::click(const QString& name) {
    ASSERT_NO_FATAL_FAILURE(settle());
    QQuickItem* item = waitFor(name);
    ASSERT_TRUE(item) << "no " << name.toStdString() << " shows";
    QTest::mouseClick(window, Qt::LeftButton, {}, centre(item));
}

void StartedAppTest::click(QQuickItem* item, Qt::MouseButton button) {
    // Settling runs the event loop, in which the item may be deleted. The QPointer then turns null
    // instead of dangling.
    QPointer<QQuickItem> watched(item);
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_TRUE(watched && isShown(watched)) << "the item was taken down before the click";
    const QPoint at = centre(watched);
    // The pointer is moved there first, so the item is already hovered when the press arrives.
    QTest::mouseMove(window, at);
    QTest::mouseClick(window, button, {}, at);
}

void StartedAppTest::doubleClick(QQuickItem* item) {
    ASSERT_NO_FATAL_FAILURE(settle());
    const QPoint at = centre(item);
    QTest::mouseDClick(window, Qt::LeftButton, {}, at);
}

// Sends one key click per character to whatever has the focus. Qt's key codes for ASCII letters,
// digits and space equal the upper-case character: 'a' gives Key_A with the text "a", and 'A' adds
// Shift. Others, such as '@', go as Key_unknown and count by their text alone.
void StartedAppTest::typeText(const QString& text) {
    ASSERT_TRUE(window->activeFocusItem()) << "no field has the keyboard focus";
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        const bool plain = upper.unicode() < 0x80 && (upper.isLetterOrNumber() || upper == QLatin1Char(' '));
        const Qt::Key key = plain ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, window, key, QString(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

void StartedAppTest::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(window, key, modifiers); }

// Replaces the field's content: select all, delete, type. Empty text just clears the field. The
// read-back at the end catches a field that refuses or changes characters.
void StartedAppTest::fill(const QString& name, const QString& text) {
    ASSERT_NO_FATAL_FAILURE(click(name));
    QQuickItem* field = find(name);
    ASSERT_TRUE(field);
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); })) << name.toStdString() << " takes no focus";
    pressKey(Qt::Key_A, Qt::ControlModifier);
    pressKey(Qt::Key_Backspace);
    if (!text.isEmpty()) typeText(text);
    ASSERT_EQ(field->property("text").toString(), text) << "typed into " << name.toStdString();
}

// Clicks the tab and waits until its section is at opacity 1 and the other sections at 0, so that
// later lookups do not meet a section still fading out.
void StartedAppTest::openSection(const QString& name) {
    ASSERT_NO_FATAL_FAILURE(click("tab_" + name));
    const QString shown = "section_" + name;
    ASSERT_TRUE(waitUntil([&] {
        const QList<QObject*> body = findAll(window, QStringLiteral("homeBody"));
        if (body.isEmpty()) return false;
        for (QQuickItem* section : qobject_cast<QQuickItem*>(body.constFirst())->childItems())
            if (section->objectName().startsWith(QLatin1String("section_"))
                && section->opacity() != (section->objectName() == shown ? 1.0 : 0.0))
                return false;
        return true;
    })) << shown.toStdString() << " does not come to show alone";
}

void StartedAppTest::reveal(QQuickItem* item) {
    QPointer<QQuickItem> watched(item);
    QQuickItem* list = item->parentItem();
    while (list && !list->inherits("QQuickFlickable")) list = list->parentItem();
    // A row of tiles lies in a horizontal list inside the page's vertical one.
    while (list && list->property("contentHeight").toReal() <= list->height() + 1) {
        QQuickItem* outer = list->parentItem();
        while (outer && !outer->inherits("QQuickFlickable")) outer = outer->parentItem();
        // No list further out: this one is kept, although it does not scroll vertically.
        if (!outer) break;
        list = outer;
    }
    ASSERT_TRUE(list) << "the item lies in no list";
    auto* content = list->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(content);
    // The item's top at the list's top, as far as the list scrolls by hand: beyond either end it
    // would spring back at the next press.
    const auto scroll = [&] {
        // Example with origin 0, top margin 20, content 1000 and list height 400: the range is -20
        // to 600. An item at 300 gives 280 and so rests one margin below the list's top; one at
        // 900 would give 880 and is held at 600. If the content is shorter than the list, the
        // outer max keeps it at the start.
        const qreal origin = list->property("originY").toReal() - list->property("topMargin").toReal();
        const qreal top = watched->mapToItem(content, QPointF(0, 0)).y() - list->property("topMargin").toReal();
        const qreal end = list->property("originY").toReal() + list->property("contentHeight").toReal()
                          + list->property("bottomMargin").toReal() - list->height();
        list->setProperty("contentY", std::max(origin, std::min(top, end)));
    };
    scroll();
    ASSERT_NO_FATAL_FAILURE(settle());
    // Rows inserted by a reload move it: wait until it stands in view from one drawn frame to the
    // next, with nothing moving, scrolling again whenever it came to rest out of view.
    QPointF last(-1, -1);
    ASSERT_TRUE(waitUntil([&] {
        // An item that has been taken down ends the wait early; the check after the loop reports
        // it.
        if (!watched || !isShown(watched)) return true;
        const QPointF now = watched->mapToScene(QPointF(0, 0));
        // Only the vertical position counts, and the whole height has to fit in the window.
        const bool inView = now.y() >= 0 && now.y() + watched->height() <= window->height();
        const bool resting = now == last && isSettled(window);
        if (resting && inView) return true;
        if (resting) scroll();
        last = now;
        // Lets a frame pass between two looks, so equal positions mean that the item stood still
        // while drawing went on.
        awaitFrame(window);
        return false;
    })) << "the item does not come to rest in view";
    ASSERT_TRUE(watched && isShown(watched)) << "the item was taken down while it scrolled into view";
}

// Takes a numbered picture of the window at rest. Pictures still loading are waited for, but
// running out of time there is no failure.
void StartedAppTest::shoot(const QString& step) {
    ASSERT_NO_FATAL_FAILURE(settle());
    waitUntil([&] {
        const auto pictures = findAll(window, QStringLiteral("remoteImagePicture"));
        return std::none_of(pictures.begin(), pictures.end(),
                            [](QObject* o) { return o->property("status").toInt() == 2; }); // Image.Loading
    });
    awaitFrame(window); // the frame drawn after the last change
    // The step is counted up before use and padded to two digits, so the first picture of a step
    // "login" is "01-login.png" and the files sort in the order taken.
    const QString path = QStringLiteral(VIREO_SCREENSHOT_DIR "/%1/%2-%3.png")
                             .arg(currentTestName())
                             .arg(++m_step, 2, 10, QLatin1Char('0'))
                             .arg(step);
    EXPECT_TRUE(saveScreenshot(window, path)) << path.toStdString();
}

// In window coordinates, which is what QTest's mouse functions expect.
QPoint StartedAppTest::centre(QQuickItem* item) const {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

double StartedAppTest::litShare(QQuickItem* item) const { return test::litShare(window, item); }

// True when the item's top edge is above band, measured from the window's top: with a band of 80,
// an item at 40 lies under it and one at 80 does not.
bool StartedAppTest::liesUnder(QQuickItem* item, qreal band) const {
    return item->mapToScene(QPointF(0, 0)).y() < band;
}

} // namespace vireo::test
