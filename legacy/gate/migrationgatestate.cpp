#include "legacy/gate/migrationgatestate.h"

#include "legacy/migration/legacymigration.h"

#include <QTimer>

namespace vireo {

MigrationGateState::MigrationGateState(QObject* parent) : QObject(parent) {}

MigrationGateState::~MigrationGateState() = default;

void MigrationGateState::setNeedsMigration(bool needsMigration) {
    if (m_started || m_needsMigration == needsMigration) return;
    m_needsMigration = needsMigration;
    emit needsMigrationChanged();
}

void MigrationGateState::start() {
    if (m_started) return;
    m_started = true;
    if (!m_needsMigration) {
        // The empty progress ends in a later turn of the event loop, as a stream's end is delivered.
        QTimer::singleShot(0, this, &MigrationGateState::finish);
        return;
    }
    m_migration = std::make_unique<LegacyMigrationProgress>();
    connect(m_migration.get(), &LegacyMigrationProgress::progressed, this, &MigrationGateState::setProgress);
    connect(m_migration.get(), &LegacyMigrationProgress::ended, this, [this](const std::optional<AppError>& error) {
        if (error) setProgress(0.0); // the failed stream carries no value; the error is not shown
        finish();
    });
    m_migration->start();
}

void MigrationGateState::setProgress(double value) {
    if (m_progress == value) return;
    m_progress = value;
    emit progressChanged();
}

void MigrationGateState::finish() {
    if (m_done) return;
    m_done = true;
    emit doneChanged();
}

} // namespace vireo
