#pragma once

#include "core/log.h"

#include <QJSEngine>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>

class QQmlEngine;

namespace vireo {

// Base of an application-wide object that QML reads as a singleton: QML gets the object the
// composition installed for the type, owned by C++.
//
//   class DialogHost : public QObject, public RegistrySingleton<DialogHost> {
//       Q_OBJECT
//       QML_ELEMENT
//       QML_SINGLETON
//       ...
//
// The composition hands the object over before the first view reads it: installSingleton(object)
// for one it holds, or a function that answers it at the first read (one made on demand, as the
// registry's lazy entries are; installSingletonFrom, ui/installsingleton.h). Registered names the
// interface the composition keeps the object as, when that is not T. A view that reads one that
// was never installed, or whose answer fails, is a fault of the start-up: it ends the process with
// a message naming the type.
template <typename T, typename Registered = T>
struct RegistrySingleton {
    using Source = std::function<T*()>;
    using RegisteredAs = Registered;

    // The object the views read from now on; a deleted one counts as none.
    static void installSingleton(T* object) {
        source() = [guarded = QPointer<T>(object)]() -> T* { return guarded.data(); };
    }
    // The function that answers the object at a view's first read; it may throw.
    static void installSingleton(Source answer) { source() = std::move(answer); }
    static void uninstallSingleton() { source() = nullptr; }
    static bool singletonInstalled() { return bool(source()); }

    static T* create(QQmlEngine*, QJSEngine*) {
        T* object = nullptr;
        QString problem;
        if (!source()) {
            problem = QStringLiteral("it was never installed");
        } else {
            try {
                object = source()();
                if (!object) problem = QStringLiteral("its object is gone");
            } catch (const std::exception& e) {
                problem = QString::fromUtf8(e.what());
            }
        }
        if (!object) {
            const QString message = QStringLiteral("The views read ") + QString::fromLatin1(T::staticMetaObject.className()) +
                                    QStringLiteral(", which is not there: ") + problem;
            appLogger().error(message);
            qFatal("%s", qUtf8Printable(message));
        }
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }

private:
    // Per type; read and written on the interface thread only.
    static Source& source() {
        static Source installed;
        return installed;
    }
};

} // namespace vireo
