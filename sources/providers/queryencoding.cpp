/*
 * Converts between decoded names or values and their percent-encoded form, and builds or trims
 * provider addresses from them. Encoding works byte by byte on the UTF-8 form, with one rule for
 * queries and another for path segments. providerUrl puts an address together from originOf and
 * the two encoders, while queryParameter and urlWithout take the encoded query apart again.
 * Splitting is done before decoding, so an encoded "&" or "=" inside a value is not taken for a
 * separator.
 */
#include "sources/providers/queryencoding.h"

namespace vireo {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Needs an unsigned byte: both halves must come out as 0 to 15 to index the digits. 0xE9 becomes
// %E9.
void appendPercent(QByteArray& out, unsigned char c) {
    static const char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 0xF];
}

int defaultPort(const QString& scheme) {
    if (scheme == QLatin1String("http")) return 80;
    if (scheme == QLatin1String("https")) return 443;
    return -1;
}

} // namespace

QByteArray formEncode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // Three bytes for each input byte is the worst case, so the loop does not reallocate.
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) out += ch;
        else if (c == ' ') out += '+';
        else appendPercent(out, c);
    }
    return out;
}

QByteArray encodeQuery(const QueryParameters& parameters) {
    QByteArray out;
    for (const auto& p : parameters) {
        if (!out.isEmpty()) out += '&';
        out += formEncode(p.name);
        if (p.value && !p.value->isEmpty()) {
            out += '=';
            out += formEncode(*p.value);
        }
    }
    return out;
}

QList<QPair<QString, QString>> decodeQuery(const QByteArray& query) {
    QList<QPair<QString, QString>> out;
    for (const QByteArray& part : query.split('&')) {
        // Skips the empty parts that a doubled or trailing "&" leaves, and an empty query
        // altogether.
        if (part.isEmpty()) continue;
        // Only the first "=" separates: a=b=c gives the name a and the value b=c.
        const qsizetype eq = part.indexOf('=');
        QByteArray name = eq < 0 ? part : part.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        // The plus signs go before the percent decoding; the other way round, a real plus sent as
        // %2B would end up as a space.
        name.replace('+', ' ');
        value.replace('+', ' ');
        out.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                    QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return out;
}

QByteArray encodePathSegment(const QString& segment) {
    // These may stand unencoded in a path segment. The plus sign is among them because a space is
    // written here as %20, not as "+".
    static const QByteArray kKeep = "!$&'()*+,;=:@";
    const QByteArray utf8 = segment.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c) || kKeep.contains(ch)) out += ch;
        else appendPercent(out, c);
    }
    return out;
}

QByteArray originOf(const QUrl& url) {
    QByteArray out = url.scheme().toUtf8() + "://" + url.host(QUrl::FullyEncoded).toUtf8();
    if (url.host().contains(QLatin1Char(':'))) out = url.scheme().toUtf8() + "://[" + url.host().toUtf8() + ']';
    const int port = url.port();
    // The port is -1 when the address names none. With https, 443 is left out and 8443 is written.
    if (port >= 0 && port != defaultPort(url.scheme())) out += ':' + QByteArray::number(port);
    return out;
}

QUrl providerUrl(const QUrl& base, const QStringList& pathSegments, const QueryParameters& query) {
    QByteArray text = originOf(base);
    for (const QString& segment : pathSegments) text += '/' + encodePathSegment(segment);
    if (!query.isEmpty()) text += '?' + encodeQuery(query);
    // The text is already encoded, so strict parsing is used, which does not try to repair it.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

std::optional<QString> queryParameter(const QUrl& url, const QString& name) {
    // The first match wins when a name is repeated. A parameter without a value gives an empty
    // string, not none.
    for (const auto& [k, v] : decodeQuery(url.query(QUrl::FullyEncoded).toUtf8()))
        if (k == name) return v;
    return std::nullopt;
}

QString urlWithout(const QUrl& url, const QStringList& names) {
    const QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
    QByteArray kept;
    for (const QByteArray& part : query.split('&')) {
        if (part.isEmpty()) continue;
        const qsizetype eq = part.indexOf('=');
        QByteArray name = eq < 0 ? part : part.left(eq);
        name.replace('+', ' ');
        // Names are compared decoded, but the parts kept are copied as they were, so their
        // encoding does not change.
        if (names.contains(QString::fromUtf8(QByteArray::fromPercentEncoding(name)))) continue;
        if (!kept.isEmpty()) kept += '&';
        kept += part;
    }
    QUrl copy(url);
    // A null string removes the query together with its "?"; an empty but non-null one would leave
    // the "?" behind.
    copy.setQuery(kept.isEmpty() ? QString() : QString::fromUtf8(kept));
    return QString::fromUtf8(copy.toEncoded());
}

} // namespace vireo
