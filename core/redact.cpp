/*
 * Masks secrets by running regular-expression replacements over a copy of the text, each putting
 * back what precedes the secret through capture group 1. Plain substring tests come first and skip
 * expressions that could not match.
 */
#include "core/redact.h"

#include <QRegularExpression>

namespace vireo {

QString redactSecrets(const QString& text) {
    static const QRegularExpression query(
        QStringLiteral(R"(((?:^|[?&;\s])(?:username|password|token|api_key|access_token|refresh_token|id_token|code|code_verifier|client_secret)=)[^&#\s"']*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression streamPath(
        QStringLiteral(R"((/(?:live|movie|series|timeshift)/)[^/?#\s"']+/[^/?#\s"']+/(?=[^/?#\s"']))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression userInfo(QStringLiteral(R"(([a-zA-Z][a-zA-Z0-9+.\-]*://)[^/?#@\s"']+@)"));
    static const QRegularExpression jsonSecret(
        QStringLiteral(R"re(("(?:password|idToken|refreshToken|id_token|access_token|refresh_token|code|code_verifier|client_secret)"\s*:\s*")(?:[^"\\]|\\.)*")re"));
    static const QRegularExpression bearer(QStringLiteral(R"(((?:^|\s)Bearer\s+)[^\s"',]+)"), QRegularExpression::CaseInsensitiveOption);

    QString out = text;
    // The match takes in the closing quote, so the replacement writes it again and the JSON stays
    // well formed.
    if (out.contains(QLatin1Char('"'))) out.replace(jsonSecret, QStringLiteral("\\1***\""));
    if (out.contains(QLatin1String("earer"), Qt::CaseInsensitive)) out.replace(bearer, QStringLiteral("\\1***"));
    // The query expression needs "=" and the other two need "/", so a text with neither is
    // finished.
    if (!out.contains(QLatin1Char('=')) && !out.contains(QLatin1Char('/'))) return out;
    out.replace(query, QStringLiteral("\\1***"));
    out.replace(streamPath, QStringLiteral("\\1***/***/"));
    out.replace(userInfo, QStringLiteral("\\1***@"));
    return out;
}

} // namespace vireo
