/*
 * Renders a channel and its filter, passing the variant whole to TextForm.
 */
#include "core/records/channellistitem.h"

#include "core/textform.h"

namespace vireo {

QString ChannelListItem::toString() const {
    return TextForm(u"ChannelListItem").field(u"channel", channel).field(u"filter", filter).done();
}

} // namespace vireo
