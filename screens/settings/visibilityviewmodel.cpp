/*
 * Fills and edits the switch lists of two pages: the categories of a playlist, and the contents of
 * one category. A load raises m_generation, asks a service asynchronously and replaces the rows
 * when the answer arrives, unless a newer load has begun. A switch is sent to a service and the
 * list is then read again, so rows follow stored data and not the click itself. Both pages reload
 * when the home state pushes a visibility change; the content page pushes its own just once, on
 * destruction.
 */
#include "screens/settings/visibilityviewmodel.h"

#include "core/reactive/clock.h"
#include "core/records/changes.h"
#include "core/records/displayname.h"

namespace vireo {

namespace {

// Without a stored record an item counts as visible; it takes a record with isVisible false to
// hide it.
bool isVisible(const std::optional<VisibilityData>& data) { return !data || data->isVisible; }

VisibilityChange changeTo(bool visible) { return VisibilityChange{VisibilityData{visible, Clock::system().nowMs()}}; }

// Expects a finished future, since result() would otherwise block. A failure and a null page
// pointer both give an empty list.
template <typename T>
QList<VisibilityRow> rowsOf(const FutureResult<PagedResultPtr<T>>& done) {
    QList<VisibilityRow> rows;
    const Result<PagedResultPtr<T>> result = done.result();
    if (result.isFailure() || !result.value()) return rows;
    const auto& paged = *result.value();
    // Walks the result up to length(), so the list holds the whole category in the service's
    // order.
    for (qsizetype i = 0; i < paged.length(); ++i) {
        const T item = paged.at(i);
        rows.append({item.identifier, displayName(item.name), isVisible(item.visibilityData)});
    }
    return rows;
}

} // namespace

QVariant VisibilityListModel::data(const QModelIndex& index, int role) const {
    const VisibilityRow* row = rowAt(m_rows, index);
    if (!row) return {};
    if (role == NameRole) return row->name;
    if (role == VisibleRole) return row->visible;
    return {};
}

CategoryVisibilityViewModel::CategoryVisibilityViewModel(QString playlistId, CategoryType kind,
                                                         std::shared_ptr<CategoryService> categories, HomeState& home,
                                                         QObject* parent)
    : QObject(parent), m_playlistId(std::move(playlistId)), m_kind(kind), m_service(std::move(categories)),
      m_rows(this) {
    load();
    // The pushed category type is ignored: a change of another kind reloads this page too.
    m_subscriptions += home.visibilityChanged().subscribe(this, [this](const CategoryType&) { load(); });
}

void CategoryVisibilityViewModel::load() {
    // Each answer carries the number of its load. If loads 1 and 2 overlap and answer 1 comes
    // last, 1 no longer equals m_generation (2) and the old rows are dropped.
    const quint64 generation = ++m_generation;
    thenOn(m_service->categories(m_playlistId, m_kind), this,
           [this, generation](const Result<QList<Category>>& result) {
               if (generation != m_generation) return;
               QList<VisibilityRow> rows;
               // A failed request counts as an empty list, and loaded() is still emitted, so a
               // waiting page is released either way.
               for (const Category& c : result.getOrElse([] { return QList<Category>(); }))
                   rows.append({c.id, c.name, isVisible(c.visibility)});
               m_rows.replace(rows);
               emit loaded();
           });
}

void CategoryVisibilityViewModel::setVisible(int row, bool visible) {
    // A reload may have shortened the list since the page drew it, and at() must not be given an
    // index outside the list.
    if (row < 0 || row >= m_rows.rowCount()) return;
    // The category service tells the home state, which reloads this page.
    m_service->setHidden(m_rows.rows().at(row).id, changeTo(visible));
}

void CategoryVisibilityViewModel::toggleAll() {
    QList<ContentId> ids;
    for (const VisibilityRow& r : m_rows.rows()) ids.append(r.id);
    // Read before the request and flipped after its answer. It starts as true, so the first run
    // shows all categories and the second hides them.
    const bool visible = m_allVisibleNext;
    thenOn(m_service->setHiddenMany(ids, changeTo(visible)), this, [this](const Result<Unit>&) {
        load();
        m_allVisibleNext = !m_allVisibleNext;
        emit allVisibleNextChanged();
    });
}

ContentVisibilityViewModel::ContentVisibilityViewModel(Deps deps, QString playlistId, CategoryType kind, QObject* parent)
    : QObject(parent), m_playlistId(std::move(playlistId)), m_kind(kind), m_categoryService(std::move(deps.categories)),
      m_channels(std::move(deps.channels)), m_movies(std::move(deps.movies)), m_series(std::move(deps.series)),
      m_home(deps.home), m_rows(this) {
    loadCategories();
    // The home state is optional; without it the page reloads only through its own methods.
    if (m_home)
        m_subscriptions += m_home->visibilityChanged().subscribe(this, [this](const CategoryType&) { loadCategories(); });
}

ContentVisibilityViewModel::~ContentVisibilityViewModel() {
    // Must come before the push below, which would otherwise call loadCategories() on this object
    // while it is being destroyed.
    m_subscriptions.cancelAll();
    if (m_home) m_home->visibilityChanged().push(m_kind);
}

QStringList ContentVisibilityViewModel::categoryNames() const {
    QStringList names;
    for (const Category& c : m_categories) names.append(c.name);
    return names;
}

void ContentVisibilityViewModel::loadCategories() {
    // loadItems() raises the same counter, so a load of either sort makes a pending answer of the
    // other stale.
    const quint64 generation = ++m_generation;
    thenOn(m_categoryService->categories(m_playlistId, m_kind), this,
           [this, generation](const Result<QList<Category>>& result) {
               if (generation != m_generation) return;
               m_categories = result.getOrElse([] { return QList<Category>(); });
               emit categoriesChanged();
               // A category load selects the first category again, or -1 when there are none.
               loadItems(m_categories.isEmpty() ? -1 : 0);
           });
}

void ContentVisibilityViewModel::selectCategory(int index) {
    if (index < 0 || index >= m_categories.size()) return;
    loadItems(index);
}

void ContentVisibilityViewModel::loadItems(int index) {
    // Reloading the same index emits no selection change, just loaded().
    if (index != m_selected) {
        m_selected = index;
        emit selectedCategoryChanged();
    }
    // Raised before the test for -1, so that a pending answer cannot refill the list emptied
    // there.
    const quint64 generation = ++m_generation;
    if (index < 0) {
        m_rows.replace({});
        emit loaded();
        return;
    }
    const Category category = m_categories.at(index);
    auto show = [this, generation](const QList<VisibilityRow>& rows) {
        if (generation != m_generation) return; // another category or a newer load was asked for
        m_rows.replace(rows);
        emit loaded();
    };
    // Channels arrive as a plain list, movies and series as a paged result that rowsOf() turns
    // into rows.
    switch (m_kind) {
    case CategoryType::live:
        thenOn(m_channels->channels(category, true), this, [show](const Result<QList<Channel>>& result) {
            QList<VisibilityRow> rows;
            for (const Channel& c : result.getOrElse([] { return QList<Channel>(); }))
                rows.append({c.id, c.name, isVisible(c.visibility)});
            show(rows);
        });
        break;
    case CategoryType::movies:
        thenOn(m_movies->byCategory(category.id), this,
               [show](FutureResult<PagedResultPtr<Movie>> done) { show(rowsOf(done)); });
        break;
    case CategoryType::series:
        thenOn(m_series->byCategory(category.id), this,
               [show](FutureResult<PagedResultPtr<vireo::Series>> done) { show(rowsOf(done)); });
        break;
    }
}

void ContentVisibilityViewModel::setVisible(int row, bool visible) {
    if (row < 0 || row >= m_rows.rowCount() || m_selected < 0) return;
    const ContentId id = m_rows.rows().at(row).id;
    // Remembers where the change was made. If it was stored from category 2 and the user has moved
    // to 3 before the answer, 2 differs from 3 and no reload pulls the page back.
    const int selected = m_selected;
    auto reload = [this, selected] {
        if (selected == m_selected) loadItems(selected);
    };
    // The result is not examined: the reload follows a failure as well and shows the visibility
    // that is really stored.
    switch (m_kind) {
    case CategoryType::live:
        thenOn(m_channels->updateUserData(id, changeTo(visible)), this, [reload](const Result<Channel>&) { reload(); });
        break;
    case CategoryType::movies:
        thenOn(m_movies->updateUserData(id, changeTo(visible)), this, [reload](const Result<Movie>&) { reload(); });
        break;
    case CategoryType::series:
        thenOn(m_series->updateUserData(id, changeTo(visible)), this,
               [reload](const Result<vireo::Series>&) { reload(); });
        break;
    }
}

} // namespace vireo
