/*
 * Gives the home types their text forms and keeps the channel waiting to be played.
 */
#include "core/home/homestate.h"

#include "core/textform.h"

#include <QMetaEnum>

namespace vireo {

QString WindowSize::toString() const {
    return TextForm(u"WindowSize").field(u"width", width).field(u"height", height).done();
}

void HomeState::setPendingLiveChannel(std::optional<ChannelListItem> item) {
    if (item == m_pendingLiveChannel) return;
    // Stored before either signal, so a slot that reads pendingLiveChannel already gets the new
    // item.
    m_pendingLiveChannel = std::move(item);
    emit pendingLiveChannelChanged();
    emit changed();
}

QString toText(HomeScreenEnum section) {
    const QMetaEnum meta = QMetaEnum::fromType<HomeScreenEnum>();
    return QStringLiteral("HomeScreenEnum.") + QString::fromLatin1(meta.valueToKey(int(section)));
}

} // namespace vireo
