#include "core/redact.h"

#include <QRegularExpression>

namespace vireo {

QString redactSecrets(const QString& text) {
    static const QRegularExpression query(
        QStringLiteral(R"(((?:^|[?&;\s])(?:username|password|token|api_key|access_token)=)[^&#\s"']*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression streamPath(
        QStringLiteral(R"((/(?:live|movie|series|timeshift)/)[^/?#\s"']+/[^/?#\s"']+/(?=[^/?#\s"']))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression userInfo(QStringLiteral(R"(([a-zA-Z][a-zA-Z0-9+.\-]*://)[^/?#@\s"']+@)"));

    if (!text.contains(QLatin1Char('=')) && !text.contains(QLatin1Char('/'))) return text;
    QString out = text;
    out.replace(query, QStringLiteral("\\1***"));
    out.replace(streamPath, QStringLiteral("\\1***/***/"));
    out.replace(userInfo, QStringLiteral("\\1***@"));
    return out;
}

} // namespace vireo
