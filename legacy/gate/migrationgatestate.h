#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vireo {

class LegacyMigrationProgress;

// State of the root view that runs the one-time migration of the legacy store before the
// application starts. With needsMigration the migration worker starts once, when the state
// starts; `progress` is its last value (0 before the first and after an error); `done` turns true
// once the migration's progress has ended (at once when none is needed) and never changes again.
class MigrationGateState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool needsMigration READ needsMigration WRITE setNeedsMigration NOTIFY needsMigrationChanged FINAL)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged FINAL)
    Q_PROPERTY(bool done READ done NOTIFY doneChanged FINAL)
    QML_ELEMENT

public:
    explicit MigrationGateState(QObject* parent = nullptr);
    ~MigrationGateState() override;

    bool needsMigration() const { return m_needsMigration; }
    // Read once, when the state starts; later changes are ignored.
    void setNeedsMigration(bool needsMigration);
    double progress() const { return m_progress; }
    bool done() const { return m_done; }

    // Starts the gate (QML calls it when the view is complete).
    void start();

    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void needsMigrationChanged();
    void progressChanged();
    void doneChanged();

private:
    void setProgress(double value);
    void finish();

    bool m_needsMigration = false;
    bool m_started = false;
    bool m_done = false;
    double m_progress = 0.0;
    std::unique_ptr<LegacyMigrationProgress> m_migration;
};

} // namespace vireo
