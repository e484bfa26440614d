#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QObject;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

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
// The share of the item's area, sampled on a 10 x 10 grid of the window's picture, that is not
// near black (a playing picture is lit).
double litShare(QQuickWindow* window, QQuickItem* item);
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
