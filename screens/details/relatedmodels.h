#pragma once

#include "core/records/tmdb.h"
#include "core/records/changes.h"
#include "ui/rowchanges.h"

#include <QtQml/qqmlregistration.h>

namespace vireo {

// The cast of a details page: name, character and the address of the profile picture.
class CastListModel : public RowChangesModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the cast of a details page")
public:
    enum Role { NameRole = Qt::UserRole + 1, CharacterRole, ProfileRole };
    using RowChangesModel::RowChangesModel;

    void setMembers(const QList<TmdbCastMember>& members);
    const QList<TmdbCastMember>& members() const { return m_members; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<TmdbCastMember> m_members;
};

// The tiles of the recommended or similar titles: the title as shown, the picture (backdrop, else
// cover), the logo and the tagline.
class VodTileListModel : public RowChangesModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a row of a details page")
public:
    enum Role { TitleRole = Qt::UserRole + 1, ImageRole, LogoRole, TaglineRole };
    using RowChangesModel::RowChangesModel;

    void setItems(const QList<VodItem>& items);
    const QList<VodItem>& items() const { return m_items; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<VodItem> m_items;
};

} // namespace vireo
