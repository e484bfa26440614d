/*
 * Helpers for tests that drive a real QML window: they create it from source, find and click its
 * items, wait for it to come to rest and read its pixels. The searches and the rest check share
 * one walk over the objects below the window's content item. QmlWarningCapture becomes Qt's
 * message handler while it lives, keeping the QML warnings and passing messages on to the handler
 * before it. Let a window settle before clicking or grabbing it, or a moving item may be missed.
 */
#include "tests/viewsupport.h"

#include "tests/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <chrono>

namespace vireo::test {

namespace {

// Follows both QObject children and visual child items, because an item's visual parent need not
// be its QObject parent. Many objects are reached both ways; seen keeps each to one entry. A
// parent comes before what is found through it.
void collect(QObject* root, QList<QObject*>& out, QSet<QObject*>& seen) {
    if (!root || seen.contains(root)) return;
    seen.insert(root);
    out.append(root);
    for (QObject* child : root->children()) collect(child, out, seen);
    if (auto* item = qobject_cast<QQuickItem*>(root))
        for (QQuickItem* child : item->childItems()) collect(child, out, seen);
}

// Messages come from every thread, also while a capture goes: the capture is used only under
// this lock, which its destructor takes too.
QMutex g_captureMutex;
QmlWarningCapture* g_capture = nullptr;

bool isQmlWarning(const QMessageLogContext& context, const QString& text) {
    // The category may be null, which is read as empty.
    const QByteArray category(context.category ? context.category : "");
    if (category.startsWith("qml") || category.startsWith("js")) return true;
    // The engine's own warnings name the QML file they come from.
    return text.contains(QLatin1String(".qml:")) || text.contains(QLatin1String(".qml\""));
}

} // namespace

QList<QObject*> allObjects(QQuickWindow* window) {
    QList<QObject*> all;
    QSet<QObject*> seen;
    collect(window->contentItem(), all, seen);
    return all;
}

QList<QObject*> findAll(QQuickWindow* window, const QString& objectName) {
    QList<QObject*> found;
    for (QObject* o : allObjects(window))
        if (o->objectName() == objectName) found.append(o);
    return found;
}

// Several objects may share a name, such as those of a hidden page; the first visible item wins,
// and null means there is none.
QQuickItem* findItem(QQuickWindow* window, const QString& objectName) {
    for (QObject* o : findAll(window, objectName))
        if (auto* item = qobject_cast<QQuickItem*>(o); item && item->isVisible()) return item;
    return nullptr;
}

void click(QQuickWindow* window, QQuickItem* item) {
    if (!item) {
        ADD_FAILURE() << "no item to click"; // one that never showed fails the test, not the process
        return;
    }
    // An untransformed item of 80 by 40 at scene position (10, 20) is clicked at (50, 40).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// Looks at a single moment and returns at the first sign of movement or loading. Types are matched
// by class name, and the values are read as properties.
bool isSettled(QQuickWindow* window) {
    for (QObject* o : allObjects(window)) {
        if (o->inherits("QQuickTransition") && o->property("running").toBool()) return false;
        if (o->inherits("QQuickStackView") && o->property("busy").toBool()) return false;
        if (o->inherits("QQuickFlickable") && o->property("moving").toBool()) return false;
        if (o->inherits("QQuickImageBase") && o->property("status").toInt() == 2) return false; // Image.Loading
        // A popup is visible but not opened while it fades in or out.
        if (o->inherits("QQuickPopup") && o->property("visible").toBool() != o->property("opened").toBool()) return false;
        if (o->inherits("QQuickBehavior")) {
            // A Behavior is at work as long as its property has not reached the target value.
            const QVariant target = o->property("targetValue");
            const QQmlProperty property = o->property("targetProperty").value<QQmlProperty>();
            if (target.isValid() && property.isValid() && property.read() != target) return false;
        }
        // Animations of a Behavior or a Transition do not tell whether they run; those do.
        const QObject* owner = o->parent();
        // An endless animation has a negative loop count and is left out, otherwise a spinner
        // would keep the window from ever settling. Animations inside a group are skipped, as the
        // group answers for them.
        if (o->inherits("QQuickAbstractAnimation") && owner && !owner->inherits("QQuickBehavior") &&
            !owner->inherits("QQuickTransition") && !owner->inherits("QQuickAbstractAnimation") &&
            o->property("running").toBool() && o->property("loops").toInt() >= 0)
            return false;
    }
    return true;
}

bool waitUntilSettled(QQuickWindow* window) {
    return waitUntil([window] { return isSettled(window); }, std::chrono::seconds(20));
}

// Samples the centres of a 10 by 10 grid over the item and returns the share that is lit, from 0
// to 1.
double litShare(QQuickWindow* window, QQuickItem* item) {
    const QImage shot = window->grabWindow();
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // A grab has more pixels than the window has units on a scaled screen. With a ratio of 2, an
    // item at x 100 and 50 wide is first sampled at (100 + 2.5) * 2 = 205.
    const double ratio = shot.width() / double(window->width());
    int lit = 0;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const QColor c = shot.pixelColor(int((area.x() + (i + 0.5) * area.width() / 10) * ratio),
                                             int((area.y() + (j + 0.5) * area.height() / 10) * ratio));
            // The sum of the three channels must exceed 120: a grey of 40, 40, 40 is still dark.
            lit += c.red() + c.green() + c.blue() > 120;
        }
    return lit / 100.0;
}

QColor shownColour(QQuickWindow* window, QQuickItem* item, QPointF at) {
    const QImage shot = window->grabWindow();
    const QPointF point = item->mapToScene(at) * (shot.width() / double(window->width()));
    return shot.pixelColor(point.toPoint());
}

bool saveScreenshot(QQuickWindow* window, const QString& path) {
    // Saving an image does not create missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QImage shot = window->grabWindow();
    return !shot.isNull() && shot.save(path);
}

QmlWarningCapture::QmlWarningCapture() {
    // Held until m_previous is set, so a message from another thread cannot read it too early.
    // There is one g_capture, so use one capture at a time.
    QMutexLocker lock(&g_captureMutex);
    g_capture = this;
    m_previous = qInstallMessageHandler(&QmlWarningCapture::handle);
}

QmlWarningCapture::~QmlWarningCapture() {
    QMutexLocker lock(&g_captureMutex);
    qInstallMessageHandler(m_previous);
    g_capture = nullptr;
}

QStringList QmlWarningCapture::warnings() const {
    QMutexLocker lock(&m_mutex);
    return m_warnings;
}

void QmlWarningCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&g_captureMutex);
        QmlWarningCapture* capture = g_capture;
        if (!capture) return; // gone while this message was on its way
        if (type != QtDebugMsg && type != QtInfoMsg && isQmlWarning(context, text)) {
            // Locks are taken in this order, the shared one first and then the capture's own;
            // warnings() takes only the latter.
            QMutexLocker own(&capture->m_mutex);
            capture->m_warnings.append(text);
        }
        previous = capture->m_previous;
    }
    // Called after the lock is released, so the earlier handler never runs while other threads
    // wait for it.
    if (previous) previous(type, context, text);
}

// The window has no parent and belongs to the caller, who must delete it before the engine. On
// failure it returns null and fills error if one was given.
QQuickWindow* createWindow(QQmlEngine& engine, const QByteArray& qml, const QUrl& url, QString* error) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(qml, url);
    auto* window = qobject_cast<QQuickWindow*>(component.create());
    if (!window && error)
        *error = component.errorString();
    return window;
}

QQuickWindow* createMainAppWindow(QQmlEngine& engine, int width, int height, QString* error) {
    return createWindow(engine, QStringLiteral(R"(
        import QtQuick
        import QtQuick.Controls
        import Vireo.App.Root
        ApplicationWindow {
            width: %1; height: %2; visible: true
            MainApp { anchors.fill: parent }
        })")
                            .arg(width)
                            .arg(height)
                            .toUtf8(),
                        QUrl(QStringLiteral("qrc:/mainappwindow.qml")), error);
}

} // namespace vireo::test
