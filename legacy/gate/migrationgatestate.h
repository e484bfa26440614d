#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// State of the root view that runs the one-time migration of the legacy store before the
// application starts. `done` turns true once the migration has ended (at once when none is
// needed) and then never changes again.
class MigrationGateState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool needsMigration READ needsMigration WRITE setNeedsMigration NOTIFY needsMigrationChanged FINAL)
    Q_PROPERTY(bool done READ done NOTIFY doneChanged FINAL)
    QML_ELEMENT

public:
    explicit MigrationGateState(QObject* parent = nullptr);

    bool needsMigration() const { return m_needsMigration; }
    // Read once, when the state starts; later changes are ignored.
    void setNeedsMigration(bool needsMigration);
    bool done() const { return m_done; }

    // Starts the gate (QML calls it when the view is complete).
    void start();

    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void needsMigrationChanged();
    void doneChanged();

private:
    void finish();

    bool m_needsMigration = false;
    bool m_started = false;
    bool m_done = false;
};

} // namespace vireo
