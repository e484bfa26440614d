#include "screens/search/searchviewmodel.h"

#include "app/l10n/applocalizations.h"
#include "core/records/displayname.h"

#include <QSet>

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

int SearchRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant SearchRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const SearchRow& row = m_rows.at(index.row());
    switch (role) {
    case KindRole:
        return int(row.kind);
    case TitleRole:
        return row.title;
    case ItemsRole: {
        QVariantList items;
        if (row.kind == SearchRow::Kind::channels) {
            for (const Channel& c : row.channels)
                items.append(QVariantMap{{QStringLiteral("key"), c.id.key()},
                                         {QStringLiteral("title"), c.name},
                                         {QStringLiteral("image"), c.icon.value_or(QString())}});
        } else {
            for (const VodItem& item : row.vods) {
                const Vod& vod = std::visit([](const auto& v) -> const Vod& { return v; }, item);
                items.append(QVariantMap{{QStringLiteral("key"), vod.identifier.key()},
                                         {QStringLiteral("title"), displayName(vod.name)},
                                         {QStringLiteral("image"), vod.visual.cover.value_or(QString())}});
            }
        }
        return items;
    }
    }
    return {};
}

QHash<int, QByteArray> SearchRowsModel::roleNames() const {
    return {{KindRole, "kind"}, {TitleRole, "title"}, {ItemsRole, "items"}};
}

void SearchRowsModel::setRows(QList<SearchRow> rows) {
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel(); // every search replaces all rows
    m_rows = std::move(rows);
    endResetModel();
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
    s.texts = Texts::current();
    return s;
}

SearchViewModel::SearchViewModel(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_rows(this) {
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(m_services.debounce);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        m_waiting = Request{m_query, m_distinct, m_generation};
        if (!m_running) startNext();
    });
    changed(); // the first pair: the empty text without the mode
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
    m_debounce.start();
}

void SearchViewModel::startNext() {
    if (!m_waiting) return;
    const Request request = *m_waiting;
    m_waiting.reset();
    m_running = true;
    const qint64 limit = limitFor(request.query);
    auto rows = std::make_shared<QList<SearchRow>>();
    // One kind after the other: movies, series, channels.
    m_services.movies->search(limit, request.query)
        .then(this, [this, request, limit, rows](const Result<QList<Movie>>& movies) {
            QList<Movie> found = valueOr(movies);
            if (request.distinct) found = firstOfEachTitle(found);
            if (!found.isEmpty()) rows->append({SearchRow::Kind::movies, m_services.texts.movies, asVods(found), {}});
            return m_services.series->search(limit, request.query);
        })
        .unwrap()
        .then(this, [this, request, limit, rows](const Result<QList<Series>>& series) {
            QList<Series> found = valueOr(series);
            if (request.distinct) found = firstOfEachTitle(found);
            if (!found.isEmpty()) rows->append({SearchRow::Kind::series, m_services.texts.tvShows, asVods(found), {}});
            return m_services.channels->search(limit, request.query);
        })
        .unwrap()
        .then(this, [this, request, rows](const Result<QList<Channel>>& channels) {
            const QList<Channel> found = valueOr(channels);
            if (!found.isEmpty())
                rows->append({SearchRow::Kind::channels, m_services.texts.liveTvChannels, {}, found,
                              ChannelGroup{QString(), m_services.texts.liveTvChannels}});
            finish(request, std::move(*rows));
        })
        .onFailed(this, [this, request] { finish(request, {}); });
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
