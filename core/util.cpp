/*
 * Reads signed decimal or hexadecimal integers without overflow and tests optional texts for
 * content. Failure is an empty optional, so a parsed 0 stays distinct from bad input.
 */
#include "core/util.h"

namespace vireo {

std::optional<qint64> tryParseInt(QStringView text) {
    QStringView t = text.trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == u'+' || t.front() == u'-')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    int base = 10;
    // Needs a character after the prefix: a bare "0x" stays decimal and fails at the x.
    if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty()) return std::nullopt;
    // Magnitude up to 2^63, so that the most negative value parses too.
    constexpr quint64 limit = quint64(1) << 63;
    quint64 magnitude = 0;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9') digit = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f') digit = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F') digit = u - u'A' + 10;
        if (digit < 0) return std::nullopt;
        // Tested before multiplying, so magnitude never passes 2^63: after 922337203685477580 a
        // decimal 8 still fits, a 9 does not.
        if (magnitude > (limit - quint64(digit)) / quint64(base)) return std::nullopt;
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    // 2^63 itself fits only with a minus sign.
    if (!negative && magnitude == limit) return std::nullopt;
    return negative ? qint64(quint64(0) - magnitude) : qint64(magnitude);
}

bool isBlank(QStringView text) { return text.trimmed().isEmpty(); }

bool isNullOrBlank(const std::optional<QString>& text) { return !text || isBlank(*text); }

// Empty texts are skipped, but one made only of spaces counts and is returned.
std::optional<QString> firstNotEmpty(const QList<std::optional<QString>>& texts) {
    for (const auto& text : texts)
        if (text && !text->isEmpty()) return text;
    return std::nullopt;
}

} // namespace vireo
