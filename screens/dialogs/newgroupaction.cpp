#include "screens/dialogs/newgroupaction.h"

#include "core/epg/recordid.h"

namespace vireo {

NewGroupAction::NewGroupAction(std::shared_ptr<ChannelService> channels, QObject* parent)
    : QObject(parent), m_channels(std::move(channels)) {}

bool NewGroupAction::create(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    // The result is not shown: the group appears in the lists that follow the stored groups.
    m_channels->updateGroup(CreateGroup{ChannelGroup{newRecordId(), name}});
    return true;
}

} // namespace vireo
