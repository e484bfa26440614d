/*
 * Builds the player back-end for the requested type and reports it through a future of the common
 * base type. The texture path converts the result of another future; the mpv path waits for
 * whichever of two signals of the new controller comes first. Missing prerequisites give a
 * finished Failure instead of a controller.
 */
#include "player/factory/createplayercontroller.h"

#include "core/log.h"
#include "player/mpv/mpvplayercontroller.h"
#include "player/texture/textureplayercontroller.h"

#include <QPromise>
#include <memory>

namespace vireo {

static QFuture<Result<PlayerController*>> createMpv(const QString& userAgent, const PlayerEnvironment& env) {
    // Shared because QPromise can only be moved, while the callback that holds it is copied into
    // two connections.
    auto promise = std::make_shared<QPromise<Result<PlayerController*>>>();
    promise->start();
    auto future = promise->future();
    if (!env.preferences) {
        promise->addResult(Failure<PlayerController*>(AppError(QStringLiteral("The player preferences are missing"))));
        promise->finish();
        return future;
    }
    auto* controller = createMpvPlayerController(userAgent, *env.preferences, env.mpvOptions);
    // Both callbacks share this flag, so only the first outcome reaches the promise and later ones
    // are ignored.
    auto done = std::make_shared<bool>(false);
    auto finish = [promise, done](Result<PlayerController*> result) {
        if (std::exchange(*done, true)) return;
        promise->addResult(std::move(result));
        promise->finish();
    };
    // The connections are made after the controller is created, so this relies on neither signal
    // being emitted during creation.
    QObject::connect(controller, &MpvPlayerController::ready, controller, [finish, controller] { finish(Success<PlayerController*>(controller)); });
    QObject::connect(controller, &MpvPlayerController::setupFailed, controller, [finish, controller](const QString& error) {
        Logger(QStringLiteral("PlayerController")).error(error);
        // Deletion is deferred because this runs inside a signal of the same controller.
        controller->deleteLater();
        finish(Failure<PlayerController*>(AppError(error)));
    });
    return future;
}

QFuture<Result<PlayerController*>> createPlayerController(PlayerType type, const QString& userAgent,
                                                          const PlayerEnvironment& environment) {
    if (type == PlayerType::exo) {
        if (!environment.preferences || !environment.messenger) {
            QPromise<Result<PlayerController*>> promise;
            promise.start();
            promise.addResult(Failure<PlayerController*>(AppError(QStringLiteral("The native player channel is missing"))));
            promise.finish();
            return promise.future();
        }
        return createTexturePlayerController(*environment.preferences, *environment.messenger)
            .then([](Result<TexturePlayerController*> r) {
                // A failure keeps its error and only changes its value type.
                return r.isSuccess() ? Success<PlayerController*>(r.value()) : r.castFailure<PlayerController*>();
            });
    }
    return createMpv(userAgent, environment);
}

} // namespace vireo
