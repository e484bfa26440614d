#pragma once

#include "core/reactive/subject.h"
#include "core/records/channellistitem.h"
#include "core/records/enums.h"
#include "core/records/playlist.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <optional>

namespace vireo {

// The window's size in logical pixels.
struct WindowSize {
    double width = 0;
    double height = 0;
    // "WindowSize{width: …, height: …}"
    QString toString() const;
    bool operator==(const WindowSize&) const = default;
};

// The one application-wide home state: the section the home frame shows, the window size and
// the subjects through which services report changes of stored data. Lives on the interface
// thread; implemented by the screens.
class HomeState : public QObject {
    Q_OBJECT
    Q_PROPERTY(HomeScreenEnum section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(QSizeF windowSize READ windowSizeF NOTIFY windowSizeChanged)

public:
    enum class HomeScreenEnum { home, liveTv, catchup, movies, series, search, settings };
    Q_ENUM(HomeScreenEnum)

    using QObject::QObject;
    ~HomeState() override = default;

    virtual HomeScreenEnum section() const = 0;
    // Notifies only when the section changes.
    virtual void setSection(HomeScreenEnum section) = 0;

    // The channel a home channel card picked, with the filter of its row; the live-TV section
    // plays it when it opens and then clears it (none).
    const std::optional<ChannelListItem>& pendingLiveChannel() const { return m_pendingLiveChannel; }
    void setPendingLiveChannel(std::optional<ChannelListItem> item);

    virtual WindowSize windowSize() const = 0;
    // Applies the size after a quiet period; only the last of a burst of calls is applied.
    virtual void setWindowSize(WindowSize size) = 0;

    // Timestamps (ms since the epoch): everything reloads.
    virtual Subject<qint64>& refreshTick() = 0;
    // The kind of the changed content; the value is not looked at.
    virtual Subject<CategoryType>& playbackChanged() = 0;
    virtual Subject<CategoryType>& favouritesChanged() = 0;
    virtual Subject<CategoryType>& visibilityChanged() = 0;
    // Any value (none included) reloads the playlists and every home list.
    virtual Subject<std::optional<PlaylistInfo>>& playlistChanged() = 0;

signals:
    void sectionChanged();
    void windowSizeChanged();
    void pendingLiveChannelChanged();
    // Any notification of the home state.
    void changed();

private:
    std::optional<ChannelListItem> m_pendingLiveChannel;
    QSizeF windowSizeF() const {
        const WindowSize size = windowSize();
        return QSizeF(size.width, size.height);
    }
};

using HomeScreenEnum = HomeState::HomeScreenEnum;

// "HomeScreenEnum.home"
QString toText(HomeScreenEnum section);

} // namespace vireo
