/*
 * Builds the text forms of the change records by handing each member, with its label, to a
 * TextForm that done() turns into the string.
 */
#include "core/records/changes.h"

#include "core/textform.h"

namespace vireo {

QString FavoriteChange::toString() const { return TextForm(u"FavoriteChange").field(u"favorite", favorite).done(); }
QString VisibilityChange::toString() const {
    return TextForm(u"VisibilityChange").field(u"visibility", visibility).done();
}
// The optional episode is passed as it is, so TextForm decides how an absent one appears.
QString PlaybackChange::toString() const {
    return TextForm(u"PlaybackChange").field(u"episode", episode).field(u"playback", playback).done();
}
// Labels are literals independent of the member names, so renaming a member means changing its
// label too.
QString ProviderVodUpdate::toString() const { return TextForm(u"ProviderVodUpdate").field(u"item", item).done(); }
QString TmdbDetailsUpdate::toString() const { return TextForm(u"TmdbDetailsUpdate").field(u"item", item).done(); }
QString AddToGroup::toString() const {
    return TextForm(u"AddToGroup").field(u"groupId", groupId).field(u"channel", channel).done();
}
QString RemoveFromGroup::toString() const {
    return TextForm(u"RemoveFromGroup").field(u"groupId", groupId).field(u"channel", channel).done();
}
QString CreateGroup::toString() const { return TextForm(u"CreateGroup").field(u"group", group).done(); }

} // namespace vireo
