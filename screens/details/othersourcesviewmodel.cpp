/*
 * Lists the copies of a title from other sources. The items are fixed at construction, while the
 * category names are read one by one from the service and reach the view later through
 * dataChanged.
 */
#include "screens/details/othersourcesviewmodel.h"

#include "core/records/displayname.h"
#include "screens/details/voddetails.h"

namespace vireo {

OtherSourcesViewModel::OtherSourcesViewModel(QList<VodItem> items, std::shared_ptr<CategoryService> categories,
                                             QString title, QString noDescription, QObject* parent)
    : QAbstractListModel(parent), m_items(std::move(items)), m_title(std::move(title)), m_noDescription(std::move(noDescription)) {
    // Sized before the early return, so data() finds an empty category for a row with no service,
    // no category or no answer yet.
    m_categories.resize(m_items.size());
    if (!categories) return;
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        const Vod& vod = vodOf(m_items[row]);
        if (vod.categories.isEmpty()) continue;
        // The captured row stays right, as m_items does not change after construction.
        thenOn(categories->findById(vod.categories.first()), this, [this, row](const Result<Category>& found) {
            if (found.isFailure()) return;
            m_categories[row] = found.value().name;
            emit dataChanged(index(int(row)), index(int(row)), {CategoryRole});
        });
    }
}

QHash<int, QByteArray> OtherSourcesViewModel::roleNames() const {
    return {{NameRole, "name"}, {TitleRole, "title"}, {CoverRole, "cover"}, {CategoryRole, "category"}, {DescriptionRole, "description"}};
}

QVariant OtherSourcesViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size()) return {};
    const Vod& vod = vodOf(m_items[index.row()]);
    switch (role) {
    case NameRole: return vod.name.raw;
    case TitleRole: return displayName(vod.name);
    case CoverRole: return vod.visual.cover.value_or(QString());
    case CategoryRole: return m_categories[index.row()];
    // An empty description counts as present, so m_noDescription shows just when both texts are
    // missing.
    case DescriptionRole: return firstPresent({vod.description.longText, vod.description.shortText, m_noDescription});
    default: return {};
    }
}

} // namespace vireo
