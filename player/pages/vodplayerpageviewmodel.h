#pragma once

#include "core/vod/vodservice.h"
#include "player/pages/playerpageviewmodel.h"
#include "sources/addresses/streamurlbuilder.h"

#include <functional>

namespace vireo {

// A movie, or an episode of a series: plays it from its saved position, offers the next
// episode, and stores the playing position when it closes or moves on.
//
// A position is stored only once this page's stream is known to play: the player took the
// address (after any resume seek) and then reported a duration, with the position at the resume
// point or past it. Closing while the address is still awaited, after it failed, or before the
// stream reported anything stores nothing, so the saved position and the history stay as they were.
class VodPlayerPageViewModel : public vireo::PlayerPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(bool hasNextEpisode READ hasNextEpisode NOTIFY nextEpisodeChanged FINAL)

public:
    using StreamUrlResolver = std::function<FutureResult<QUrl>(const StreamItem&)>;

    struct VodDeps {
        std::shared_ptr<MovieService> movies;
        std::shared_ptr<SeriesService> series;
        StreamUrlResolver resolveStreamUrl;
    };

    // A series page has an episode; a movie page has none.
    VodPlayerPageViewModel(Deps deps, VodDeps vod, VodItem content, std::optional<Episode> episode,
                           QObject* parent = nullptr);

    VodMedia* vodMedia() const { return static_cast<VodMedia*>(media()); }
    const std::optional<Episode>& currentEpisode() const { return m_currentEpisode; }
    const std::optional<Episode>& nextEpisode() const { return m_nextEpisode; }
    bool hasNextEpisode() const { return m_nextEpisode.has_value(); }
    // True once a position of the stream playing now may be stored.
    bool canSavePlayback() const { return m_saveArmed; }

    Q_INVOKABLE void loadAndPlay();
    // Answers whether an update was started.
    Q_INVOKABLE bool savePlayback();
    Q_INVOKABLE void playNextEpisode();

signals:
    void nextEpisodeChanged();
    // The player took this page's stream address (for tests and measurements).
    void streamStarted();

protected:
    void onStart() override { loadAndPlay(); }
    void onClose() override;

private:
    void setNextEpisode(std::optional<Episode> episode);
    void onState(const PlayerControllerState& state);

    VodDeps m_vod;
    VodItem m_content;
    std::optional<Episode> m_currentEpisode;
    std::optional<Episode> m_nextEpisode;
    quint64 m_load = 0;       // the current loadAndPlay; older answers are dropped
    bool m_streamTaken = false; // the player took the address of the current load
    bool m_saveArmed = false;
    Micros m_resumeAt{0};
};

} // namespace vireo
