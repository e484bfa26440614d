/*
 * Turns guide names into keys that compare equal when the names differ only in case, spaces or
 * points.
 */
#include "core/channels/epgchannelkey.h"

namespace vireo {

std::optional<QString> epgChannelKey(QStringView text) {
    bool blank = true;
    for (QChar c : text) {
        if (!c.isSpace()) {
            blank = false;
            break;
        }
    }
    if (blank) return std::nullopt;
    QString key;
    key.reserve(text.size());
    for (QChar c : text) {
        // "News 1.HD" becomes "news1hd". Inner tabs stay, and "." alone gives an empty key, not
        // none.
        if (c != u' ' && c != u'.') key.append(c);
    }
    return key.toLower();
}

std::optional<QString> epgChannelKey(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return epgChannelKey(QStringView(*text));
}

} // namespace vireo
