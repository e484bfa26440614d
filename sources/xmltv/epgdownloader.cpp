#include "sources/xmltv/epgdownloader.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/redact.h"
#include "sources/providers/queryencoding.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStorageInfo>

namespace vireo {
namespace {
constexpr qint64 kReadBufferBytes = 1 << 20; // the network stack holds no more than this

// The free space is looked at again after this much has been written.
constexpr qint64 kFreeSpaceStep = 32 << 20;

QFuture<QString> fail(const QString& message) {
    return QtFuture::makeExceptionalFuture<QString>(std::make_exception_ptr(AppError(message)));
}

// The space on the guide file's disk, checked before and while the file is written: writing
// more must leave the limit's free space (the stores on the same disk still need room).
class DiskRoom {
public:
    DiskRoom(const QString& path, qint64 keepFree) : m_storage(QFileInfo(path).absolutePath()), m_keepFree(keepFree) {}

    // An empty text when `more` bytes may still be written; the error otherwise.
    QString check(qint64 more) {
        m_storage.refresh();
        if (!m_storage.isValid() || m_storage.bytesAvailable() < 0) return {};
        const qint64 free = m_storage.bytesAvailable();
        if (free - more >= m_keepFree) return {};
        return QStringLiteral("Not enough free disk space for the guide file: %1 free, %2 must stay free")
            .arg(sizeText(free), sizeText(m_keepFree));
    }
    // Called with every chunk; looks at the disk once per step.
    QString wrote(qint64 bytes) {
        m_sinceCheck += bytes;
        if (m_sinceCheck < kFreeSpaceStep) return {};
        m_sinceCheck = 0;
        return check(0);
    }

private:
    QStorageInfo m_storage;
    qint64 m_keepFree;
    qint64 m_sinceCheck = 0;
};

// GET of the guide file, streamed to path; every status is written. Transfers that break off
// fail, and so does a file past the limits.
QFuture<QString> fetchTo(const QString& path, const QUrl& url, const HttpHeaders& headers, const QString& userAgent,
                         const AnswerLimits& limits) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto room = std::make_shared<DiskRoom>(path, limits.guideFreeDiskBytes);
    if (const QString full = room->check(0); !full.isEmpty()) return fail(full);
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Cannot write guide file ") + path + QStringLiteral(": ") + file->errorString());

    HttpRequest request = HttpRequest::get(url);
    for (const auto& [name, value] : headers)
        if (name.compare("User-Agent", Qt::CaseInsensitive) != 0) request.headers.append({name, value});
    request.headers.append({"User-Agent", userAgent.toUtf8()});
    request.readBufferBytes = kReadBufferBytes;
    request.limit = BodyLimit{limits.guideDownloadBytes, QStringLiteral("a guide file")};
    auto writeError = std::make_shared<QString>();
    // Both on the network thread, before the answer completes.
    request.onStatus = [file, room, writeError](int status, const HttpHeaders& answer) {
        file->resize(0);
        file->seek(0);
        appLogger().info(QStringLiteral("Find all epg status code: %1").arg(status));
        // An announced length that does not fit ends the download with the first chunk.
        for (const auto& [name, value] : answer)
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) *writeError = room->check(value.trimmed().toLongLong());
    };
    request.onChunk = [file, writeError, room](const QByteArray& chunk) {
        if (writeError->isEmpty()) *writeError = room->wrote(chunk.size());
        if (!writeError->isEmpty()) return *writeError;
        if (file->write(chunk) == chunk.size()) return QString();
        *writeError = QStringLiteral("Cannot write guide file: ") + file->errorString();
        return *writeError;
    };
    const QString tooLarge = request.limit.error();
    return sendRequest(std::move(request)).then(QtFuture::Launch::Sync, [file, path, writeError, tooLarge](QFuture<HttpResponse> done) {
        try {
            try {
                done.waitForFinished(); // rethrows the failure of the transfer
            } catch (const std::exception&) {
                const QString error = AppError::from(std::current_exception()).message();
                // A file stopped by a limit is emptied at once: it would only hold the disk.
                if (!writeError->isEmpty() || error == tooLarge) file->resize(0);
                if (!writeError->isEmpty()) throw AppError(*writeError);
                throw AppError(QStringLiteral("Guide download failed: ") + error);
            }
            if (!writeError->isEmpty()) { // an announced length too large for the disk, and no body
                file->resize(0);
                throw AppError(*writeError);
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
        .then(QtFuture::Launch::Sync, [path, url, userAgent, limits = m_limits](const HttpHeaders& headers) {
            return fetchTo(path, url, headers, userAgent, limits);
        })
        .unwrap();
}

} // namespace vireo
