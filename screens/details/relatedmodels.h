#pragma once

#include "core/records/tmdb.h"
#include "core/records/changes.h"
#include "ui/rowchanges.h"

#include <QtQml/qqmlregistration.h>

namespace vireo {

// The cast of a details page: name, character and the address of the profile picture.
class CastListModel : public RecordListModel<TmdbCastMember> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the cast of a details page")
public:
    enum Role { NameRole = Qt::UserRole + 1, CharacterRole, ProfileRole };
    explicit CastListModel(QObject* parent = nullptr);
    void setMembers(const QList<TmdbCastMember>& members);
};

// The tiles of the recommended or similar titles: the title as shown, the picture (backdrop, else
// cover), the logo and the tagline.
class VodTileListModel : public RecordListModel<VodItem> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a row of a details page")
public:
    enum Role { TitleRole = Qt::UserRole + 1, ImageRole, LogoRole, TaglineRole };
    explicit VodTileListModel(QObject* parent = nullptr);
    void setItems(const QList<VodItem>& items);
};

} // namespace vireo
