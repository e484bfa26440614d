#pragma once

#include "core/channels/channelmenu.h"
#include "core/vod/vodservice.h"
#include "player/guide/channelprogrammesviewmodel.h"
#include "player/guide/filterlistpageviewmodel.h"
#include "player/guide/guidecontext.h"
#include "ui/contentkind.h"
#include "ui/registrysingleton.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The menu texts in the interface language.
struct ItemMenuTexts {
    QString epg, removeFromGroup, addToGroup, addToMyList, removeFromMyList, removeFromHistory, hide;
    QString selectGroup, noDescription;
    static ItemMenuTexts current();
};

// The menu card of one channel as listed in a row: its name and the entries that can act on it
// there. An entry that waits for its call asks for the card to close when the call has ended.
class ChannelMenuViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ItemMenus")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QVariantList entries READ entries CONSTANT FINAL)
    Q_PROPERTY(QVariant item READ itemValue CONSTANT FINAL)

public:
    struct Services {
        std::shared_ptr<ChannelService> channels;
        GuideContext guide;
        ItemMenuTexts texts;
    };
    ChannelMenuViewModel(ChannelListItem item, Services services, QObject* parent = nullptr);

    QString title() const { return m_item.channel.name; }
    // [{action: "hide", text: "Hide"}, …] in menu order.
    QVariantList entries() const;
    const ChannelListItem& item() const { return m_item; }
    QVariant itemValue() const { return QVariant::fromValue(m_item); }

    // Runs an entry that needs no further input ("removeFromGroup" ends at once; "epg" and
    // "addToGroup" are the view's: the programme list and the group picker).
    Q_INVOKABLE void run(const QString& action);
    // The group picker's answer: adds the channel to it when it is a stored group.
    Q_INVOKABLE void addToGroup(const QVariant& filter);

signals:
    // The entry's work is done (or started, where it is not awaited): the card may close.
    void finished();

private:
    ChannelListItem m_item;
    Services m_services;
};

// The pop-up menu of a movie or series: read from the store when it opens, so it follows changes
// made elsewhere; one entry, to add it to or remove it from "my list".
class VodMenuViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ItemMenus")
    Q_PROPERTY(QVariantList entries READ entries NOTIFY ready FINAL)

public:
    struct Services {
        std::shared_ptr<MovieService> movies;
        std::shared_ptr<SeriesService> series;
        std::function<qint64()> now;
        ItemMenuTexts texts;
    };
    VodMenuViewModel(CategoryType type, ContentId id, Services services, QObject* parent = nullptr);

    QVariantList entries() const { return m_entries; }
    // Reads the stored item; ready() follows, or failed() when it cannot be read.
    Q_INVOKABLE void load();
    Q_INVOKABLE void run(const QString& action);

signals:
    void ready();
    void failed();

private:
    template <typename T>
    void take(const Result<T>& result);

    CategoryType m_type;
    ContentId m_id;
    Services m_services;
    QVariantList m_entries;
};

// Makes the menus' view models for the views over the application's services.
class ItemMenus : public QObject, public RegistrySingleton<ItemMenus> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString selectGroup READ selectGroup CONSTANT FINAL)

public:
    struct Services {
        std::shared_ptr<ChannelService> channels;
        std::shared_ptr<MovieService> movies;
        std::shared_ptr<SeriesService> series;
        GuideContext guide;
        ItemMenuTexts texts;
    };
    explicit ItemMenus(Services services, QObject* parent = nullptr);

    QString selectGroup() const { return m_services.texts.selectGroup; }

    // Each a child of owner (the view that shows it); without one, owned by the caller.
    // The card of a ChannelListItem; null for anything else.
    Q_INVOKABLE vireo::ChannelMenuViewModel* channelMenu(const QVariant& item, QObject* owner = nullptr);
    // The programme list of a ChannelListItem's channel; null for anything else.
    Q_INVOKABLE vireo::ChannelProgrammesViewModel* programmes(const QVariant& item, QObject* owner = nullptr);
    // A movie or series by its key; null for any other kind.
    Q_INVOKABLE vireo::VodMenuViewModel* vodMenu(vireo::ContentKind::Value type, const QString& key,
                                                 QObject* owner = nullptr);
    // The special lists and groups to pick from.
    Q_INVOKABLE vireo::FilterListPageViewModel* groupPicker(QObject* owner = nullptr);

private:
    Services m_services;
};

} // namespace vireo
