/*
 * Builds the addresses that updates are fetched from, decides which addresses are allowed, and
 * turns the JSON answer about the latest release into a LatestRelease. Settings from the build
 * become a ReleaseSource, whose two base addresses get the release paths appended. Version strings
 * are checked with isPlainVersion before they are put into a release, and compareVersions relies
 * on that form. Bad JSON and a bad version throw, while absent optional members just stay unset.
 */
#include "app/updater/releasesource.h"

#include "core/apperror.h"
#include "core/buildsettings.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <simdjson.h>

namespace vireo {

bool ReleaseSource::isConfigured() const {
    return !organisation.isEmpty() && isAllowedUpdateUrl(apiBase) && isAllowedUpdateUrl(webBase);
}

ReleaseSource ReleaseSource::fromHosts(const QString& apiHost, const QString& webHost, const QString& organisation) {
    ReleaseSource source;
    source.organisation = organisation;
    source.apiBase = hostSettingUrl(apiHost);
    source.webBase = hostSettingUrl(webHost);
    return source;
}

ReleaseSource releaseSourceFromBuild(const BuildSettings& build) {
    return ReleaseSource::fromHosts(build.releaseApiHost, build.releaseWebHost, build.releaseOrganisation);
}

bool isAllowedUpdateUrl(const QUrl& url) {
    // An address without a host is refused before the scheme is looked at, which also turns down
    // the empty address of a source that was not set.
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

namespace {

// Keeps a path that the base already has. The base path "/api/" loses its final slash, so
// "/repos/x" gives "/api/repos/x" without a double slash.
QUrl withPath(const QUrl& base, const QString& path) {
    QUrl url = base;
    QString prefix = base.path();
    if (prefix.endsWith(QLatin1Char('/'))) prefix.chop(1);
    url.setPath(prefix + path);
    return url;
}

} // namespace

QUrl latestReleaseUrl(const ReleaseSource& source) {
    return withPath(source.apiBase, QStringLiteral("/repos/") + source.organisation + QStringLiteral("/mobile/releases/latest"));
}

QUrl installerDownloadUrl(const ReleaseSource& source, const QString& version) {
    return withPath(source.webBase, QLatin1Char('/') + source.organisation + QStringLiteral("/mobile/releases/download/v")
                                        + version + QLatin1Char('/') + QLatin1String(kInstallerAssetName));
}

bool isPlainVersion(const QString& version) {
    // Each dot needs digits on both sides, so "2..5", ".5" and "2." do not match, nor does a
    // leading "v".
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    return pattern.match(version).hasMatch();
}

// Negative when a is older, 0 when equal, positive when a is newer. "2.10" against "2.9" gives 1,
// because "10" has more digits than "9"; "2.5" against "2.5.0" gives 0.
int compareVersions(const QString& a, const QString& b) {
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // Compare as digit strings so very long parts cannot overflow.
        auto part = [](const QStringList& parts, qsizetype i) {
            // Leading zeros go, but the last digit stays, so "007" becomes "7" and "00" becomes
            // "0". The length comparison below depends on this.
            QString p = i < parts.size() ? parts[i] : QStringLiteral("0");
            while (p.size() > 1 && p.startsWith(QLatin1Char('0'))) p.remove(0, 1);
            return p;
        };
        const QString l = part(left, i), r = part(right, i);
        if (l.size() != r.size()) return l.size() < r.size() ? -1 : 1;
        // For parts of equal length the order of the text is the order of the numbers.
        if (const int c = l.compare(r); c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
}

namespace {

// None when the key is absent or its value is not a string, such as null. The text is copied,
// because the view points into memory of the parser.
std::optional<QString> textMember(simdjson::dom::object object, const char* key) {
    std::string_view value;
    if (object[key].get_string().get(value) != simdjson::SUCCESS) return std::nullopt;
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

// "sha256:" + 64 hexadecimal digits; any other form cannot be checked and counts as not stated.
std::optional<QByteArray> sha256Digest(const std::optional<QString>& digest) {
    if (!digest) return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("^sha256:([0-9a-fA-F]{64})$"));
    const auto match = pattern.match(*digest);
    if (!match.hasMatch()) return std::nullopt;
    return QByteArray::fromHex(match.captured(1).toLatin1());
}

} // namespace

LatestRelease parseLatestRelease(const QByteArray& body) {
    // Owns the parsed document, so it must live as long as the elements read below.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(body.constData(), size_t(body.size())).get(root) != simdjson::SUCCESS)
        throw AppError(QStringLiteral("The release answer is not valid JSON"));
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS)
        throw AppError(QStringLiteral("The release answer is not a JSON object"));

    LatestRelease release;
    if (auto tag = textMember(object, "tag_name")) {
        QString version = *tag;
        // "v2.5.0" becomes "2.5.0". A tag such as "2.5.0-beta" fails the check below, and the
        // whole answer is rejected.
        version.remove(QLatin1Char('v'));
        if (!isPlainVersion(version))
            throw AppError(QStringLiteral("The latest release has an invalid version: ") + *tag);
        release.version = version;
    }
    release.changelog = textMember(object, "body");

    simdjson::dom::array assets;
    // A release without an assets list is still a valid answer; its size and digest then stay
    // unset.
    if (object["assets"].get_array().get(assets) == simdjson::SUCCESS) {
        for (simdjson::dom::element asset : assets) {
            simdjson::dom::object a;
            if (asset.get_object().get(a) != simdjson::SUCCESS) continue;
            // An asset without a name compares unequal too and is skipped. The first match ends
            // the search.
            if (textMember(a, "name") != QString::fromLatin1(kInstallerAssetName)) continue;
            int64_t size = 0;
            // A size that is negative or not an integer counts as not stated.
            if (a["size"].get_int64().get(size) == simdjson::SUCCESS && size >= 0) release.installerSize = size;
            release.installerSha256 = sha256Digest(textMember(a, "digest"));
            break;
        }
    }
    return release;
}

} // namespace vireo
