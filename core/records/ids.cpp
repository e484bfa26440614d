/*
 * Converts content ids to and from their key text and hashes them for use in containers. The
 * playlist prefix decides whether the external id is read back as text or as an integer.
 */
#include "core/records/ids.h"

#include "core/apperror.h"
#include "core/textform.h"

namespace vireo {

QString IntExternalId::toString() const { return TextForm(u"IntExternalId").field(u"value", value).done(); }
QString StringExternalId::toString() const { return TextForm(u"StringExternalId").field(u"value", value).done(); }

QString ExternalId::asText() const {
    return isInt() ? QString::number(intValue()) : stringValue();
}

QString ExternalId::toString() const {
    return std::visit([](const auto& id) { return id.toString(); }, m_value);
}

bool isOneStreamPlaylistId(const QString& playlistId) { return playlistId.startsWith(kOneStreamIdPrefix); }

// The key can be read back only while playlistId has no "#", since parse() splits at the first
// one.
QString ContentId::key() const { return playlistId + QLatin1Char('#') + externalId.asText(); }

ContentId ContentId::parse(const QString& key) {
    // Split at the first "#" only: a 1-Stream external id may itself contain "#".
    const qsizetype hash = key.indexOf(QLatin1Char('#'));
    if (hash < 0) throw AppError(QStringLiteral("Invalid content key, no \"#\" in: ") + key);
    const QString playlistId = key.left(hash);
    const QStringView external = QStringView(key).mid(hash + 1);
    // The prefix decides, not the look of the external part: "1S_4#12" gives the text "12",
    // "XC_4#12" the number 12.
    if (isOneStreamPlaylistId(playlistId)) return ContentId{playlistId, StringExternalId{external.toString()}};

    // Strict decimal: an optional sign and ASCII digits, nothing else.
    const qsizetype start = external.startsWith(u'-') || external.startsWith(u'+') ? 1 : 0;
    // False for an empty part or a lone sign, so "XC_4#" and "XC_4#-" are refused.
    bool digits = external.size() > start;
    for (qsizetype i = start; i < external.size() && digits; ++i)
        digits = external[i] >= u'0' && external[i] <= u'9';
    bool ok = false;
    const qint64 value = digits ? external.toLongLong(&ok, 10) : 0;
    // ok also stays false when the digits exceed qint64, as with 9223372036854775808.
    if (!ok) throw AppError(QStringLiteral("Invalid content key, external id is not a decimal integer: ") + key);
    // "XC_4#+7" and "XC_4#007" are both accepted, but key() writes either back as "XC_4#7".
    return ContentId{playlistId, IntExternalId{value}};
}

QString ContentId::toString() const {
    return TextForm(u"ContentId").field(u"playlistId", playlistId).field(u"externalId", externalId.asText()).done();
}

size_t qHash(const ExternalId& id, size_t seed) noexcept {
    // The altered seed gives text ids a hash sequence apart from integer ids; equal ids share a
    // kind, so they still hash alike.
    return id.isInt() ? ::qHash(id.intValue(), seed) : ::qHash(id.stringValue(), seed ^ 0x9e3779b9u);
}

size_t qHash(const ContentId& id, size_t seed) noexcept {
    return qHashMulti(seed, id.playlistId, id.externalId);
}

} // namespace vireo
