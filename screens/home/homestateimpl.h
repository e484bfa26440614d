#pragma once

#include "core/home/homestate.h"
#include "core/reactive/clock.h"

#include <chrono>

namespace vireo {

// The application's home state.
class HomeStateImpl final : public HomeState {
    Q_OBJECT
public:
    // Quiet period before a window size is applied.
    static constexpr std::chrono::milliseconds kWindowSizeDelay{200};

    explicit HomeStateImpl(Clock& clock = Clock::system(), QObject* parent = nullptr);

    HomeScreenEnum section() const override { return m_section; }
    void setSection(HomeScreenEnum section) override;
    WindowSize windowSize() const override { return m_windowSize; }
    void setWindowSize(WindowSize size) override;

    Subject<qint64>& refreshTick() override { return m_refreshTick; }
    Subject<CategoryType>& playbackChanged() override { return m_playbackChanged; }
    Subject<CategoryType>& favouritesChanged() override { return m_favouritesChanged; }
    Subject<CategoryType>& visibilityChanged() override { return m_visibilityChanged; }
    Subject<std::optional<PlaylistInfo>>& playlistChanged() override { return m_playlistChanged; }

private:
    Clock& m_clock;
    HomeScreenEnum m_section = HomeScreenEnum::home;
    WindowSize m_windowSize;
    TimerHandle m_pendingSize;
    Subject<qint64> m_refreshTick;
    Subject<CategoryType> m_playbackChanged;
    Subject<CategoryType> m_favouritesChanged;
    Subject<CategoryType> m_visibilityChanged;
    Subject<std::optional<PlaylistInfo>> m_playlistChanged;
};

} // namespace vireo
