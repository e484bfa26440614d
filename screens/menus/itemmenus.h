#pragma once

#include "core/channels/channelmenu.h"
#include "core/vod/vodservice.h"
#include "player/guide/guidedeps.h"
#include "ui/menuentrymodel.h"

#include <QFuture>
#include <QObject>
#include <optional>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The menu texts in the interface language.
struct ItemMenuTexts {
    QString epg, removeFromGroup, addToGroup, addToMyList, removeFromMyList, removeFromHistory, hide;
    QString selectGroup, noDescription;
    static ItemMenuTexts current();
};

// The menu card of one channel as listed in a row: its name and the entries that can act on it
// there. An entry that waits for its call asks for the card to close when the call has ended;
// "epg" closes it and opens the channel's programme list, "addToGroup" asks for the group first.
class ChannelMenuViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* entries READ entries CONSTANT FINAL)

public:
    struct Deps {
        std::shared_ptr<ChannelService> channels;
        GuideDeps guide;
        ItemMenuTexts texts;
        // Opens the programme list of the channel (openChannelProgrammes).
        std::function<void(const ChannelListItem&)> openProgrammes;
        // Asks for a group (pickGroup): the filter picked, or none.
        std::function<QFuture<std::optional<ChannelFilter>>()> pickGroup;
    };
    ChannelMenuViewModel(ChannelListItem item, Deps deps, QObject* parent = nullptr);

    QString title() const { return m_item.channel.name; }
    // The entries in menu order (MenuEntryModel).
    QAbstractListModel* entries() { return &m_entries; }
    const ChannelListItem& item() const { return m_item; }

    // Runs an entry ("removeFromGroup" ends at once).
    Q_INVOKABLE void run(const QString& action);
    // The group picker's answer: adds the channel to it when it is a stored group.
    void addToGroup(const std::optional<ChannelFilter>& filter);

signals:
    // The entry's work is done (or started, where it is not awaited): the card may close.
    void finished();

private:
    ChannelListItem m_item;
    Deps m_deps;
    MenuEntryModel m_entries;
};

// The pop-up menu of a movie or series: read from the store when it opens, so it follows changes
// made elsewhere; one entry, to add it to or remove it from "my list".
class VodMenuViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(QAbstractListModel* entries READ entries CONSTANT FINAL)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged FINAL)

public:
    struct Deps {
        std::shared_ptr<MovieService> movies;
        std::shared_ptr<SeriesService> series;
        std::function<qint64()> now;
        ItemMenuTexts texts;
    };
    // type: movies or series.
    VodMenuViewModel(CategoryType type, ContentId id, Deps deps, QObject* parent = nullptr);

    // The entries in menu order (MenuEntryModel), once the stored item is read.
    QAbstractListModel* entries() { return &m_entries; }
    // The stored item was read and the entries fit it.
    bool isReady() const { return m_ready; }
    // Reads the stored item; ready follows, or failed() when it cannot be read.
    Q_INVOKABLE void load();
    Q_INVOKABLE void run(const QString& action);

signals:
    void readyChanged();
    void failed();

private:
    template <typename T>
    void take(const Result<T>& result);

    CategoryType m_type;
    ContentId m_id;
    Deps m_deps;
    MenuEntryModel m_entries;
    bool m_ready = false;
};

} // namespace vireo
