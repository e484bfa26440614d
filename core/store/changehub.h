#pragma once

#include <QObject>
#include <QStringList>

namespace vireo {

// Process-wide announcements of committed writes: which classes of which store file changed.
// Emitted on the committing thread; receivers connect with a context object of their own thread
// (the hub belongs to no thread and is never a receiver).
class ChangeHub : public QObject {
    Q_OBJECT
public:
    static ChangeHub& instance();
    void publish(const QString& storePath, const QStringList& classNames) { emit committed(storePath, classNames); }

signals:
    void committed(const QString& storePath, const QStringList& classNames);

private:
    ChangeHub() = default;
};

} // namespace vireo
