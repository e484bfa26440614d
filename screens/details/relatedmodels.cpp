/*
 * Turns the records of a details page into list rows: each model hands its base class a table of
 * role names, each with a function that reads the value from a record, and passes a key function
 * along with new rows. VodDetailsViewModel fills the models as the related titles arrive.
 */
#include "screens/details/relatedmodels.h"

#include "core/records/displayname.h"
#include "screens/details/voddetails.h"

namespace vireo {

CastListModel::CastListModel(QObject* parent)
    : RecordListModel({{"name", [](const TmdbCastMember& m) { return QVariant(m.name); }},
                       {"character", [](const TmdbCastMember& m) { return QVariant(m.character); }},
                       {"profile", [](const TmdbCastMember& m) { return QVariant(m.profile.value_or(QString())); }}},
                      parent) {}

void CastListModel::setMembers(const QList<TmdbCastMember>& members) {
    // Name and character together make the key, so one actor in two parts gives two different
    // keys.
    setRows(members, [](const TmdbCastMember& m) { return std::pair(m.name, m.character); });
}

VodTileListModel::VodTileListModel(QObject* parent)
    : RecordListModel({{"title", [](const VodItem& item) { return QVariant(displayName(vodOf(item).name)); }},
                       {"image",
                        [](const VodItem& item) {
                            const Visual& v = vodOf(item).visual;
                            // An empty backdrop is passed over like a missing one, and the cover
                            // fills in.
                            return QVariant(firstNonEmpty({v.backdrop, v.cover}));
                        }},
                       {"logo", [](const VodItem& item) { return QVariant(vodOf(item).visual.logo.value_or(QString())); }},
                       // Tagline first: an empty tagline stays empty.
                       {"tagline",
                        [](const VodItem& item) {
                            const Description& d = vodOf(item).description;
                            return QVariant(firstPresent({d.shortText, d.longText}));
                        }}},
                      parent) {}

void VodTileListModel::setItems(const QList<VodItem>& items) {
    // Titles with the same name still differ in their key, as long as their identifiers differ.
    setRows(items, [](const VodItem& item) { return vodOf(item).identifier; });
}

} // namespace vireo
