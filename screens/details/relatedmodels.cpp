#include "screens/details/relatedmodels.h"

#include "core/records/displayname.h"
#include "screens/details/voddetails.h"

namespace vireo {

void CastListModel::setMembers(const QList<TmdbCastMember>& members) {
    replaceRows(m_members, members, [](const TmdbCastMember& m) { return std::pair(m.name, m.character); });
}

int CastListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_members.size()); }

QVariant CastListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_members.size()) return {};
    const TmdbCastMember& m = m_members[index.row()];
    switch (role) {
    case NameRole: return m.name;
    case CharacterRole: return m.character;
    case ProfileRole: return m.profile.value_or(QString());
    default: return {};
    }
}

QHash<int, QByteArray> CastListModel::roleNames() const {
    return {{NameRole, "name"}, {CharacterRole, "character"}, {ProfileRole, "profile"}};
}

void VodTileListModel::setItems(const QList<VodItem>& items) {
    replaceRows(m_items, items, [](const VodItem& item) { return vodOf(item).identifier; });
}

int VodTileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_items.size()); }

QVariant VodTileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size()) return {};
    const Vod& v = vodOf(m_items[index.row()]);
    switch (role) {
    case TitleRole: return displayName(v.name);
    case ImageRole: return firstNonEmpty({v.visual.backdrop, v.visual.cover});
    case LogoRole: return v.visual.logo.value_or(QString());
    // Tagline first: an empty tagline stays empty.
    case TaglineRole: return firstPresent({v.description.shortText, v.description.longText});
    default: return {};
    }
}

QHash<int, QByteArray> VodTileListModel::roleNames() const {
    return {{TitleRole, "title"}, {ImageRole, "image"}, {LogoRole, "logo"}, {TaglineRole, "tagline"}};
}

} // namespace vireo
