#include "sources/xmltv/epgdownloader.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/redact.h"
#include "sources/providers/queryencoding.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

namespace vireo {
namespace {
constexpr qint64 kReadBufferBytes = 1 << 20; // the network stack holds no more than this

QFuture<QString> fail(const QString& message) {
    return QtFuture::makeExceptionalFuture<QString>(std::make_exception_ptr(AppError(message)));
}

// GET of the guide file, streamed to path; every status is written. Transfers that break off fail.
QFuture<QString> fetchTo(const QString& path, const QUrl& url, const HttpHeaders& headers, const QString& userAgent) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Cannot write guide file ") + path + QStringLiteral(": ") + file->errorString());

    HttpRequest request = HttpRequest::get(url);
    for (const auto& [name, value] : headers)
        if (name.compare("User-Agent", Qt::CaseInsensitive) != 0) request.headers.append({name, value});
    request.headers.append({"User-Agent", userAgent.toUtf8()});
    request.readBufferBytes = kReadBufferBytes;
    auto writeError = std::make_shared<QString>();
    // Both on the network thread, before the answer completes.
    request.onStatus = [file](int status, const HttpHeaders&) {
        file->resize(0);
        file->seek(0);
        appLogger().info(QStringLiteral("Find all epg status code: %1").arg(status));
    };
    request.onChunk = [file, writeError](const QByteArray& chunk) {
        if (file->write(chunk) == chunk.size()) return QString();
        *writeError = QStringLiteral("Cannot write guide file: ") + file->errorString();
        return *writeError;
    };
    return sendRequest(std::move(request)).then(QtFuture::Launch::Sync, [file, path, writeError](QFuture<HttpResponse> done) {
        try {
            try {
                done.waitForFinished(); // rethrows the failure of the transfer
            } catch (const std::exception&) {
                if (!writeError->isEmpty()) throw;
                throw AppError(QStringLiteral("Guide download failed: ") + AppError::from(std::current_exception()).message());
            }
            if (!file->flush()) throw AppError(QStringLiteral("Cannot write guide file: ") + file->errorString());
            file->close();
            return path;
        } catch (const std::exception&) {
            appLogger().error(AppError::from(std::current_exception()).message());
            file->close();
            throw;
        }
    });
}
} // namespace

QString HttpEpgDownloader::filePathFor(const QString& sourceId) {
    return appDataFilePath(QStringLiteral("epg#") + sourceId + QStringLiteral(".xml"));
}

QFuture<HttpHeaders> HttpEpgDownloader::headersFor(const std::optional<PlaylistInfo>& playlist, const QUrl& guideUrl,
                                                   OneStreamTokenCache* tokens) {
    if (!playlist || playlist->providerData.providerType != ProviderType::oneStream) return QtFuture::makeReadyFuture(HttpHeaders());
    if (originOf(guideUrl) != originOf(QUrl(playlist->providerData.url))) {
        appLogger().info(QStringLiteral("Guide address is not on the playlist server: no token sent"));
        return QtFuture::makeReadyFuture(HttpHeaders());
    }
    if (!tokens)
        return QtFuture::makeExceptionalFuture<HttpHeaders>(
            std::make_exception_ptr(AppError(QStringLiteral("No token cache for 1-Stream guide"))));
    return tokens->authorization(*playlist);
}

QFuture<QString> HttpEpgDownloader::download(const EpgSource& source, const EpgDownloadContext& context) {
    const QUrl url(source.url);
    appLogger().info(QStringLiteral("Find all epg request: ") + redactSecrets(source.url));
    const QString path = filePathFor(source.id);
    const QString userAgent = context.userAgent;
    return headersFor(context.playlist, url, context.tokens.get())
        .then(QtFuture::Launch::Sync, [path, url, userAgent](const HttpHeaders& headers) { return fetchTo(path, url, headers, userAgent); })
        .unwrap();
}

} // namespace vireo
