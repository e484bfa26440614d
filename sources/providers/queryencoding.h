#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace vireo {

// One query parameter; a value that is none or empty is written as the name alone.
struct QueryParameter {
    QString name;
    std::optional<QString> value;
};
using QueryParameters = QList<QueryParameter>;

// Form encoding: letters, digits, "-._~" as they are, a space as "+", every other byte of the
// UTF-8 form as "%XX".
QByteArray formEncode(const QString& text);
// The parameters in the order given, joined with "&".
QByteArray encodeQuery(const QueryParameters& parameters);
// The inverse of encodeQuery ("+" is a space), in order.
QList<QPair<QString, QString>> decodeQuery(const QByteArray& query);
// A path segment percent-encoded as URI paths require (a "/" becomes %2F).
QByteArray encodePathSegment(const QString& segment);

// A provider address: the scheme, host and port of base (its path and query replaced) with the
// path segments and query given. A port that is the scheme's default is not written.
QUrl providerUrl(const QUrl& base, const QStringList& pathSegments, const QueryParameters& query = {});
// scheme://host[:port] of an address (no path, query or user information).
QByteArray originOf(const QUrl& url);
// The decoded value of a query parameter of an address; none when absent.
std::optional<QString> queryParameter(const QUrl& url, const QString& name);
// The address as text with the named query parameters left out (for log lines).
QString urlWithout(const QUrl& url, const QStringList& names);

} // namespace vireo
