/*
 * Serves the grid from a length and a source function, mapping an item at its first request and
 * keeping it in a bounded cache. setSource() swaps the whole answer as a removal of the old rows
 * and an insertion of the new ones.
 */
#include "screens/category/categoryvodmodel.h"

#include "core/records/displayname.h"
#include "screens/details/voddetails.h"

namespace vireo {

int CategoryVodModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_length); }

std::optional<VodItem> CategoryVodModel::itemAt(int index) const {
    if (index < 0 || index >= m_length) return std::nullopt;
    // The cache holds up to 240 items at a cost of 1 each; an item dropped from it is mapped again
    // through m_at.
    if (const VodItem* mapped = m_mapped.object(index)) return *mapped;
    VodItem item = m_at(index);
    // The cache owns the inserted pointer and may delete it at a later insert, so callers get a
    // copy.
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
    // Another answer takes the place of the one shown: its tiles go, then the new ones come.
    const bool counted = length != m_length;
    if (m_length > 0) {
        beginRemoveRows({}, 0, int(m_length) - 1);
        m_length = 0;
        m_mapped.clear();
        endRemoveRows();
    }
    // The source changes while the length is 0, so no index can reach a source that does not match
    // the length.
    m_at = std::move(at);
    if (length > 0) {
        beginInsertRows({}, 0, int(length) - 1);
        m_length = length;
        endInsertRows();
    }
    // Compared with the length before the removal: 30 items replaced by 30 others leave count
    // unannounced.
    if (counted) emit countChanged();
}

} // namespace vireo
