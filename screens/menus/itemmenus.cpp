/*
 * Builds the entries of the channel menu and of the movie or series menu, and carries out the one
 * chosen. An entry travels to the view as a name and a text, and the name comes back through
 * run(), which maps it to a service call. The channel menu fixes its entries at construction and
 * signals finished() when its card may close. The other menu has no entries until load() has read
 * the stored item.
 */
#include "screens/menus/itemmenus.h"

#include "ui/l10n/applocalizations.h"

namespace vireo {

namespace {

// Links each action to the name the view hands back. The constructor and run() both read this
// table, so an action missing here gets no entry and cannot be run.
constexpr struct {
    ChannelMenuAction action;
    const char* name;
} kChannelEntries[] = {
    {ChannelMenuAction::epg, "epg"},
    {ChannelMenuAction::removeFromGroup, "removeFromGroup"},
    {ChannelMenuAction::addToGroup, "addToGroup"},
    {ChannelMenuAction::addToMyList, "addToMyList"},
    {ChannelMenuAction::removeFromMyList, "removeFromMyList"},
    {ChannelMenuAction::removeFromHistory, "removeFromHistory"},
    {ChannelMenuAction::hide, "hide"},
};

// The switch has no default, so compilers can warn when a new action lacks a text; a value outside
// the enum gives an empty string.
QString textOf(ChannelMenuAction action, const ItemMenuTexts& t) {
    switch (action) {
    case ChannelMenuAction::epg: return t.epg;
    case ChannelMenuAction::removeFromGroup: return t.removeFromGroup;
    case ChannelMenuAction::addToGroup: return t.addToGroup;
    case ChannelMenuAction::addToMyList: return t.addToMyList;
    case ChannelMenuAction::removeFromMyList: return t.removeFromMyList;
    case ChannelMenuAction::removeFromHistory: return t.removeFromHistory;
    case ChannelMenuAction::hide: return t.hide;
    }
    return {};
}

} // namespace

// The values are matched to the fields by position and all are strings, so a swapped pair would
// still compile and show the wrong text.
ItemMenuTexts ItemMenuTexts::current() {
    const AppLocalizations& l = AppLocalizations::of();
    return {l.epg(),    l.removeFromGroup(), l.addToGroup(),  l.addToMyList(),   l.removeFromMyList(),
            l.removeFromHistory(), l.hide(), l.selectGroup(), l.noDescription()};
}

// The channel menu.

ChannelMenuViewModel::ChannelMenuViewModel(ChannelListItem item, Deps deps, QObject* parent)
    : QObject(parent), m_item(std::move(item)), m_deps(std::move(deps)), m_entries(this) {
    // The menu order comes from channelMenuActions(), not from the table, which only supplies the
    // names.
    QList<MenuEntry> entries;
    for (ChannelMenuAction action : channelMenuActions(m_item, true))
        for (const auto& e : kChannelEntries)
            if (e.action == action) entries.append({QString::fromLatin1(e.name), textOf(action, m_deps.texts)});
    m_entries.setEntries(entries);
}

// A name that is not in the table does nothing, and finished() is not emitted.
void ChannelMenuViewModel::run(const QString& action) {
    for (const auto& e : kChannelEntries) {
        if (action != QLatin1String(e.name)) continue;
        if (e.action == ChannelMenuAction::epg) {
            // The request to close this card goes out before the programme list is opened.
            emit finished();
            if (m_deps.openProgrammes) m_deps.openProgrammes(m_item);
            return;
        }
        if (e.action == ChannelMenuAction::addToGroup) {
            // Without a picker nothing happens and the card stays open.
            if (m_deps.pickGroup)
                thenOn(m_deps.pickGroup(), this, [this](const std::optional<ChannelFilter>& group) { addToGroup(group); });
            return;
        }
        QFuture<void> done = runChannelMenuAction(*m_deps.channels, m_item, e.action, m_deps.guide.now());
        // Removing from a group is not awaited; the others close the card once stored.
        if (e.action == ChannelMenuAction::removeFromGroup) emit finished();
        else
            thenOn(done, this, [this] { emit finished(); });
        return;
    }
}

// A picker left without a choice gives no filter: nothing is added, but the card still closes.
void ChannelMenuViewModel::addToGroup(const std::optional<ChannelFilter>& filter) {
    if (filter) addChannelToGroup(*m_deps.channels, m_item, *filter);
    emit finished();
}

// The movie and series menu.

VodMenuViewModel::VodMenuViewModel(CategoryType type, ContentId id, Deps deps, QObject* parent)
    : QObject(parent), m_type(type), m_id(std::move(id)), m_deps(std::move(deps)), m_entries(this) {}

template <typename T>
void VodMenuViewModel::take(const Result<T>& result) {
    // A failed read leaves the entries and the ready state of an earlier load as they were.
    if (result.isFailure()) {
        emit failed();
        return;
    }
    // An item without favourite data counts as not in the list, just like one whose flag is false,
    // so both get "addToMyList".
    const auto& favourite = result.value().favoriteData;
    const bool isFavourite = favourite && favourite->isFavorite;
    m_entries.setEntries({isFavourite ? MenuEntry{QStringLiteral("removeFromMyList"), m_deps.texts.removeFromMyList}
                                      : MenuEntry{QStringLiteral("addToMyList"), m_deps.texts.addToMyList}});
    // Later loads only exchange the entry; readyChanged() is emitted once.
    if (m_ready) return;
    m_ready = true;
    emit readyChanged();
}

void VodMenuViewModel::load() {
    if (m_type == CategoryType::movies)
        thenOn(m_deps.movies->details(m_id, Source::local), this, [this](const Result<Movie>& r) { take(r); });
    else
        thenOn(m_deps.series->details(m_id, Source::local), this, [this](const Result<Series>& r) { take(r); });
}

void VodMenuViewModel::run(const QString& action) {
    const bool add = action == QLatin1String("addToMyList");
    if (!add && action != QLatin1String("removeFromMyList")) return;
    // Removal is stored as a flag set to false with the current time. The entry shown here does
    // not change until load() runs again.
    const UserDataChange change = FavoriteChange{FavoriteData{add, m_deps.now()}};
    if (m_type == CategoryType::movies) m_deps.movies->updateUserData(m_id, change);
    else m_deps.series->updateUserData(m_id, change);
}

} // namespace vireo
