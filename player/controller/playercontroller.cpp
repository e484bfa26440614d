/*
 * Holds the current player state and passes it to subscribers, and supplies ready-made futures and
 * a duration text for logging.
 */
#include "player/controller/playercontroller.h"

#include <QPromise>

namespace vireo {

QMetaObject::Connection PlayerController::subscribe(QObject* context,
                                                    std::function<void(const PlayerControllerState&)> fn) {
    // Called directly, before the connection exists, so the first state arrives even if nothing is
    // published later.
    fn(m_state);
    return connect(this, &PlayerController::stateChanged, context, [fn](const PlayerControllerState& s) { fn(s); });
}

void PlayerController::publish(PlayerControllerState state) {
    // Stored before the signal, so a slot that reads state() sees the new value.
    m_state = std::move(state);
    emit stateChanged(m_state);
}

static PlayerCall finished(Result<Unit> result) {
    QPromise<Result<Unit>> promise;
    promise.start();
    promise.addResult(std::move(result));
    promise.finish();
    return promise.future();
}

// The sign is split off first: -3725.5 seconds reads -1:02:05.500000.
QString playerDurationText(Micros d) {
    const qint64 us = d.count() < 0 ? -d.count() : d.count();
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(d.count() < 0 ? QStringLiteral("-") : QString())
        .arg(us / 3600000000LL)
        .arg(us / 60000000LL % 60, 2, 10, QLatin1Char('0'))
        .arg(us / 1000000LL % 60, 2, 10, QLatin1Char('0'))
        .arg(us % 1000000LL, 6, 10, QLatin1Char('0'));
}

PlayerCall playerDone() { return finished(Success()); }

} // namespace vireo
