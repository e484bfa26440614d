/*
 * Turns an episode and its series into the texts and actions of a sheet. The constructor builds
 * the action list once, depending on whether the episode has a playback, while the getters compute
 * their texts at each read. run() maps a row's index back to a way of playing, so it depends on
 * the order in which actionsOf() lists the rows.
 */
#include "screens/details/episodedetailsviewmodel.h"

#include "core/records/displayname.h"
#include "screens/details/voddetails.h"
#include "ui/l10n/applocalizations.h"

namespace vireo {

EpisodeDetailsViewModel::Texts EpisodeDetailsViewModel::Texts::of(const AppLocalizations& l) {
    Texts t;
    t.watch = l.watch();
    t.resumeWatching = l.resumeWatching();
    t.resumeFromBeginning = l.resumeFromBeginning();
    t.noDescription = l.noDescription();
    // The plain texts above are copied, but these three functions keep a reference to the table
    // and call it each time they are used.
    t.seasonEpisode = [&l](qint64 s, qint64 e) { return l.seasonEpisode(s, e); };
    t.seasonEpisodeShort = [&l](qint64 s, qint64 e) { return l.seasonEpisodeShort(s, e); };
    t.durationMinutes = [&l](qint64 m) { return l.durationMinutes(m); };
    return t;
}

namespace {
// Row 0 plays the episode as it stands, played before or not. Row 1 exists only with a playback
// and starts over; run() tests for that index, so a new or moved row needs a change there too.
QList<EpisodeAction> actionsOf(const Episode& episode, const EpisodeDetailsViewModel::Texts& texts) {
    if (!episode.playback) return {{texts.watch, QStringLiteral("play")}};
    return {{texts.resumeWatching, QStringLiteral("play")}, {texts.resumeFromBeginning, QStringLiteral("restart")}};
}
} // namespace

EpisodeActionListModel::EpisodeActionListModel(const QList<EpisodeAction>& actions, QObject* parent)
    : RecordListModel({{"label", [](const EpisodeAction& a) { return QVariant(a.label); }},
                       {"iconName", [](const EpisodeAction& a) { return QVariant(a.icon); }}},
                      parent) {
    // The icon name serves as the row's key: it differs between the two actions and does not
    // depend on the language.
    setRows(actions, [](const EpisodeAction& a) { return a.icon; });
}

// The actions are built from the members, since the parameters have been moved from by then. This
// needs m_deps and m_episode to stay declared before m_actions.
EpisodeDetailsViewModel::EpisodeDetailsViewModel(Deps deps, Episode episode, Series series, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_episode(std::move(episode)), m_series(std::move(series)),
      m_actions(actionsOf(m_episode, m_deps.texts), this) {}

QString EpisodeDetailsViewModel::title() const { return m_deps.texts.seasonEpisode(m_episode.season, m_episode.num); }
QString EpisodeDetailsViewModel::name() const { return displayName(m_episode.name); }

QString EpisodeDetailsViewModel::info() const {
    QStringList parts{m_deps.texts.seasonEpisodeShort(m_episode.season, m_episode.num)};
    // The cast drops the seconds: 45 min 50 s is shown as 45 minutes. Without a duration the short
    // code stands alone, with no separator.
    if (m_episode.duration)
        parts.append(m_deps.texts.durationMinutes(std::chrono::duration_cast<std::chrono::minutes>(*m_episode.duration).count()));
    return parts.join(QStringLiteral(" - "));
}

QString EpisodeDetailsViewModel::picture() const { return episodePicture(episodeImage(m_episode), m_deps.imageHost); }

QString EpisodeDetailsViewModel::description() const {
    const QString text = firstNonEmpty({m_episode.description.longText, m_episode.description.shortText});
    return text.isEmpty() ? m_deps.texts.noDescription : text;
}

void EpisodeDetailsViewModel::run(int action) {
    // An episode without a playback has one row, so action 1 is refused here and the playback is
    // taken off only where there is one.
    if (!m_deps.openPlayer || action < 0 || action >= m_actions.rowCount()) return;
    m_deps.openPlayer(VodItem(m_series), action == 1 ? withoutPlayback(m_episode) : m_episode);
}

} // namespace vireo
