/*
 * Turns the home state's lists into two nested models: the rows of a page, and for each row the
 * model of its tiles. A change of the state queues a rebuild, which makes the rows anew, matches
 * them by key with the shown ones and hands new lists to the tile models that stay. Tiles read
 * their elements from the row's paged list on demand. A category row sends its request only once
 * its view calls ensureLoaded, and the request is cached per category, so a rebuild does not
 * repeat it.
 */
#include "screens/home/homerowsmodel.h"

#include "core/records/channellistitem.h"
#include "screens/details/voddetails.h"
#include "screens/home/homestateimpl.h"

#include <QDateTime>
#include <algorithm>
#include <QTimer>

namespace vireo {

namespace {
// An empty title counts as missing, so the raw name stands in for it.
QString displayTitle(const Vod& vod) {
    if (vod.name.title && !vod.name.title->isEmpty()) return *vod.name.title;
    return vod.name.raw;
}

// Two null lists are equal, a null and a real one are not. Lists of different lengths are told
// apart before an element is read.
bool samePaged(const PagedResultPtr<VodRef>& a, const PagedResultPtr<VodRef>& b) {
    if (a == b) return true;
    if (!a || !b || a->length() != b->length()) return false;
    constexpr qsizetype kCompareAtMost = 500;
    // Longer lists count as changed without being read: at 501 items the tiles are refreshed even
    // if nothing differs, which spares reading both lists element by element.
    if (a->length() > kCompareAtMost) return false;
    for (qsizetype i = 0; i < a->length(); ++i)
        if (!(a->at(i) == b->at(i))) return false;
    return true;
}

// Decides whether setSource may leave the tiles alone. Channel lists are compared by pointer only,
// so an equal list from a new request counts as changed. Two unset sources fall through to the
// last line and are equal.
bool sameSource(const RowItemsModel::Source& a, const RowItemsModel::Source& b) {
    if (a.index() != b.index()) return false;
    if (const auto* vods = std::get_if<PagedResultPtr<VodRef>>(&a)) return samePaged(*vods, std::get<PagedResultPtr<VodRef>>(b));
    if (const auto* channels = std::get_if<PagedResultPtr<Channel>>(&a)) return *channels == std::get<PagedResultPtr<Channel>>(b);
    if (const auto* categories = std::get_if<QList<Category>>(&a)) return *categories == std::get<QList<Category>>(b);
    return true;
}
} // namespace

RowItemsModel::RowItemsModel(HomeStateImpl* state, HomeRowTexts texts, QObject* parent, TileDeps tiles)
    : QAbstractListModel(parent), m_state(state), m_texts(std::move(texts)), m_tiles(std::move(tiles)) {}

// A null paged list counts as empty. The index checks against rowCount() rely on this: they also
// keep the other methods from reading through a null list.
int RowItemsModel::sourceLength(const Source& source) {
    return std::visit(
        [](const auto& s) -> int {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, std::monostate>) return 0;
            else if constexpr (std::is_same_v<S, QList<Category>>) return int(s.size());
            else return s ? int(s->length()) : 0;
        },
        source);
}

int RowItemsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : sourceLength(m_source); }

QHash<int, QByteArray> RowItemsModel::roleNames() const {
    return {{TitleRole, "title"},       {ImageRole, "image"},       {SubtitleRole, "subtitle"},
            {ProgressRole, "progress"}, {RatingRole, "rating"},     {NumberRole, "number"},
            {ProgrammeRole, "programme"}, {StartRole, "startText"}, {EndRole, "endText"},
            {ElapsedRole, "elapsed"},   {KeyRole, "key"},           {SeriesRole, "series"},
            {OverviewRole, "overview"}, {TypeRole, "type"},         {WideImageRole, "wideImage"}};
}

// A row left over from a longer list gets an invalid value instead of a read past the end.
QVariant RowItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row();
    if (const auto* categories = std::get_if<QList<Category>>(&m_source)) {
        const Category& c = categories->at(row);
        if (role == TitleRole) return c.name;
        if (role == KeyRole) return c.id.key();
        if (role == TypeRole) return int(c.type);
        return {};
    }
    if (const auto* channels = std::get_if<PagedResultPtr<Channel>>(&m_source)) {
        const Channel channel = (*channels)->at(row);
        switch (role) {
        case TitleRole: return channel.name;
        case ImageRole: return channel.icon.value_or(QString());
        case KeyRole: return channel.id.key();
        case ProgrammeRole: return channel.currentProgram && channel.currentProgram->title ? *channel.currentProgram->title : QString();
        // The times and the elapsed fraction are worked out at the moment of the read, so a
        // progress bar moves only when its view reads the role again.
        case StartRole: return ProgrammeTimes::of(channel.currentProgram, QDateTime::currentMSecsSinceEpoch()).start;
        case EndRole: return ProgrammeTimes::of(channel.currentProgram, QDateTime::currentMSecsSinceEpoch()).end;
        case ElapsedRole: return ProgrammeTimes::of(channel.currentProgram, QDateTime::currentMSecsSinceEpoch()).elapsed;
        default: return {};
        }
    }
    // Only movies and series are left here: an unset source has no rows and was turned away by the
    // check at the top, so std::get cannot throw.
    const auto& vods = std::get<PagedResultPtr<VodRef>>(m_source);
    const VodRef item = vods->at(row);
    const Vod& vod = vodOf(item);
    switch (role) {
    case TitleRole: return displayTitle(vod);
    case ImageRole: return firstNonEmpty({vod.visual.cover, vod.visual.backdrop});
    case WideImageRole: return firstNonEmpty({vod.visual.backdrop, vod.visual.cover});
    case SubtitleRole: return resumeSubtitle(item, m_texts);
    case ProgressRole: {
        const auto playback = latestPlayback(item);
        // A progress of 1.2 is shown as 1.0, and an item that was never played as 0.0.
        return playback ? std::clamp(playback->progress(), 0.0, 1.0) : 0.0;
    }
    case RatingRole: return vod.ratingOnTen ? ratingText(*vod.ratingOnTen) : QString();
    case NumberRole: return row + 1;
    case KeyRole: return vod.identifier.key();
    case SeriesRole: return isSeries(item);
    case TypeRole: return int(isSeries(item) ? CategoryType::series : CategoryType::movies);
    case OverviewRole: return vod.description.longText.value_or(vod.description.shortText.value_or(QString()));
    default: return {};
    }
}

// Takes a new list in one of three ways: an equal one changes no tile, one of the same kind (or
// from or to an empty row) is changed in place, and a filled row that changes its kind is reset.
// From 10 items to 7, rows 7 to 9 are removed and 0 to 6 refreshed; from 7 to 10, rows 7 to 9 are
// inserted.
void RowItemsModel::setSource(Source source, const std::optional<ChannelFilter>& filter) {
    m_filter = filter;
    const int before = rowCount();
    const int after = sourceLength(source);
    if (sameSource(source, m_source)) {
        // Nothing to show anew.
    } else if (source.index() == m_source.index() || before == 0 || after == 0) {
        // The tiles change in place: a reset would rebuild every tile under the pointer and lose a
        // press that is under way on one. Rows are not matched by item: a row may hold thousands.
        const int kept = std::min(before, after);
        if (after < before) beginRemoveRows({}, after, before - 1);
        else if (after > before) beginInsertRows({}, before, after - 1);
        // The swap has to sit between the begin and end calls, because rowCount() reads m_source
        // and views expect the old count before and the new one after.
        m_source = std::move(source);
        if (after < before) endRemoveRows();
        else if (after > before) endInsertRows();
        // The rows that stay may now stand for other items, so all their roles are announced as
        // changed.
        if (kept > 0) emit dataChanged(index(0), index(kept - 1));
    } else {
        beginResetModel();
        m_source = std::move(source);
        endResetModel();
    }
    updateHeaders();
    // The first list sets this even when it is empty, and nothing clears it again. A view can thus
    // tell an empty answer from one still awaited, and rebuildNow a filled tile model from a
    // waiting one.
    if (!m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
    if (before != rowCount()) emit countChanged();
}

// Has to run before a view reads the property: headers is declared CONSTANT, so a view that has
// read null is not told of the model made later.
void RowItemsModel::showHeaders() {
    if (m_headers) return;
    m_headers = new VodHeadersModel(m_tiles.makeHeader, this);
    updateHeaders();
}

// Runs at each setSource; a source that is not a list of movies or series empties the headers.
void RowItemsModel::updateHeaders() {
    if (!m_headers) return;
    const auto* vods = std::get_if<PagedResultPtr<VodRef>>(&m_source);
    QList<VodItem> items;
    // A featured row is short: all its items are read.
    if (vods && *vods)
        for (qsizetype i = 0; i < (*vods)->length(); ++i) items << (*vods)->at(i);
    m_headers->setItems(items);
}

void RowItemsModel::ensureLoaded() {
    if (!m_start) return;
    auto start = std::move(m_start);
    // A moved-from std::function may still hold its target, so it is cleared explicitly, and
    // before the call: a second ensureLoaded, even one made from inside start, then finds nothing
    // to do.
    m_start = nullptr;
    start();
}

void RowItemsModel::playChannel(int index) {
    const auto* channels = std::get_if<PagedResultPtr<Channel>>(&m_source);
    if (!channels || !m_filter || !m_state || index < 0 || index >= rowCount()) return;
    // The channel is handed over before the section changes, because setSection emits its signals
    // at once and their listeners may already ask for it.
    m_state->setPendingLiveChannel(ChannelListItem{(*channels)->at(index), *m_filter});
    m_state->setSection(HomeScreenEnum::liveTv);
}

void RowItemsModel::openDetails(int index) const {
    const auto* vods = std::get_if<PagedResultPtr<VodRef>>(&m_source);
    if (!vods || !*vods || index < 0 || index >= rowCount()) return;
    if (m_tiles.openDetails) m_tiles.openDetails((*vods)->at(index));
}

// Without a filter the answer is invalid, since a ChannelListItem carries the list the channel was
// picked from.
QVariant RowItemsModel::channelItem(int index) const {
    const auto* channels = std::get_if<PagedResultPtr<Channel>>(&m_source);
    if (!channels || !*channels || !m_filter || index < 0 || index >= rowCount()) return {};
    return QVariant::fromValue(ChannelListItem{(*channels)->at(index), *m_filter});
}

QVariantMap RowItemsModel::vodItem(int index) const {
    const auto* vods = std::get_if<PagedResultPtr<VodRef>>(&m_source);
    if (!vods || !*vods || index < 0 || index >= rowCount()) return {};
    const VodRef item = (*vods)->at(index);
    return {{QStringLiteral("type"), int(isSeries(item) ? CategoryType::series : CategoryType::movies)},
            {QStringLiteral("key"), vodOf(item).identifier.key()}};
}

// The first rebuild runs at once, so the model has its rows before a view is attached. Without a
// state it stays empty.
HomeRowsModel::HomeRowsModel(HomeStateImpl* state, HomeRowTexts texts, Page page, TileDeps tiles, QObject* parent)
    : QAbstractListModel(parent), m_state(state), m_texts(std::move(texts)), m_tiles(std::move(tiles)),
      m_page(page) {
    if (m_state) connect(m_state, &HomeState::changed, this, &HomeRowsModel::scheduleRebuild);
    rebuildNow();
}

int HomeRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QHash<int, QByteArray> HomeRowsModel::roleNames() const {
    return {{KindRole, "kind"}, {TitleRole, "title"}, {ItemsRole, "items"}, {CategoryKeyRole, "categoryKey"}};
}

QVariant HomeRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case KindRole: return row.kind;
    case TitleRole: return row.title;
    case ItemsRole: return QVariant::fromValue<QObject*>(row.items);
    case CategoryKeyRole: return row.categoryKey;
    default: return {};
    }
}

// One reload of the state emits changed several times; the flag folds them into one rebuild in the
// next turn of the event loop. It is cleared before the rebuild, so a change arriving during it
// queues another.
void HomeRowsModel::scheduleRebuild() {
    if (m_rebuildQueued) return;
    m_rebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildQueued = false;
        rebuildNow();
    });
}

// The cached row is reused, with its request, as long as the category compares equal; otherwise a
// new row takes its place under the same key and will load again.
std::shared_ptr<VodCategoryRow> HomeRowsModel::categoryRow(const Category& category) {
    auto& row = m_categoryRows[category.id.key()];
    if (!row || !(row->category() == category))
        row = VodCategoryRow::of(category, m_state ? m_state->movieService() : nullptr,
                                 m_state ? m_state->seriesService() : nullptr);
    return row;
}

// The answers of a row's requests reach its tile model through this model, which outlives the
// tile models: a request answered on a worker thread looks at its context there, and a tile model
// of a row that stayed is dropped as soon as it is made, so it must not be that context. The
// tile model itself is looked at on this thread only.
HomeRowsModel::Row HomeRowsModel::makeRow(const HomeRow& homeRow) {
    Row row;
    // Owned by this model; rebuildNow either keeps it in m_rows or drops it with deleteLater.
    auto* items = new RowItemsModel(m_state, m_texts, this, m_tiles);
    row.items = items;
    std::visit(
        [&](const auto& r) {
            using R = std::decay_t<decltype(*r)>;
            if constexpr (std::is_same_v<R, CategoriesRow>) {
                row.kind = QStringLiteral("categories");
                items->setSource(r->categories);
            } else if constexpr (std::is_same_v<R, ChannelsRow>) {
                row.kind = QStringLiteral("channels");
                row.title = filterDisplayName(r->filter, m_texts);
                row.key = toText(r->filter);
                QPointer<RowItemsModel> target(items);
                const ChannelFilter filter = r->filter;
                thenOn(r->request, this, [target, filter](const PagedResultPtr<Channel>& channels) {
                    if (target) target->setSource(channels, filter);
                });
            } else if constexpr (std::is_same_v<R, VodCategoryRow>) {
                row.kind = QStringLiteral("category");
                row.title = r->category().name;
                row.key = r->category().id.key();
                row.categoryKey = row.key;
                // Set before the row is published, as categoryType is a CONSTANT property too.
                items->setCategoryType(r->category().type);
                QPointer<RowItemsModel> target(items);
                std::shared_ptr<VodCategoryRow> shared = r;
                // Nothing is requested yet. The starter holds the category row by shared pointer,
                // so the row outlives its place in the cache if the category changes meanwhile.
                items->setPending([this, target, shared] {
                    thenOn(shared->items(), this, [target](const PagedResultPtr<VodRef>& vods) {
                        if (target) target->setSource(vods);
                    });
                });
            } else if constexpr (std::is_same_v<R, TrendingRow>) {
                row.kind = QStringLiteral("trending");
                row.title = r->title;
                items->setSource(r->items);
            } else if constexpr (std::is_same_v<R, VodRow>) {
                row.kind = r->type == SimpleVodViewType::pendingVod ? QStringLiteral("resume") : QStringLiteral("vod");
                row.title = r->title;
                items->setSource(r->items);
            } else {
                row.kind = QStringLiteral("featured");
                row.title = r->title;
                items->showHeaders();
                items->setSource(r->items);
            }
        },
        homeRow);
    // Kind and title are part of the key: a category "Drama" with key "k1" becomes
    // "category|Drama|k1". A renamed row therefore counts as a new one, and a matched row never
    // needs its kind or title updated.
    row.key = row.kind + QLatin1Char('|') + row.title + QLatin1Char('|') + row.key;
    return row;
}

// Walks the new rows in order and edits the shown ones to match, with everything before at already
// settled. From A B C D to A C E: A stays, B is removed to reach C, E is inserted at 2, and D is
// cut off at the end. A row that moves up removes those it passes; if they come later in the new
// order, they are inserted again with new tile models.
void HomeRowsModel::rebuildNow() {
    QList<HomeRow> built;
    if (m_state) {
        switch (m_page) {
        case HomePage: built = buildHomePageRows(*m_state, m_texts); break;
        case MoviesPage:
            built = buildMoviesPageRows(*m_state, m_texts, [this](const Category& c) { return categoryRow(c); });
            break;
        case SeriesPage:
            built = buildSeriesPageRows(*m_state, m_texts, [this](const Category& c) { return categoryRow(c); });
            break;
        }
    }
    const int before = int(m_rows.size());
    qsizetype at = 0;
    for (const HomeRow& homeRow : built) {
        Row fresh = makeRow(homeRow);
        qsizetype found = -1;
        // The search starts at at, so a shown row is matched once at most, even when two rows
        // share a key.
        for (qsizetype j = at; j < m_rows.size(); ++j)
            if (m_rows[j].key == fresh.key) {
                found = j;
                break;
            }
        if (found < 0) {
            beginInsertRows({}, int(at), int(at));
            m_rows.insert(at, fresh);
            endInsertRows();
        } else {
            if (found > at) {
                beginRemoveRows({}, int(at), int(found - 1));
                // Deletion waits for the event loop, since views may still hold the tile model
                // until the removal has been announced.
                for (qsizetype j = at; j < found; ++j) m_rows[j].items->deleteLater();
                m_rows.remove(at, found - at);
                endRemoveRows();
            }
            // The row stays with its tile model; only a changed list reaches the tiles.
            Row& kept = m_rows[at];
            // A category row is not loaded here and matches neither branch, so its kept tile model
            // goes on with its own request or list. A channels row is asked to answer the kept
            // model as well, because the fresh one is dropped below; the old channels stay on
            // screen until then.
            if (fresh.items->loaded()) kept.items->setSource(fresh.items->source(), fresh.items->filter());
            else if (kept.kind == QLatin1String("channels")) {
                QPointer<RowItemsModel> target(kept.items);
                const auto& channelsRow = std::get<std::shared_ptr<ChannelsRow>>(homeRow);
                const ChannelFilter filter = channelsRow->filter;
                thenOn(channelsRow->request, this, [target, filter](const PagedResultPtr<Channel>& channels) {
                    if (target) target->setSource(channels, filter);
                });
            }
            fresh.items->deleteLater();
        }
        ++at;
    }
    // What is left behind the last new row has no counterpart in the new list.
    if (at < m_rows.size()) {
        beginRemoveRows({}, int(at), int(m_rows.size() - 1));
        for (qsizetype j = at; j < m_rows.size(); ++j) m_rows[j].items->deleteLater();
        m_rows.remove(at, m_rows.size() - at);
        endRemoveRows();
    }
    if (before != int(m_rows.size())) emit countChanged();
}

} // namespace vireo
