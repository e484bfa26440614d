#include "screens/category/categoryvodmodel.h"

#include "core/records/displayname.h"
#include "screens/details/voddetails.h"

namespace vireo {

int CategoryVodModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_length); }

std::optional<VodItem> CategoryVodModel::itemAt(int index) const {
    if (index < 0 || index >= m_length) return std::nullopt;
    if (const VodItem* mapped = m_mapped.object(index)) return *mapped;
    VodItem item = m_at(index);
    m_mapped.insert(index, new VodItem(item));
    return item;
}

QVariant CategoryVodModel::data(const QModelIndex& index, int role) const {
    const auto item = itemAt(index.row());
    if (!index.isValid() || !item) return {};
    const Vod& vod = vodOf(*item);
    switch (role) {
    case TitleRole:
        return displayName(vod.name);
    case ImageRole:
        return firstNonEmpty({vod.visual.cover, vod.visual.backdrop});
    case KeyRole:
        return vod.identifier.key();
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryVodModel::roleNames() const {
    return {{TitleRole, "title"}, {ImageRole, "image"}, {KeyRole, "key"}};
}

void CategoryVodModel::setSource(qsizetype length, std::function<VodItem(qsizetype)> at) {
    const bool counted = length != m_length;
    beginResetModel();
    m_length = length;
    m_at = std::move(at);
    m_mapped.clear();
    endResetModel();
    if (counted) emit countChanged();
}

} // namespace vireo
