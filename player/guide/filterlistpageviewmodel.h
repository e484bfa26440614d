#pragma once

#include "core/channels/channelservice.h"
#include "player/guide/filterdisplayname.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The filter list page: the non-empty special lists and the user's groups (no playlist's
// categories), by display name; the page hands back the tapped filter.
class FilterListPageViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the group picker")
    Q_PROPERTY(QStringList names READ names NOTIFY namesChanged FINAL)

public:
    FilterListPageViewModel(std::shared_ptr<ChannelService> channels, FilterNames names, QObject* parent = nullptr);

    // Asks for the filters once; a failure leaves the list empty.
    Q_INVOKABLE void load();
    QStringList names() const;
    const QList<ChannelFilter>& filters() const { return m_filters; }
    // The filter of a row, as a QVariant holding a ChannelFilter (invalid outside the list).
    Q_INVOKABLE QVariant filterAt(int row) const;

signals:
    void namesChanged();

private:
    std::shared_ptr<ChannelService> m_channels;
    FilterNames m_names;
    QList<ChannelFilter> m_filters;
    bool m_started = false;
};

} // namespace vireo
