#include "screens/details/episodedetailsviewmodel.h"

#include "core/records/displayname.h"
#include "screens/details/voddetails.h"
#include "ui/l10n/applocalizations.h"

#include <QVariantMap>

namespace vireo {

EpisodeDetailsViewModel::Texts EpisodeDetailsViewModel::Texts::of(const AppLocalizations& l) {
    Texts t;
    t.watch = l.watch();
    t.resumeWatching = l.resumeWatching();
    t.resumeFromBeginning = l.resumeFromBeginning();
    t.noDescription = l.noDescription();
    t.seasonEpisode = [&l](qint64 s, qint64 e) { return l.seasonEpisode(s, e); };
    t.seasonEpisodeShort = [&l](qint64 s, qint64 e) { return l.seasonEpisodeShort(s, e); };
    t.durationMinutes = [&l](qint64 m) { return l.durationMinutes(m); };
    return t;
}

EpisodeDetailsViewModel::EpisodeDetailsViewModel(Services services, Episode episode, Series series, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_episode(std::move(episode)), m_series(std::move(series)) {}

QString EpisodeDetailsViewModel::title() const { return m_services.texts.seasonEpisode(m_episode.season, m_episode.num); }
QString EpisodeDetailsViewModel::name() const { return displayName(m_episode.name); }

QString EpisodeDetailsViewModel::info() const {
    QStringList parts{m_services.texts.seasonEpisodeShort(m_episode.season, m_episode.num)};
    if (m_episode.duration)
        parts.append(m_services.texts.durationMinutes(std::chrono::duration_cast<std::chrono::minutes>(*m_episode.duration).count()));
    return parts.join(QStringLiteral(" - "));
}

QString EpisodeDetailsViewModel::picture() const { return episodePicture(episodeImage(m_episode), m_services.imageHost); }

QString EpisodeDetailsViewModel::description() const {
    const QString text = firstNonEmpty({m_episode.description.longText, m_episode.description.shortText});
    return text.isEmpty() ? m_services.texts.noDescription : text;
}

QVariantList EpisodeDetailsViewModel::actions() const {
    auto action = [](const QString& label, const QString& icon) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("icon"), icon}};
    };
    if (!m_episode.playback) return {action(m_services.texts.watch, QStringLiteral("play"))};
    return {action(m_services.texts.resumeWatching, QStringLiteral("play")),
            action(m_services.texts.resumeFromBeginning, QStringLiteral("restart"))};
}

void EpisodeDetailsViewModel::run(int action) {
    if (!m_services.openPlayer || action < 0 || action >= actions().size()) return;
    m_services.openPlayer(VodItem(m_series), action == 1 ? withoutPlayback(m_episode) : m_episode);
}

} // namespace vireo
