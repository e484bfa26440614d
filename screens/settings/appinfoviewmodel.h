#pragma once

#include "core/result.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The app-information page: the application version once it is known ("Unknown" when it could
// not be read) and the platform it runs on.
class AppInfoViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    // False until the version has been read (or failed to be): the page shows nothing before.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged FINAL)
    Q_PROPERTY(QString version READ version NOTIFY readyChanged FINAL)
    Q_PROPERTY(QString platform READ platform CONSTANT FINAL)

public:
    // platform: the platform's name as the system reports it; shown in lower case.
    AppInfoViewModel(QFuture<Result<QString>> version, const Result<QString>& platform, QObject* parent = nullptr);

    bool ready() const { return m_ready; }
    QString version() const { return m_version; }
    QString platform() const { return m_platform; }

signals:
    void readyChanged();

private:
    bool m_ready = false;
    QString m_version;
    QString m_platform;
};

} // namespace vireo
