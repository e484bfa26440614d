/*
 * Splits a locale name or language tag into language, script and region. fromTag cuts off a POSIX
 * suffix, treats "_" and "-" alike and reads the parts from left to right, stopping at the first
 * that is neither script nor region. The language passes through canonicalLanguageCode, which
 * looks it up in a fixed table of replaced codes. toString leaves the script out, so "zh-Hans-CN"
 * comes back as "zh_CN".
 */
#include "ui/l10n/uilocale.h"

#include <QHash>
#include <QStringList>

namespace vireo {

namespace {

// Deprecated language subtags of the IANA language subtag registry with their preferred values.
const QHash<QString, QString>& replacedLanguageSubtags() {
    // Built once at the first call and only read afterwards; C++ makes the initialisation of a
    // local static thread-safe.
    static const QHash<QString, QString> table = [] {
        static const char* const pairs[][2] = {
            {"in", "id"},   {"iw", "he"},   {"ji", "yi"},   {"jw", "jv"},   {"mo", "ro"},
            {"aam", "aas"}, {"adp", "dz"},  {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"},
            {"bjd", "drl"}, {"ccq", "rki"}, {"cjr", "mom"}, {"cka", "cmr"}, {"cmk", "xch"},
            {"coy", "pij"}, {"cqu", "quh"}, {"drh", "khk"}, {"drw", "prs"}, {"gav", "dev"},
            {"gfx", "vaj"}, {"ggn", "gvr"}, {"gti", "nyc"}, {"guv", "duz"}, {"hrr", "jal"},
            {"ibi", "opa"}, {"ilw", "gal"}, {"jeg", "oyb"}, {"kgc", "tdf"}, {"kgh", "kml"},
            {"koj", "kwv"}, {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"},
            {"kxe", "tvd"}, {"kzj", "dtp"}, {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"},
            {"meg", "cir"}, {"mst", "mry"}, {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"},
            {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"}, {"oun", "vaj"}, {"pcr", "adx"},
            {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"}, {"pry", "prt"},
            {"puz", "pub"}, {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"},
            {"thx", "oyb"}, {"tie", "ras"}, {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"},
            {"tne", "kak"}, {"tnf", "prs"}, {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"},
            {"xia", "acn"}, {"xkh", "waw"}, {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"},
            {"ymt", "mtm"}, {"yos", "zom"}, {"yuu", "yug"},
        };
        QHash<QString, QString> map;
        for (const auto& pair : pairs)
            map.insert(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
        return map;
    }();
    return table;
}

// ASCII letters only. Empty text is not alphabetic, so "" and "-DE" give no language.
bool isAlpha(QStringView s) {
    for (QChar c : s)
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z'))
            return false;
    return !s.isEmpty();
}

bool isDigits(QStringView s) {
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return !s.isEmpty();
}

} // namespace

QString canonicalLanguageCode(const QString& code) {
    // The keys are lower case and the lookup is case-sensitive, so "IW" would come back unchanged;
    // fromTag lowers the code first.
    return replacedLanguageSubtags().value(code, code);
}

UiLocale UiLocale::fromTag(QStringView tag) {
    UiLocale locale;
    // A POSIX name may carry an encoding or a modifier ("de_DE.UTF-8", "sr_RS@latin").
    for (QChar stop : {u'.', u'@'}) {
        const qsizetype at = tag.indexOf(stop);
        if (at >= 0)
            tag = tag.left(at);
    }
    QString text = tag.toString();
    text.replace(QLatin1Char('_'), QLatin1Char('-'));
    const QStringList parts = text.split(QLatin1Char('-'));
    // split() gives at least one part even for empty text, so parts[0] exists. A first part that
    // is no language returns the locale with all three fields empty.
    if (!isAlpha(parts[0]) || parts[0].size() > 8)
        return locale;
    locale.languageCode = canonicalLanguageCode(parts[0].toLower());
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // A script counts only right after the language: "zh-Hans-CN" takes "Hans" at 1 and "CN"
        // at 2, while in "zh-CN-Hans" the region ends the loop first.
        if (i == 1 && part.size() == 4 && isAlpha(part)) {
            locale.scriptCode = part.left(1).toUpper() + part.mid(1).toLower();
        } else if ((part.size() == 2 && isAlpha(part)) || (part.size() == 3 && isDigits(part))) {
            // Three digits are a region too: "es-419" gives "419", which toUpper() leaves alone.
            locale.countryCode = part.toUpper();
            break;
        } else {
            break; // variants and extensions play no part in the language choice
        }
    }
    return locale;
}

QString UiLocale::toString() const {
    return countryCode.isEmpty() ? languageCode : languageCode + QLatin1Char('_') + countryCode;
}

} // namespace vireo
