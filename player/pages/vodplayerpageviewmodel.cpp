/*
 * Plays a movie or an episode from its saved position and writes the position back on closing or
 * moving on. loadAndPlay resolves the stream address and passes it to the player; once that is
 * taken, onState watches the player's reports and arms saving when playback has reached the resume
 * point. Answers can arrive late, so each load gets a number, and those of an older load or a
 * closed page are dropped.
 */
#include "player/pages/vodplayerpageviewmodel.h"

#include "core/log.h"

#include <QDateTime>

namespace vireo {

namespace {
const Logger& pageLog() {
    static const Logger logger(QStringLiteral("VodPlayerPage"));
    return logger;
}

// A resume seek lands a little before its target at most.
constexpr Micros kResumeTolerance = std::chrono::seconds(2);

std::chrono::milliseconds toMs(Micros d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d); }
} // namespace

// The media is built in the base initializer, before content and episode are moved into the
// members.
VodPlayerPageViewModel::VodPlayerPageViewModel(Deps deps, VodDeps vod, VodItem content,
                                               std::optional<Episode> episode, QObject* parent)
    : PlayerPageViewModel(deps, new VodMedia(content, episode), parent), m_vod(std::move(vod)),
      m_content(std::move(content)), m_currentEpisode(std::move(episode)) {
    overlay()->setNextEpisodeAction([this] { playNextEpisode(); });
    if (player()) connect(player(), &PlayerController::stateChanged, this, &VodPlayerPageViewModel::onState);
}

void VodPlayerPageViewModel::loadAndPlay() {
    if (isClosed()) return;
    // If load 1 still waits for its address when the next episode starts load 2, the late answer
    // finds m_load at 2 and is dropped.
    const quint64 load = ++m_load;
    m_streamTaken = false;
    m_saveArmed = false;

    std::optional<StreamItem> item;
    std::optional<Playback> playback;
    if (const auto* movie = std::get_if<Movie>(&m_content)) {
        item = *movie;
        playback = movie->playback;
    } else if (m_currentEpisode) {
        item = *m_currentEpisode;
        playback = m_currentEpisode->playback;
        // The old offer is withdrawn at once, so the button can't lead to a stale episode while
        // the lookup runs.
        setNextEpisode(std::nullopt);
        if (m_vod.series) {
            thenOn(getOrNull(m_vod.series->nextEpisode(*m_currentEpisode)), this,
                   [this, load](std::optional<Episode> next) {
                       if (load == m_load && !isClosed()) setNextEpisode(std::move(next));
                   });
        }
    }
    if (!item) return; // a series page without an episode has nothing to play

    const Micros startAt = playback ? std::chrono::duration_cast<Micros>(playback->position) : Micros(0);
    auto address = m_vod.resolveStreamUrl ? m_vod.resolveStreamUrl(*item)
                                          : QtFuture::makeReadyFuture(Failure<QUrl>(AppError(QStringLiteral("No stream addresses"))));
    fold(address, this,
         [this, load](const AppError& error) {
             if (load != m_load || isClosed()) return;
             shell().showFailure(error);
         },
         [this, load, startAt](const QUrl& url) {
             if (load != m_load || isClosed() || !player()) return;
             // Set before the player gets the source, since onState measures against it once the
             // stream is taken.
             m_resumeAt = startAt;
             thenOn(player()->setMediaSource(startAt, url), this, [this, load](Result<Unit> taken) {
                 if (load != m_load || isClosed() || taken.isFailure()) return;
                 m_streamTaken = true;
                 emit streamStarted();
             });
         });
}

void VodPlayerPageViewModel::onState(const PlayerControllerState& state) {
    // Reports from before the stream is taken may still describe the previous one.
    if (!m_streamTaken || m_saveArmed || state.duration <= Micros(0)) return;
    // A stream shorter than the saved position resumes at its end.
    const Micros resumePoint = std::min(m_resumeAt, state.duration) - kResumeTolerance;
    if (state.position >= resumePoint) m_saveArmed = true;
}

bool VodPlayerPageViewModel::savePlayback() {
    if (!m_saveArmed) {
        pageLog().info(QStringLiteral("Playback not saved: the stream has not started"));
        return false;
    }
    try {
        if (!player()) throw AppError(QStringLiteral("No player"));
        const PlayerControllerState& state = player()->state();
        const Playback playback{QDateTime::currentMSecsSinceEpoch(), toMs(state.duration), toMs(state.position)};
        if (const auto* movie = std::get_if<Movie>(&m_content)) {
            if (!m_vod.movies) throw AppError(QStringLiteral("No movie service"));
            m_vod.movies->updateUserData(movie->identifier, PlaybackChange{std::nullopt, playback});
            return true;
        }
        if (!m_currentEpisode) return false;
        if (!m_vod.series) throw AppError(QStringLiteral("No series service"));
        const auto& series = std::get<Series>(m_content);
        m_vod.series->updateUserData(series.identifier, PlaybackChange{m_currentEpisode->identifier, playback});
        return true;
    } catch (...) {
        // The log gets the cause, the dialog a fixed message.
        appLogger().error(AppError::from(std::current_exception()).toString());
        shell().showFailure(AppError(QStringLiteral("Playback cannot be saved")));
        return false;
    }
}

void VodPlayerPageViewModel::playNextEpisode() {
    if (isClosed() || !m_currentEpisode || !m_nextEpisode) return;
    // Must come first: it stores under m_currentEpisode and needs m_saveArmed, which loadAndPlay
    // clears.
    savePlayback();
    m_currentEpisode = std::exchange(m_nextEpisode, std::nullopt);
    // The offer was emptied directly, so setNextEpisode in loadAndPlay finds nothing to withdraw
    // and stays silent.
    emit nextEpisodeChanged();
    vodMedia()->setEpisode(*m_currentEpisode);
    loadAndPlay();
}

void VodPlayerPageViewModel::onClose() {
    // The position is read from the player, so it is saved before stop.
    savePlayback();
    ++m_load; // answers still on their way play nothing
    if (player()) player()->stop();
}

void VodPlayerPageViewModel::setNextEpisode(std::optional<Episode> episode) {
    const bool had = m_nextEpisode.has_value();
    m_nextEpisode = std::move(episode);
    overlay()->setNextEpisodeAvailable(m_nextEpisode.has_value());
    // Silent when there was no offer before and there is none now.
    if (had || m_nextEpisode) emit nextEpisodeChanged();
}

} // namespace vireo
