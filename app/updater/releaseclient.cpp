/*
 * Fetches the description of the latest release and downloads its installer, both as asynchronous
 * GETs that answer through a future. Requests share the same timeout and redirect rules, and
 * expected errors arrive as a failed Result, not as an exception in the future. A download runs in
 * two handlers around one shared state: readyRead hashes and writes each chunk, and finished
 * decides whether the file is kept. The LatestRelease passed to downloadInstaller supplies the
 * size and digest that the bytes are checked against, so fetchLatestRelease comes first.
 */
#include "app/updater/releaseclient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QSaveFile>
#include <memory>

namespace vireo {

namespace {

constexpr int kTransferTimeoutMs = 30000;

QNetworkRequest updateRequest(const QUrl& url) {
    QNetworkRequest request(url);
    // The limit is on time without any bytes, not on the whole transfer: a long installer download
    // may take minutes as long as data keeps coming.
    request.setTransferTimeout(kTransferTimeoutMs);
    // Redirects are followed only while they stay on https (checked in followSafeRedirects).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

// Follows a redirect only to an address allowed for updates; anything else ends the transfer.
void followSafeRedirects(QNetworkReply* reply, std::shared_ptr<QString> failure) {
    // Under the user-verified policy the reply waits at each redirect until redirectAllowed is
    // emitted, so every hop of a chain passes this check. The text is shared with the finished
    // handler, which has no other way to learn why the reply was aborted.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, failure](const QUrl& target) {
        if (isAllowedUpdateUrl(target)) {
            emit reply->redirectAllowed();
        } else {
            *failure = QStringLiteral("Refused redirect to ") + target.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
            // The text must be set before this call, because abort() makes the reply emit
            // finished, whose handler reads it.
            reply->abort();
        }
    });
}

// The failure text of a finished reply, empty when it succeeded.
QString replyFailure(QNetworkReply* reply, const QString& redirectFailure) {
    // Comes first because a refused redirect also leaves an abort error on the reply, which would
    // hide the real reason.
    if (!redirectFailure.isEmpty()) return redirectFailure;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) return {};
    // Status 0 means that no HTTP answer came, for example when the host was not found. A 404 has
    // a status and is reported by its number.
    if (status != 0) return QStringLiteral("The release server answered HTTP ") + QString::number(status);
    return QStringLiteral("The release server could not be reached: ") + reply->errorString();
}

// A future that is already finished with the failure, for calls that are turned down before a
// request is sent.
template <typename T>
QFuture<Result<T>> failed(const QString& message) {
    QPromise<Result<T>> promise;
    promise.start();
    promise.addResult(Result<T>::failure(AppError(message)));
    promise.finish();
    return promise.future();
}

} // namespace

ReleaseClient::ReleaseClient(QNetworkAccessManager* network, ReleaseSource source)
    : m_network(network), m_source(std::move(source)) {}

QFuture<Result<LatestRelease>> ReleaseClient::fetchLatestRelease() const {
    if (!m_source.isConfigured()) return failed<LatestRelease>(QStringLiteral("Updates are not configured"));
    // QPromise can only be moved, so it is shared: the handler keeps it alive until the reply is
    // gone, while this function returns the future at once.
    auto promise = std::make_shared<QPromise<Result<LatestRelease>>>();
    promise->start();
    auto redirectFailure = std::make_shared<QString>();
    QNetworkReply* reply = m_network->get(updateRequest(latestReleaseUrl(m_source)));
    followSafeRedirects(reply, redirectFailure);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, redirectFailure] {
        // Deletion is deferred to the event loop, since the reply is still emitting this signal
        // and its body is read below.
        reply->deleteLater();
        const QString failure = replyFailure(reply, *redirectFailure);
        // parseLatestRelease throws on a bad body, so it runs inside runCatchingSync to become a
        // failed Result. The body is read only after the transfer has succeeded.
        Result<LatestRelease> result = failure.isEmpty()
            ? runCatchingSync([&] { return parseLatestRelease(reply->readAll()); })
            : Result<LatestRelease>::failure(AppError(failure));
        // Only transfer failures are logged here; a body that cannot be parsed reaches the caller
        // through the Result alone.
        if (result.isFailure() && !failure.isEmpty()) appLogger().error(failure);
        promise->addResult(std::move(result));
        promise->finish();
    });
    return promise->future();
}

// Sends its own request, as fetchChangelog does. A caller that needs both version and notes gets
// them from one answer with fetchLatestRelease.
QFuture<Result<std::optional<QString>>> ReleaseClient::fetchLatestVersion() const {
    return fetchLatestRelease().then([](const Result<LatestRelease>& r) {
        if (r.isFailure()) return r.castFailure<std::optional<QString>>();
        return Result<std::optional<QString>>::success(r.value().version);
    });
}

QFuture<Result<std::optional<QString>>> ReleaseClient::fetchChangelog() const {
    return fetchLatestRelease().then([](const Result<LatestRelease>& r) {
        if (r.isFailure()) return r.castFailure<std::optional<QString>>();
        return Result<std::optional<QString>>::success(r.value().changelog);
    });
}

QFuture<Result<QString>> ReleaseClient::downloadInstaller(const QString& version, const LatestRelease& expected,
                                                         const QString& filePath, Progress progress) const {
    if (!m_source.isConfigured()) return failed<QString>(QStringLiteral("Updates are not configured"));
    // The version becomes part of the download path, so only digits and dots are let through; a
    // slash or a query mark could point the request elsewhere.
    if (!isPlainVersion(version)) return failed<QString>(QStringLiteral("Invalid version: ") + version);

    // Shared by the two handlers below and released with their connections. A failure text set
    // while reading is kept here until finished reports it.
    struct State {
        QPromise<Result<QString>> promise;
        QSaveFile file;
        QCryptographicHash hash{QCryptographicHash::Sha256};
        qint64 received = 0;
        QString failure;
    };
    auto state = std::make_shared<State>();
    state->promise.start();
    // QSaveFile does not create missing directories, so without this the open below would fail on
    // a first download.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    state->file.setFileName(filePath);
    // Opened before the request, so an unwritable place costs no network traffic. The bytes go to
    // a temporary file, and an existing file at filePath stays untouched until commit.
    if (!state->file.open(QIODevice::WriteOnly)) {
        state->promise.addResult(Result<QString>::failure(
            AppError(QStringLiteral("Cannot write the installer: ") + state->file.errorString())));
        state->promise.finish();
        return state->promise.future();
    }

    auto redirectFailure = std::make_shared<QString>();
    QNetworkReply* reply = m_network->get(updateRequest(installerDownloadUrl(m_source, version)));
    followSafeRedirects(reply, redirectFailure);
    const std::optional<qint64> size = expected.installerSize;
    // Progress follows the bytes as they are read (the reply's own progress signal is held back
    // for a while after the headers, so a short burst would show none).
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, size, progress] {
        const QByteArray chunk = reply->readAll();
        state->received += chunk.size();
        // Checked before the chunk is hashed or written, so no more than the stated size reaches
        // the disk. With 1000 bytes stated and 900 received, a chunk of 200 makes 1100 and ends
        // the transfer.
        if (size && state->received > *size) {
            state->failure = QStringLiteral("The installer is larger than the release states");
            reply->abort();
            return;
        }
        state->hash.addData(chunk);
        if (state->file.write(chunk) != chunk.size()) {
            state->failure = QStringLiteral("Cannot write the installer: ") + state->file.errorString();
            reply->abort();
            return;
        }
        if (progress) {
            // The total is the size from the release, else the Content-Length, else -1 for
            // unknown. A missing header reads as 0 and so also gives -1.
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            progress(state->received, size.value_or(length > 0 ? length : -1));
        }
    });
    const std::optional<QByteArray> digest = expected.installerSha256;
    // Each check runs only while no earlier one has failed, so the first reason is the one
    // reported. The text from reading goes before replyFailure, which would only see the abort
    // that followed it.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, size, digest, redirectFailure, filePath] {
        reply->deleteLater();
        QString failure = state->failure;
        if (failure.isEmpty()) failure = replyFailure(reply, *redirectFailure);
        // Catches a transfer that ended early, since readyRead stops only one that is too long.
        if (failure.isEmpty() && size && state->received != *size)
            failure = QStringLiteral("The installer has ") + QString::number(state->received) + QStringLiteral(" bytes, the release states ")
                      + QString::number(*size);
        // Both sides are 32 raw bytes, not hexadecimal text.
        if (failure.isEmpty() && digest && state->hash.result() != *digest)
            failure = QStringLiteral("The installer does not match the checksum of the release");
        // Must stay the last check: commit is what puts the file at filePath.
        if (failure.isEmpty() && !state->file.commit())
            failure = QStringLiteral("Cannot write the installer: ") + state->file.errorString();
        if (!failure.isEmpty()) {
            state->file.cancelWriting();
            appLogger().error(failure);
            state->promise.addResult(Result<QString>::failure(AppError(failure)));
        } else {
            state->promise.addResult(Result<QString>::success(filePath));
        }
        state->promise.finish();
    });
    return state->promise.future();
}

} // namespace vireo
