/*
 * Makes track labels from ICU language names. mpvTrackName() maps the entry's language through the
 * locales table, asks languageDisplayName() for a name, falls back to title or id, and for
 * subtitles rewrites the forced mark.
 */
#include "player/mpv/tracknaming.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace vireo {

static QString fromIcu(const icu::UnicodeString& s) {
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

QString languageDisplayName(const QString& twoLetterCode, const QString& localeName) {
    const QByteArray code = twoLetterCode.toLatin1();
    icu::Locale language(code.constData());
    icu::UnicodeString name;
    language.getDisplayLanguage(icu::Locale(localeName.toLatin1().constData()), name);
    QString text = fromIcu(name);
    // ICU hands the code itself back when it has no name for the language, so an echo counts as a
    // miss just like an empty text.
    if (text.isEmpty() || text == twoLetterCode) {
        name.remove();
        language.getDisplayLanguage(icu::Locale::getEnglish(), name);
        text = fromIcu(name);
    }
    return text == twoLetterCode ? QString() : text;
}

QString mpvTrackName(const MpvTrackEntry& entry, bool subtitle, const LocalesTable& locales, const QString& localeName) {
    QString name;
    if (entry.lang) {
        const QString code = locales.value(*entry.lang);
        if (!code.isEmpty()) name = languageDisplayName(code, localeName);
    }
    if (name.isEmpty()) name = entry.title.value_or(QStringLiteral("Track ") + entry.id);
    if (!subtitle) return name;

    name = name.toLower();
    // The bracketed forms go first; removing the bare word first would leave empty brackets in the
    // label.
    name.remove(QStringLiteral("(forced)"));
    name.remove(QStringLiteral("[forced]"));
    name.remove(QStringLiteral("forced"));
    if (entry.title && entry.title->toLower().contains(QStringLiteral("forced"))) name += QStringLiteral(" (forced)");
    return name;
}

} // namespace vireo
