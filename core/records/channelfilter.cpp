/*
 * Gives two ChannelFilter alternatives their text; the third, Category, is rendered in
 * content.cpp.
 */
#include "core/records/channelfilter.h"

#include "core/textform.h"

namespace vireo {

QString ChannelGroup::toString() const { return TextForm(u"ChannelGroup").field(u"id", id).field(u"name", name).done(); }
QString SpecialChannelList::toString() const { return TextForm(u"SpecialChannelList").field(u"kind", kind).done(); }

} // namespace vireo
