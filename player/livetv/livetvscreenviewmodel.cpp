/*
 * Stands between the QML screen and the controller: state flows from the controller's signals into
 * the tile model, the programme list and the screen's own signals, while taps flow back as row
 * numbers that are checked before use. Playing goes through play(), which marks the channel in the
 * controller and then resolves its address for the player. Picked channels first have their list
 * selected, where one can be found. Most outside actions are optional functions, and an unset one
 * makes its method do nothing.
 */
#include "player/livetv/livetvscreenviewmodel.h"

#include "core/channels/channelmenu.h"
#include "core/util.h"

namespace vireo {

// The tile model and the programme list are built from m_deps, not from the moved parameter, so
// m_deps must stay the first member.
LiveTvScreenViewModel::LiveTvScreenViewModel(Deps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_channels(m_deps.guide.now, m_deps.texts.noProgramFound, this), m_menuEntries(this),
      m_programmes(new ChannelProgrammesViewModel(m_deps.guide, m_deps.texts.noDescription, this)) {
    if (m_deps.player && m_deps.preferences)
        m_playerView = new PlayerViewModel(m_deps.player.get(), *m_deps.preferences, DisplayKeepAwake::instance(), this);
    LiveTvController* c = m_deps.controller;
    auto syncItems = [this] { m_channels.setItems(m_deps.controller->items()); };
    auto syncCurrent = [this] {
        const auto& current = m_deps.controller->currentItem();
        m_channels.setCurrent(current ? std::optional<ContentId>(current->channel.id) : std::nullopt);
        if (current) m_programmes->setChannel(current->channel);
        emit currentItemChanged();
    };
    connect(c, &LiveTvController::itemsChanged, this, syncItems);
    connect(c, &LiveTvController::currentItemChanged, this, syncCurrent);
    connect(c, &LiveTvController::filtersChanged, this, &LiveTvScreenViewModel::filtersChanged);
    connect(c, &LiveTvController::selectedFilterChanged, this, &LiveTvScreenViewModel::selectedFilterChanged);
    // The controller may have been filled before this screen was made, and those signals are past;
    // both syncs are run once by hand to catch up.
    syncItems();
    syncCurrent();
    if (HomeState* home = m_deps.home) {
        // Before the first startSection() a pick is left alone, because that call will take it.
        // Afterwards both the section and the pick are watched, since either may change last; the
        // test passes only once both fit.
        auto offered = [this] {
            if (m_sectionStarted && m_deps.home->section() == HomeScreenEnum::liveTv && m_deps.home->pendingLiveChannel())
                startSection();
        };
        connect(home, &HomeState::sectionChanged, this, offered);
        connect(home, &HomeState::pendingLiveChannelChanged, this, offered);
    }
    if (const std::shared_ptr<WatchEpgWorker>& watch = m_deps.nowPlaying)
        connect(watch.get(), &WatchEpgWorker::nowPlayingChanged, this, [this] {
            // The worker's signal carries no programmes here, so they are read from its cache.
            // This changes the model's rows without going through the controller.
            m_channels.takeProgrammes(*m_deps.nowPlaying->cache());
        });
}

QString LiveTvScreenViewModel::title() const {
    const auto& filter = m_deps.controller->selectedFilter();
    return filter ? filterDisplayName(*filter, m_deps.texts.filters).value_or(QString()) : QString();
}

QStringList LiveTvScreenViewModel::filterNames() const {
    QStringList out;
    for (const ChannelFilter& f : m_deps.controller->filters())
        out.append(filterDisplayName(f, m_deps.texts.filters).value_or(QString()));
    return out;
}

QString LiveTvScreenViewModel::currentChannelName() const {
    const auto& current = m_deps.controller->currentItem();
    return current ? current->channel.name : QString();
}

// Rows are counted in the tile model's list, which is what the view shows. The item is returned by
// value, so it stays valid when the list changes later.
std::optional<ChannelListItem> LiveTvScreenViewModel::itemAt(int row) const {
    const ChannelListItems& items = m_channels.items();
    if (row < 0 || row >= items.size()) return std::nullopt;
    return items[row];
}

void LiveTvScreenViewModel::startSection() {
    m_sectionStarted = true;
    if (!m_deps.takePickedChannel) return;
    // Taking the pick also clears it at its source, so a further call for the same pick plays
    // nothing.
    if (const std::optional<ChannelListItem> picked = m_deps.takePickedChannel()) playPicked(*picked);
}

void LiveTvScreenViewModel::openFullScreen() {
    const auto& current = m_deps.controller->currentItem();
    if (current && m_deps.openLivePlayer) m_deps.openLivePlayer(current->channel);
}

void LiveTvScreenViewModel::selectFilter(int row) {
    const auto& filters = m_deps.controller->filters();
    if (row >= 0 && row < filters.size()) m_deps.controller->selectFilter(filters[row]);
}

void LiveTvScreenViewModel::playItem(int row) {
    if (const std::optional<ChannelListItem> item = itemAt(row)) play(*item);
}

void LiveTvScreenViewModel::playPicked(const ChannelListItem& item) {
    const auto* group = std::get_if<ChannelGroup>(&item.filter);
    // A group with an empty id is the mark of an item that belongs to no list, such as a search
    // result; selecting it as a filter would be pointless.
    const bool namesNoList = group && group->id.isEmpty();
    if (!namesNoList) {
        // Playing waits for the list to load, so the tile can be marked in the list it belongs to.
        // The item is copied into the continuation because the caller's reference may be gone by
        // then.
        thenOn(m_deps.controller->selectFilter(item.filter), this, [this, item] { play(item); });
        return;
    }
    // With no way to find a category the channel still plays, and the list shown stays.
    if (!m_deps.categories || item.channel.categories.isEmpty()) {
        play(item);
        return;
    }
    thenOn(m_deps.categories->findById(item.channel.categories.first()), this, [this, item](const Result<Category>& found) {
        if (found.isFailure()) {
            play(item);
            return;
        }
        // The item is rebuilt with its first category as the filter, so the controller's current
        // item names the list it is shown under and not the empty group.
        const ChannelListItem listed{item.channel, found.value()};
        thenOn(m_deps.controller->selectFilter(listed.filter), this, [this, listed] { play(listed); });
    });
}

QFuture<void> LiveTvScreenViewModel::play(const ChannelListItem& item) {
    // Covers failures as well as addresses. If A is tapped as 1 and B as 2, a late answer for A is
    // dropped either way: it neither replaces B's stream nor stops the player or opens the error
    // dialog.
    const quint64 generation = ++m_playGeneration;
    // Done before the address is known, so the tile is marked at once and stays marked if
    // resolving fails.
    m_deps.controller->playChannel(item);
    return thenOn(m_deps.resolveStream(item.channel), this, [this, generation](const Result<QUrl>& address) {
        if (generation != m_playGeneration) return; // another channel was tapped since
        if (address.isSuccess()) {
            m_deps.player->setMediaSource(Micros(0), address.value());
            return;
        }
        // The player may still be running the previous channel, which would no longer match the
        // tile marked current.
        m_deps.player->stop();
        if (m_deps.showFailure) m_deps.showFailure(address.error());
    });
}

namespace {

struct NamedAction {
    ChannelMenuAction action;
    const char* name;
};
// QML knows the actions by these names, and both lookups below read this one table, so a name made
// by prepareMenu is understood by runMenuEntry. The epg action has no row: it gets an empty name
// and cannot be run from this menu.
constexpr NamedAction kMenuEntries[] = {
    {ChannelMenuAction::removeFromGroup, "removeFromGroup"}, {ChannelMenuAction::addToGroup, "addToGroup"},
    {ChannelMenuAction::addToMyList, "addToMyList"},         {ChannelMenuAction::removeFromMyList, "removeFromMyList"},
    {ChannelMenuAction::removeFromHistory, "removeFromHistory"}, {ChannelMenuAction::hide, "hide"},
};

const char* menuName(ChannelMenuAction action) {
    for (const NamedAction& e : kMenuEntries)
        if (e.action == action) return e.name;
    return "";
}

std::optional<ChannelMenuAction> menuAction(const QString& name) {
    for (const NamedAction& e : kMenuEntries)
        if (name == QLatin1String(e.name)) return e.action;
    return std::nullopt;
}

} // namespace

void LiveTvScreenViewModel::prepareMenu(int row) {
    const std::optional<ChannelListItem> item = itemAt(row);
    if (!item) {
        // Emptied so that the entries of the tile asked for earlier do not remain.
        m_menuEntries.setEntries({});
        return;
    }
    const LiveTvTexts& t = m_deps.texts;
    auto text = [&t](ChannelMenuAction action) {
        // There is no default, so that a compiler can warn when an action is added without a text.
        switch (action) {
        case ChannelMenuAction::removeFromGroup: return t.removeFromGroup;
        case ChannelMenuAction::addToGroup: return t.addToGroup;
        case ChannelMenuAction::addToMyList: return t.addToMyList;
        case ChannelMenuAction::removeFromMyList: return t.removeFromMyList;
        case ChannelMenuAction::removeFromHistory: return t.removeFromHistory;
        case ChannelMenuAction::hide: return t.hide;
        case ChannelMenuAction::epg: break;
        }
        return QString();
    };
    QList<MenuEntry> entries;
    // channelMenuActions decides which entries fit the item and in what order; here they only get
    // their names and texts.
    for (ChannelMenuAction action : channelMenuActions(*item, false))
        entries.append({QString::fromLatin1(menuName(action)), text(action)});
    m_menuEntries.setEntries(entries);
}

void LiveTvScreenViewModel::runMenuEntry(int row, const QString& action) {
    // The row is looked up anew and not remembered from prepareMenu, so the entry acts on the
    // channel at that row now. An unknown action name or a row outside the list does nothing.
    const std::optional<ChannelListItem> item = itemAt(row);
    const auto picked = menuAction(action);
    if (!item || !picked) return;
    // Adding to a group is the one action that needs a further answer from the user; the others
    // run at once, with the current time passed along.
    if (*picked != ChannelMenuAction::addToGroup) {
        runChannelMenuAction(*m_deps.channels, *item, *picked, m_deps.guide.now());
        return;
    }
    if (!m_deps.pickGroup) return;
    // The channel of the tile as it was asked for: the list may change while the picker shows.
    thenOn(m_deps.pickGroup(), this, [this, channel = *item](const std::optional<ChannelFilter>& group) {
        if (group) addChannelToGroup(*m_deps.channels, channel, *group);
    });
}

void LiveTvScreenViewModel::openGuide() {
    const auto& filter = m_deps.controller->selectedFilter();
    if (filter && m_deps.openGuide) m_deps.openGuide(*filter);
}

} // namespace vireo
