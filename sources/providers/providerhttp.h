#pragma once

#include "core/buildsettings.h"
#include "sources/providers/httprequest.h"
#include "sources/providers/jsonreaders.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <memory>

namespace vireo {

// The limits of the two kinds of provider answer.
inline BodyLimit listAnswerLimit(const AnswerLimits& limits) {
    return {limits.listAnswerBytes, QStringLiteral("a list answer")};
}
inline BodyLimit objectAnswerLimit(const AnswerLimits& limits) {
    return {limits.objectAnswerBytes, QStringLiteral("a single-object answer")};
}

// A GET with the given headers (and no others of ours), its body bounded by limit. Completes with the body as UTF-8 text:
// decoded with the charset that the Content-Type names, UTF-8 when it names none (bytes that
// are not valid UTF-8 are then read as ISO-8859-1). Fails with the AppError
// "Invalid response code " + status for a status outside 200 to 299, or with the network error
// (its address redacted). Through sendRequest: callable from any thread.
QFuture<QByteArray> providerGet(const QUrl& url, const HttpHeaders& headers, BodyLimit limit = {});
// providerGet followed by the JSON parse, on a pool thread.
QFuture<std::shared_ptr<JsonDocument>> providerGetJson(const QUrl& url, const HttpHeaders& headers, BodyLimit limit = {});
// providerGet whose body is handed to read on a pool thread, with no future of the body between:
// a large list answer is read once and goes when the request's own future does.
template <typename Read>
auto providerGetWith(const QUrl& url, const HttpHeaders& headers, Read read, BodyLimit limit = {});

// The answer's body as UTF-8 by the rule above, or the error of its status.
QByteArray providerBody(const HttpResponse& response);

// Body bytes to UTF-8 by the rule above (content type as sent, may be empty).
QByteArray decodeBody(const QByteArray& body, const QByteArray& contentType);
// Whether a content type names UTF-8 or no charset (a body in it is UTF-8 when valid as such).
bool namesUtf8(const QByteArray& contentType);

template <typename Read>
auto providerGetWith(const QUrl& url, const HttpHeaders& headers, Read read, BodyLimit limit) {
    HttpRequest request = HttpRequest::get(url, headers);
    request.limit = std::move(limit);
    return sendRequest(std::move(request))
        .then(QtFuture::Launch::Async, [read = std::move(read)](const HttpResponse& answer) mutable {
            return read(providerBody(answer));
        });
}

} // namespace vireo
