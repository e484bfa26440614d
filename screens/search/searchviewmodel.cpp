/*
 * Searches movies, series and channels for the typed text and shows each kind found as one row of
 * tiles. A change of query or mode raises the generation and starts the debounce timer, whose end
 * leaves a request in m_waiting. startNext() runs that request through the three services in turn,
 * and finish() passes the rows to SearchRowsModel if the generation is still current, then looks
 * for another request. The rows model updates its rows in place.
 */
#include "screens/search/searchviewmodel.h"

#include "core/records/displayname.h"
#include "screens/home/homerowsmodel.h"
#include "screens/home/homestateimpl.h"
#include "ui/l10n/applocalizations.h"

#include <QSet>
#include <utility>

namespace vireo {

namespace {

// A failed search counts as one that found nothing, so the other kinds still get their rows.
template <typename T>
QList<T> valueOr(const Result<QList<T>>& result) {
    return result.isSuccess() ? result.value() : QList<T>();
}

// The first item of each display name, in the order given.
template <typename T>
QList<T> firstOfEachTitle(const QList<T>& items) {
    // This runs after the service has applied the limit, so 20 movies with 5 repeated titles leave
    // 15; no more are fetched to fill up.
    QSet<QString> seen;
    QList<T> out;
    for (const T& item : items)
        if (!seen.contains(displayName(item.name))) {
            seen.insert(displayName(item.name));
            out.append(item);
        }
    return out;
}

template <typename T>
QList<VodItem> asVods(const QList<T>& items) {
    QList<VodItem> out;
    out.reserve(items.size());
    for (const T& item : items) out.append(VodItem(item));
    return out;
}

} // namespace

SearchRowsModel::SearchRowsModel(std::shared_ptr<HomeState> home, HomeRowTexts texts, TileDeps tiles,
                                 QObject* parent)
    : QAbstractListModel(parent), m_home(std::move(home)), m_texts(std::move(texts)), m_tiles(std::move(tiles)) {}

int SearchRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant SearchRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const SearchRow& row = m_rows.at(index.row());
    switch (role) {
    case KindRole:
        // Movies and series share one kind for the view and differ only by title and tiles.
        return row.kind == SearchRow::Kind::channels ? QStringLiteral("channels") : QStringLiteral("vod");
    case TitleRole:
        return row.title;
    case ItemsRole:
        // m_items runs parallel to m_rows: the same index holds the row's tile model.
        return QVariant::fromValue<QObject*>(m_items.at(index.row()));
    case CategoryKeyRole:
        return QString();
    }
    return {};
}

QHash<int, QByteArray> SearchRowsModel::roleNames() const {
    return {{KindRole, "kind"}, {TitleRole, "title"}, {ItemsRole, "items"}, {CategoryKeyRole, "categoryKey"}};
}

RowItemsModel* SearchRowsModel::makeItems() {
    // The cast gives null when there is no home state or it is another implementation.
    return new RowItemsModel(dynamic_cast<HomeStateImpl*>(m_home.get()), m_texts, this, m_tiles);
}

// Example: from movies and channels to series and channels, the first loop removes movies, the
// second inserts series at 0 and finds channels at 1, whose tile model is kept. The count stays 2,
// so countChanged() is not emitted.
void SearchRowsModel::setRows(QList<SearchRow> rows) {
    const qsizetype before = m_rows.size();
    // The rows come in the order of their kinds, each kind at most once: a row of a kind found
    // again keeps its place and its tiles, which take the new results.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        const auto kind = m_rows[i].kind;
        if (std::any_of(rows.begin(), rows.end(), [kind](const SearchRow& r) { return r.kind == kind; })) continue;
        beginRemoveRows({}, int(i), int(i));
        m_rows.removeAt(i);
        m_items.takeAt(i)->deleteLater(); // views may still hold it this turn
        endRemoveRows();
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i < m_rows.size() && m_rows[i].kind == rows[i].kind) {
            const bool retitled = m_rows[i].title != rows[i].title;
            // The whole row is replaced, but only a new title is announced here; the new results
            // reach the view through setSource() below.
            m_rows[i] = rows[i];
            if (retitled) emit dataChanged(index(int(i)), index(int(i)), {TitleRole});
        } else {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, rows[i]);
            // The tile model must be in place before endInsertRows(), when views may read the new
            // row.
            m_items.insert(i, makeItems());
            endInsertRows();
        }
        const SearchRow& row = m_rows[i];
        if (row.kind == SearchRow::Kind::channels)
            m_items[i]->setSource(PagedResultPtr<Channel>(std::make_shared<ListPagedResult<Channel>>(row.channels)), row.filter);
        else
            m_items[i]->setSource(PagedResultPtr<VodRef>(std::make_shared<ListPagedResult<VodRef>>(row.vods)));
    }
    if (m_rows.size() != before) emit countChanged();
}

SearchViewModel::Texts SearchViewModel::Texts::current() {
    const AppLocalizations& l = AppLocalizations::of();
    return {l.movies(), l.tvShows(), l.liveTvChannels()};
}

SearchViewModel::SearchViewModel(Deps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_rows(m_deps.home, m_deps.rowTexts, m_deps.tiles, this) {
    // m_rows is built from m_deps, which is declared earlier and therefore ready by then.
    changed(); // the first pair: the empty text without the mode
}

void SearchViewModel::setQuery(const QString& query) {
    // Setting the same text again neither restarts the wait nor outdates a running search.
    if (query == m_query) return;
    m_query = query;
    emit queryChanged();
    changed();
}

void SearchViewModel::toggleMode() {
    m_distinct = !m_distinct;
    emit distinctTitlesChanged();
    changed();
}

void SearchViewModel::changed() {
    // Raised at once rather than when the timer ends, so a running search is outdated from the
    // first new keystroke.
    ++m_generation;
    m_debounce = m_deps.clock->callAfter(m_deps.debounce, this, [this] {
        // There is one waiting place: a newer request overwrites one that has not started, so
        // queries in between are skipped.
        m_waiting = Request{m_query, m_distinct, m_generation};
        if (!m_running) startNext();
    });
}

void SearchViewModel::startNext() {
    if (!m_waiting) return;
    const Request request = *m_waiting;
    m_waiting.reset();
    m_running = true;
    const qint64 limit = limitFor(request.query);
    // Shared by the three steps below, which run after this function has returned.
    auto rows = std::make_shared<QList<SearchRow>>();
    // One kind after the other: movies, series, channels.
    auto seriesFound =
        thenOn(m_deps.movies->search(limit, request.query), this,
               [this, request, limit, rows](const Result<QList<Movie>>& movies) {
                   QList<Movie> found = valueOr(movies);
                   if (request.distinct) found = firstOfEachTitle(found);
                   if (!found.isEmpty())
                       rows->append({SearchRow::Kind::movies, m_deps.texts.movies, asVods(found), {}});
                   // The next step waits for the search returned here, which keeps the kinds in
                   // the order that setRows() relies on.
                   return m_deps.series->search(limit, request.query);
               });
    auto channelsFound = thenOn(seriesFound, this, [this, request, limit, rows](const Result<QList<Series>>& series) {
        QList<Series> found = valueOr(series);
        if (request.distinct) found = firstOfEachTitle(found);
        if (!found.isEmpty()) rows->append({SearchRow::Kind::series, m_deps.texts.tvShows, asVods(found), {}});
        return m_deps.channels->search(limit, request.query);
    });
    // A failure in the chain ends in finish() with no rows, which clears m_running; otherwise no
    // later search could start.
    thenOn(channelsFound, this, [this, request, rows](const Result<QList<Channel>>& channels) {
        // The distinct mode is not applied to channels: those with equal names all stay.
        const QList<Channel> found = valueOr(channels);
        if (!found.isEmpty())
            rows->append({SearchRow::Kind::channels,
                          m_deps.texts.liveTvChannels,
                          {},
                          found,
                          ChannelGroup{QString(), m_deps.texts.liveTvChannels}});
        finish(request, std::move(*rows));
    }).onFailed(this, [this, request] { finish(request, {}); });
}

void SearchViewModel::finish(const Request& request, QList<SearchRow> rows) {
    // Cleared even for an outdated answer, since changed() starts a search only while none is
    // running.
    m_running = false;
    // A newer query or mode was typed meanwhile: its own search replaces this answer.
    if (request.generation == m_generation) {
        m_rows.setRows(std::move(rows));
        emit resultsChanged();
    }
    // Does nothing if no request waits; one still in its debounce time starts when its timer ends.
    startNext();
}

} // namespace vireo
