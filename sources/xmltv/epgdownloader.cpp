#include "sources/xmltv/epgdownloader.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/redact.h"
#include "sources/providers/queryencoding.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace vireo {
namespace {
// Network and protocol errors fail the download; errors that only name the HTTP status
// (content 2xx and server 4xx groups) do not, since every body is written.
constexpr qint64 kReadBufferBytes = 1 << 20;

bool isTransferError(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return code != 0 && !(code >= 201 && code <= 299) && !(code >= 401 && code <= 499);
}
} // namespace

QString HttpEpgDownloader::filePathFor(const QString& sourceId) {
    return appDataFilePath(QStringLiteral("epg#") + sourceId + QStringLiteral(".xml"));
}

HttpHeaders HttpEpgDownloader::headersFor(const std::optional<PlaylistInfo>& playlist, const QUrl& guideUrl,
                                          OneStreamTokenCache* tokens) {
    if (!playlist || playlist->providerData.providerType != ProviderType::oneStream) return {};
    if (originOf(guideUrl) != originOf(QUrl(playlist->providerData.url))) {
        appLogger().info(QStringLiteral("Guide address is not on the playlist server: no token sent"));
        return {};
    }
    if (!tokens) throw AppError(QStringLiteral("No token cache for 1-Stream guide"));
    return tokens->authorization(*playlist);
}

QString HttpEpgDownloader::download(const EpgSource& source, const EpgDownloadContext& context) {
    const QUrl url(source.url);
    appLogger().info(QStringLiteral("Find all epg request: ") + redactSecrets(source.url));
    HttpHeaders headers = headersFor(context.playlist, url, context.tokens.get());

    const QString path = filePathFor(source.id);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("Cannot write guide file ") + path + QStringLiteral(": ") + file.errorString());

    try {
        QNetworkRequest request(url);
        for (const auto& [name, value] : headers)
            if (name.compare("User-Agent", Qt::CaseInsensitive) != 0) request.setRawHeader(name, value);
        request.setRawHeader("User-Agent", context.userAgent.toUtf8());
        request.setTransferTimeout(kProviderTransferTimeoutMs);
        std::unique_ptr<QNetworkReply> reply(threadNetworkManager().get(request));
        reply->setReadBufferSize(kReadBufferBytes); // the network stack holds no more than this

        QString writeError;
        constexpr qint64 kChunk = 16384;
        QByteArray chunk(kChunk, Qt::Uninitialized);
        auto drain = [&]() {
            while (writeError.isEmpty()) {
                const qint64 n = reply->read(chunk.data(), kChunk);
                if (n <= 0) return;
                if (file.write(chunk.constData(), n) != n) {
                    writeError = file.errorString();
                    reply->abort();
                }
            }
        };
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&]() {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!status.isValid()) return;
            file.resize(0);
            file.seek(0);
            appLogger().info(QStringLiteral("Find all epg status code: %1").arg(status.toInt()));
        });
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, drain);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished()) loop.exec();
        drain();
        if (!writeError.isEmpty()) throw AppError(QStringLiteral("Cannot write guide file: ") + writeError);
        if (isTransferError(reply->error()))
            throw AppError(QStringLiteral("Guide download failed: ") + redactSecrets(reply->errorString()));
        if (!file.flush()) throw AppError(QStringLiteral("Cannot write guide file: ") + file.errorString());
        file.close();
        return path;
    } catch (const std::exception&) {
        appLogger().error(AppError::from(std::current_exception()).message());
        file.close();
        throw;
    }
}

} // namespace vireo
