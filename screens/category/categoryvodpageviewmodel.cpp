/*
 * Loads one category from the service that fits its type and hands the answer to the grid model.
 * load() empties the grid, raises the loading flag and numbers the request; take() ends the newest
 * load by filling or clearing the grid, lowering the flag and emitting loaded().
 */
#include "screens/category/categoryvodpageviewmodel.h"

#include "core/log.h"

namespace vireo {

CategoryVodPageViewModel::CategoryVodPageViewModel(Category category, Deps deps, QObject* parent)
    : QObject(parent), m_category(std::move(category)), m_deps(std::move(deps)), m_items(this) {}

template <typename T>
void CategoryVodPageViewModel::take(quint64 generation, const Result<PagedResultPtr<T>>& result) {
    // After two quick loads m_generation is 2, so the answer numbered 1 is dropped: it neither
    // fills the grid nor lowers the loading flag that load 2 still needs.
    if (generation != m_generation) return;
    if (result.isSuccess()) m_items.setItems(result.value());
    else m_items.clear();
    setLoading(false);
    emit loaded();
}

void CategoryVodPageViewModel::load() {
    const quint64 generation = ++m_generation;
    m_items.clear();
    setLoading(true);
    switch (m_category.type) {
    case CategoryType::movies:
        thenOn(m_deps.movies->byCategory(m_category.id), this,
               [this, generation](const Result<PagedResultPtr<Movie>>& r) { take(generation, r); });
        return;
    case CategoryType::series:
        thenOn(m_deps.series->byCategory(m_category.id), this,
               [this, generation](const Result<PagedResultPtr<Series>>& r) { take(generation, r); });
        return;
    case CategoryType::live:
        break;
    }
    appLogger().error(AppError(QStringLiteral("Illegal state, invalid type found")).toString());
    // A null answer counts as a success with length 0. Passing it through take() lowers the
    // loading flag and emits loaded() here too; Movie only picks a template type.
    take(generation, Result<PagedResultPtr<Movie>>::success(nullptr));
}

void CategoryVodPageViewModel::open(int index) {
    if (const auto item = m_items.itemAt(index); item && m_deps.openDetails) m_deps.openDetails(*item);
}

void CategoryVodPageViewModel::setLoading(bool loading) {
    if (loading == m_loading) return;
    m_loading = loading;
    emit loadingChanged();
}

} // namespace vireo
