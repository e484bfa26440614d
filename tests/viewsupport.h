#pragma once

#include <QColor>
#include <QList>
#include <QMutex>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QObject;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class QUrl;

// Helpers of the tests that drive views in a real window.
namespace vireo::test {

// Every object below the window's content item, in both the object and the visual tree.
QList<QObject*> allObjects(QQuickWindow* window);
// Those of them whose objectName is the given one.
QList<QObject*> findAll(QQuickWindow* window, const QString& objectName);
// The first visible item of that name, or none.
QQuickItem* findItem(QQuickWindow* window, const QString& objectName);
// A left click in the middle of the item.
void click(QQuickWindow* window, QQuickItem* item);
// A shown window of the given size holding the application's root view (MainApp), made by an
// engine already set up for the app's modules; null, with the component's error in `error`, when
// it cannot be made. The caller owns the window.
QQuickWindow* createMainAppWindow(QQmlEngine& engine, int width, int height, QString* error);
// The window a test's QML text makes (named url in messages), the application's modules
// importable; null, with the component's error in `error`, when it cannot be made. The caller owns
// the window.
QQuickWindow* createWindow(QQmlEngine& engine, const QByteArray& qml, const QUrl& url, QString* error);
// Whether nothing in the window moves: no transition running, no navigator busy, no popup on its
// way in or out, no list moving, no picture loading, no Behavior short of its value, no finite
// animation running.
bool isSettled(QQuickWindow* window);
// Spins the event loop until the window is settled; false when it is not within 20 s.
bool waitUntilSettled(QQuickWindow* window);
// The share of the item's area, sampled on a 10 x 10 grid of the window's picture, that is not
// near black (a playing picture is lit).
double litShare(QQuickWindow* window, QQuickItem* item);
// The colour the window shows at a point of the item (in the item's coordinates).
QColor shownColour(QQuickWindow* window, QQuickItem* item, QPointF at);
// Saves what the window shows as a PNG at path (its folder is made); false when it cannot.
bool saveScreenshot(QQuickWindow* window, const QString& path);

// Collects the warnings of the QML engine (bindings, imports, missing files, console.warn)
// written while it lives.
class QmlWarningCapture {
public:
    QmlWarningCapture();
    ~QmlWarningCapture();
    QmlWarningCapture(const QmlWarningCapture&) = delete;
    QmlWarningCapture& operator=(const QmlWarningCapture&) = delete;

    QStringList warnings() const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_warnings;
};

} // namespace vireo::test
