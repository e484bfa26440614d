#pragma once

#include "core/channels/channelservice.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vireo {

// The new-group prompt's action: a name that is present and not blank becomes a new channel
// group; anything else creates nothing.
class NewGroupAction : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the wiring (HomeFrame.newGroupAction)")
public:
    explicit NewGroupAction(std::shared_ptr<ChannelService> channels, QObject* parent = nullptr);

    // Answers whether a group is being created.
    Q_INVOKABLE bool create(const QString& name);

private:
    std::shared_ptr<ChannelService> m_channels;
};

} // namespace vireo
