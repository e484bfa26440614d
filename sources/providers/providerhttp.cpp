/*
 * Turns the answer to a provider request into UTF-8 text for the JSON readers. A request goes out
 * through sendRequest; providerBody then stops at an unsuccessful status, and otherwise decodeBody
 * chooses the decoding from the Content-Type. That step runs as a Sync continuation, while the
 * JSON parse, the heavier work, is sent to a pool thread with Async. The functions share no state.
 */
#include "sources/providers/providerhttp.h"

#include "core/apperror.h"

#include <QStringDecoder>

namespace vireo {

namespace {

// Gives the charset in lower case and without quotes, or empty when none is named: from a type
// ending in ; Charset="UTF-8" it takes utf-8. The callers compare with lower-case names.
QByteArray charsetOf(const QByteArray& contentType) {
    for (QByteArray part : contentType.split(';')) {
        part = part.trimmed();
        if (part.toLower().startsWith("charset=")) {
            QByteArray value = part.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
            return value.toLower();
        }
    }
    return {};
}

bool isValidUtf8(const QByteArray& bytes) {
    return simdjson::validate_utf8(bytes.constData(), size_t(bytes.size()));
}

// ISO-8859-1 bytes as UTF-8, in one text with room past its end for the JSON parsers (so it is
// parsed where it lies): at most twice the bytes, with no text of two-byte characters between.
QByteArray latin1ToUtf8(const QByteArray& bytes) {
    // The shift gives 1 for a byte from 0x80 up, which needs two bytes in UTF-8, and 0 for the
    // rest. The bytes 41 E9 count one high byte, so three are written: 41 C3 A9.
    qsizetype high = 0;
    for (const char c : bytes) high += static_cast<unsigned char>(c) >> 7;
    QByteArray out;
    // Reserving before the resize keeps the padding as spare capacity after the text; a resize
    // alone would not promise it.
    out.reserve(bytes.size() + high + qsizetype(simdjson::SIMDJSON_PADDING));
    out.resize(bytes.size() + high);
    char* to = out.data();
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            *to++ = c;
        } else {
            *to++ = static_cast<char>(0xC0 | (u >> 6));
            *to++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

} // namespace

bool namesUtf8(const QByteArray& contentType) {
    const QByteArray charset = charsetOf(contentType);
    return charset.isEmpty() || charset == "utf-8" || charset == "utf8";
}

QByteArray decodeBody(const QByteArray& body, const QByteArray& contentType) {
    const QByteArray charset = charsetOf(contentType);
    if (namesUtf8(contentType)) {
        // Only a body with no named charset is checked; one declared as UTF-8 is returned as it
        // came.
        if (charset.isEmpty() && !isValidUtf8(body)) return latin1ToUtf8(body);
        return body;
    }
    // The charset is not empty here, as namesUtf8 has taken that case. The decoder is invalid when
    // Qt does not know the name.
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) {
        // Windows-1252 and its kin: closest to Latin-1; anything else as if no charset were named.
        if (charset.startsWith("windows-125") || charset.startsWith("iso-8859") || charset == "latin1")
            return latin1ToUtf8(body);
        return isValidUtf8(body) ? body : latin1ToUtf8(body);
    }
    return QString(decoder.decode(body)).toUtf8();
}

QByteArray providerBody(const HttpResponse& response) {
    if (!response.isSuccess()) throw AppError(QStringLiteral("Invalid response code %1").arg(response.status));
    return decodeBody(response.body, response.contentType());
}

QFuture<QByteArray> providerGet(const QUrl& url, const HttpHeaders& headers, BodyLimit limit) {
    HttpRequest request = HttpRequest::get(url, headers);
    request.limit = std::move(limit);
    return sendRequest(std::move(request)).then(QtFuture::Launch::Sync, providerBody);
}

QFuture<std::shared_ptr<JsonDocument>> providerGetJson(const QUrl& url, const HttpHeaders& headers, BodyLimit limit) {
    return providerGet(url, headers, std::move(limit)).then(QtFuture::Launch::Async, [](const QByteArray& body) { return JsonDocument::parse(body); });
}

} // namespace vireo
