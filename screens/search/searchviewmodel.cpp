#include "screens/search/searchviewmodel.h"

#include "core/records/channellistitem.h"
#include "core/records/displayname.h"
#include "screens/home/homerowsmodel.h"
#include "screens/home/homestateimpl.h"
#include "ui/l10n/applocalizations.h"

#include <QSet>
#include <utility>

namespace vireo {

namespace {

template <typename T>
QList<T> valueOr(const Result<QList<T>>& result) {
    return result.isSuccess() ? result.value() : QList<T>();
}

// The first item of each display name, in the order given.
template <typename T>
QList<T> firstOfEachTitle(const QList<T>& items) {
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

SearchRowsModel::SearchRowsModel(std::shared_ptr<HomeState> home, HomeRowTexts texts, QObject* parent)
    : QAbstractListModel(parent), m_home(std::move(home)), m_texts(std::move(texts)) {}

int SearchRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant SearchRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const SearchRow& row = m_rows.at(index.row());
    switch (role) {
    case KindRole:
        return row.kind == SearchRow::Kind::channels ? QStringLiteral("channels") : QStringLiteral("vod");
    case TitleRole:
        return row.title;
    case ItemsRole:
        return QVariant::fromValue<QObject*>(m_items.at(index.row()));
    case CategoryKeyRole:
        return QString();
    }
    return {};
}

QHash<int, QByteArray> SearchRowsModel::roleNames() const {
    return {{KindRole, "kind"}, {TitleRole, "title"}, {ItemsRole, "items"}, {CategoryKeyRole, "categoryKey"}};
}

void SearchRowsModel::setRows(QList<SearchRow> rows) {
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel(); // every search replaces all rows
    const QList<RowItemsModel*> old = std::exchange(m_items, {});
    m_rows = std::move(rows);
    auto* home = dynamic_cast<HomeStateImpl*>(m_home.get());
    for (const SearchRow& row : m_rows) {
        auto* items = new RowItemsModel(home, m_texts, this);
        if (row.kind == SearchRow::Kind::channels)
            items->setSource(PagedResultPtr<Channel>(std::make_shared<ListPagedResult<Channel>>(row.channels)), row.filter);
        else
            items->setSource(PagedResultPtr<VodRef>(std::make_shared<ListPagedResult<VodRef>>(row.vods)));
        m_items.append(items);
    }
    endResetModel();
    for (RowItemsModel* items : old) items->deleteLater(); // views may still hold them this turn
    if (countChanges) emit countChanged();
}

SearchViewModel::Texts SearchViewModel::Texts::current() {
    const AppLocalizations& l = AppLocalizations::of();
    return {l.movies(), l.tvShows(), l.liveTvChannels()};
}

SearchViewModel::Services SearchViewModel::Services::fromRegistry(ServiceLocator& registry) {
    Services s;
    s.movies = registry.get<MovieService>();
    s.series = registry.get<SeriesService>();
    s.channels = registry.get<ChannelService>();
    s.home = registry.get<HomeState>();
    s.texts = Texts::current();
    s.rowTexts = HomeRowTexts::current();
    return s;
}

SearchViewModel::SearchViewModel(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_rows(m_services.home, m_services.rowTexts, this) {
    changed(); // the first pair: the empty text without the mode
}

QVariant SearchViewModel::channelItem(int row, int index) const {
    const auto& rows = m_rows.rows();
    if (row < 0 || row >= rows.size() || rows[row].kind != SearchRow::Kind::channels) return {};
    const SearchRow& r = rows[row];
    if (index < 0 || index >= r.channels.size()) return {};
    return QVariant::fromValue(ChannelListItem{r.channels[index], r.filter});
}

QVariantMap SearchViewModel::vodItem(int row, int index) const {
    const auto& rows = m_rows.rows();
    if (row < 0 || row >= rows.size() || rows[row].kind == SearchRow::Kind::channels) return {};
    if (index < 0 || index >= rows[row].vods.size()) return {};
    const VodItem& item = rows[row].vods[index];
    return {{QStringLiteral("type"), int(isSeries(item) ? CategoryType::series : CategoryType::movies)},
            {QStringLiteral("key"), vodOf(item).identifier.key()}};
}

void SearchViewModel::setQuery(const QString& query) {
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
    ++m_generation;
    m_debounce = m_services.clock->callAfter(m_services.debounce, this, [this] {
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
    auto rows = std::make_shared<QList<SearchRow>>();
    // One kind after the other: movies, series, channels.
    auto seriesFound =
        thenOn(m_services.movies->search(limit, request.query), this,
               [this, request, limit, rows](const Result<QList<Movie>>& movies) {
                   QList<Movie> found = valueOr(movies);
                   if (request.distinct) found = firstOfEachTitle(found);
                   if (!found.isEmpty())
                       rows->append({SearchRow::Kind::movies, m_services.texts.movies, asVods(found), {}});
                   return m_services.series->search(limit, request.query);
               });
    auto channelsFound = thenOn(seriesFound, this, [this, request, limit, rows](const Result<QList<Series>>& series) {
        QList<Series> found = valueOr(series);
        if (request.distinct) found = firstOfEachTitle(found);
        if (!found.isEmpty()) rows->append({SearchRow::Kind::series, m_services.texts.tvShows, asVods(found), {}});
        return m_services.channels->search(limit, request.query);
    });
    thenOn(channelsFound, this, [this, request, rows](const Result<QList<Channel>>& channels) {
        const QList<Channel> found = valueOr(channels);
        if (!found.isEmpty())
            rows->append({SearchRow::Kind::channels,
                          m_services.texts.liveTvChannels,
                          {},
                          found,
                          ChannelGroup{QString(), m_services.texts.liveTvChannels}});
        finish(request, std::move(*rows));
    }).onFailed(this, [this, request] { finish(request, {}); });
}

void SearchViewModel::finish(const Request& request, QList<SearchRow> rows) {
    m_running = false;
    // A newer query or mode was typed meanwhile: its own search replaces this answer.
    if (request.generation == m_generation) {
        m_rows.setRows(std::move(rows));
        emit resultsChanged();
    }
    startNext();
}

} // namespace vireo
