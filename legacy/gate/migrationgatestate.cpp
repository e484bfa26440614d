#include "legacy/gate/migrationgatestate.h"

#include "core/log.h"

#include <QTimer>

namespace vireo {

MigrationGateState::MigrationGateState(QObject* parent) : QObject(parent) {}

void MigrationGateState::setNeedsMigration(bool needsMigration) {
    if (m_started || m_needsMigration == needsMigration) return;
    m_needsMigration = needsMigration;
    emit needsMigrationChanged();
}

void MigrationGateState::start() {
    if (m_started) return;
    m_started = true;
    if (m_needsMigration)
        appLogger().warning(QStringLiteral("An older store was found, but its migration is not available yet: "
                                           "starting without it"));
    // The progress stream ends in a later turn of the event loop, as a stream's end is delivered.
    QTimer::singleShot(0, this, &MigrationGateState::finish);
}

void MigrationGateState::finish() {
    if (m_done) return;
    m_done = true;
    emit doneChanged();
}

} // namespace vireo
