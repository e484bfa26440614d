#pragma once

#include "core/log.h"
#include "core/registry/servicelocator.h"

#include <QJSEngine>
#include <QString>
#include <exception>
#include <type_traits>

class QQmlEngine;

namespace vireo {

// Base of an application-wide object that QML reads as a singleton: QML gets the registry's
// object of the type (serviceLocator() of the interface thread), owned by C++.
//
//   class DialogHost : public QObject, public RegistrySingleton<DialogHost> {
//       Q_OBJECT
//       QML_ELEMENT
//       QML_SINGLETON
//       ...
//
// The wiring registers the object before the first view reads it, as T or as the interface
// Registered that T implements. A view that reads one the registry lacks is a fault of the
// start-up: it ends the process with a message naming the type.
template <typename T, typename Registered = T>
struct RegistrySingleton {
    static T* create(QQmlEngine*, QJSEngine*) {
        T* object = nullptr;
        QString problem;
        try {
            if constexpr (std::is_same_v<T, Registered>) object = serviceLocator().get<T>().get();
            else if (!(object = dynamic_cast<T*>(serviceLocator().get<Registered>().get())))
                problem = QStringLiteral("the registry's object is of another kind");
        } catch (const std::exception& e) {
            problem = QString::fromUtf8(e.what());
        }
        if (!object) {
            const QString message = QStringLiteral("The views read ") + QString::fromLatin1(T::staticMetaObject.className()) +
                                    QStringLiteral(", which is not registered: ") +
                                    (problem.isEmpty() ? QStringLiteral("the registry holds no object") : problem);
            appLogger().error(message);
            qFatal("%s", qUtf8Printable(message));
        }
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }
};

} // namespace vireo
