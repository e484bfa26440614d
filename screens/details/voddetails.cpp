/*
 * Works out what a details page plays, says and shows from plain records, with no service and no
 * state. playChoice uses lastPlayedEpisode to tell whether a series was played at all and
 * resumeEpisode to pick where it goes on; headerBackdrop and episodePicture build on largeImage.
 * Missing values end in an empty text or nullopt.
 */
#include "screens/details/voddetails.h"

#include <QUrl>
#include <QUrlQuery>

namespace vireo {

namespace {
// An unplayed episode gets the lowest date, so it does not count as later than the one before it.
qint64 dateOf(const Episode& e) { return e.playback ? e.playback->date : std::numeric_limits<qint64>::min(); }
} // namespace

const Vod& vodOf(const VodItem& item) {
    // The written return type is needed: plain auto would return each alternative by value with
    // its own type, and std::visit wants one type for all. The reference points into item and ends
    // with it.
    return std::visit([](const auto& v) -> const Vod& { return v; }, item);
}

Vod& vodOf(VodItem& item) {
    return std::visit([](auto& v) -> Vod& { return v; }, item);
}

std::optional<Episode> lastPlayedEpisode(const Series& series) {
    const Episode* best = nullptr;
    for (const Episode& e : series.episodes)
        if (e.playback && (!best || e.playback->date > best->playback->date)) best = &e;
    return best ? std::optional<Episode>(*best) : std::nullopt;
}

std::optional<Episode> resumeEpisode(const Series& series) {
    const QList<Episode>& list = series.episodes;
    if (list.isEmpty()) return std::nullopt;
    qsizetype at = 0;
    // Dates 10, 30, 20, 25 give index 3, since 25 is later than the 20 before it, although 30 is
    // the latest.
    for (qsizetype i = 1; i < list.size(); ++i)
        if (dateOf(list[i]) > dateOf(list[i - 1])) at = i;
    const Episode& episode = list[at];
    if (!episode.playback) return std::nullopt;
    // An episode of 45 minutes stopped at 41 has 4 left and gives way to the next; stopped at 40
    // it has exactly 5 left and is resumed.
    const auto left = episode.playback->duration - episode.playback->position;
    if (left < std::chrono::minutes(5) && at + 1 < list.size()) return list[at + 1];
    return episode;
}

Episode withoutPlayback(Episode episode) {
    episode.playback.reset();
    return episode;
}

VodItem withoutVisual(const VodItem& item) {
    // Here v is a Movie or a Series, so the call picks the template and does not recurse.
    return std::visit([](const auto& v) { return VodItem(withoutVisual(v)); }, item);
}

qint64 minutesRemaining(const Playback& playback) {
    const auto left = playback.duration - playback.position;
    // With 90 seconds left this gives 1; a position past the duration gives 0.
    return std::max<qint64>(0, std::chrono::duration_cast<std::chrono::minutes>(left).count());
}

std::optional<PlayChoice> playChoice(const VodItem& item) {
    if (const auto* movie = std::get_if<Movie>(&item)) {
        if (movie->playback) return PlayChoice{item, std::nullopt};
        Movie fromStart = *movie;
        fromStart.playback.reset();
        return PlayChoice{fromStart, std::nullopt};
    }
    const Series& series = std::get<Series>(item);
    if (series.episodes.isEmpty()) return std::nullopt;
    if (lastPlayedEpisode(series))
        if (auto episode = resumeEpisode(series)) return PlayChoice{item, episode};
    return PlayChoice{item, withoutPlayback(series.episodes.first())};
}

QString largeImage(const QString& address, const QString& size) {
    QString out = address;
    return out.replace(size, QStringLiteral("original"));
}

QString episodePicture(const std::optional<QString>& cover, const QString& imageHost) {
    const QUrl url(cover.value_or(QString()), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty()) return {};
    // An empty imageHost skips the replacement, so the address stays as it is.
    if (!imageHost.isEmpty() && url.host().compare(imageHost, Qt::CaseInsensitive) == 0)
        return largeImage(url.toString(), QStringLiteral("w300"));
    return url.toString();
}

QString episodeImage(const Episode& episode) { return firstNonEmpty({episode.visual.cover, episode.visual.backdrop}); }

QUrl trailerUrl(const QString& host, const QString& key) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host);
    url.setPath(QStringLiteral("/watch"));
    QUrlQuery query;
    // Encoding the key first keeps characters such as & or # in it from ending the value early.
    query.addQueryItem(QStringLiteral("v"), QString::fromLatin1(QUrl::toPercentEncoding(key)));
    url.setQuery(query);
    return url;
}

QString firstNonEmpty(std::initializer_list<std::optional<QString>> texts) {
    for (const auto& text : texts)
        if (text && !text->isEmpty()) return *text;
    return {};
}

QString firstPresent(std::initializer_list<std::optional<QString>> texts) {
    for (const auto& text : texts)
        if (text) return *text;
    return {};
}

QString headerBackdrop(const Vod& vod) {
    if (!vod.hasDetails) return {};
    const std::optional<QString> large =
        vod.visual.backdrop ? std::optional<QString>(largeImage(*vod.visual.backdrop, QStringLiteral("w1280"))) : std::nullopt;
    return firstNonEmpty({large, vod.visual.cover});
}

} // namespace vireo
