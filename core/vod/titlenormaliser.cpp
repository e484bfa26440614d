/*
 * Cleans provider titles for display and derives the lower-case form by which titles are compared
 * for equality. ftsName strips tags and then applies matchingForm, while movie-database titles get
 * matchingForm alone, so a change to matchingForm also requires fts_name to be rebuilt in stored
 * rows.
 */
#include "core/vod/titlenormaliser.h"

#include "core/util.h"

#include <QStringList>
#include <array>

namespace vireo {
namespace {

// Two entries hold a blank and so never equal a single word; they are kept as the list reads.
constexpr std::array<QStringView, 10> kNoiseWords = {u"multi", u"4k", u"uhd", u"full hd", u"fhd",
                                                     u"hd",    u"hevc", u"dv", u"hdr",   u"hdr 10+"};

bool isTag(const QString& word) {
    if (word.startsWith(u'(') && word.endsWith(u')')) return true;
    if (word.startsWith(u'[') && word.endsWith(u']')) return true;
    if (word.startsWith(u'|') && word.endsWith(u'|')) return true;
    if (isBlank(word)) return true;
    const QString lower = word.toLower();
    if (lower.contains(u"vost")) return true;
    // A number is decided here and never reaches the noise words: 1999 is dropped as a year, 300
    // is kept.
    if (const auto number = tryParseInt(lower)) return *number >= 1900 && *number <= 2025;
    for (QStringView noise : kNoiseWords)
        if (lower == noise) return true;
    return false;
}

} // namespace

QString normaliseTitle(const std::optional<QString>& text) {
    if (!text) return QString();
    QString spaced = *text;
    // Ties a free-standing colon to the word before it, so the split does not yield it as a word.
    spaced.replace(QStringLiteral(" : "), QStringLiteral(": "));
    QStringList kept;
    for (const QString& word : spaced.split(u' ')) // two blanks in a row give an empty word
        if (!isTag(word)) kept.append(word);
    const QString joined = kept.join(u' ');
    // For "1917" the only word is a tag and nothing is left, so the original text comes back.
    return isBlank(joined) ? *text : joined;
}

QString closeUpColons(QString text) { return text.replace(QStringLiteral(" :"), QStringLiteral(":")); }

QString commasToPoints(QString text) { return text.replace(u',', u'.'); }

QString matchingForm(const QString& title) { return commasToPoints(closeUpColons(title)).toLower(); }

QString ftsName(const QString& text) { return matchingForm(normaliseTitle(text)); }

} // namespace vireo
