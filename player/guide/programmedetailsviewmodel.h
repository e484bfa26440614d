#pragma once

#include "core/records/content.h"
#include "core/records/epg.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace vireo {

// One programme of one channel, for the details sheet and the programme cards: its texts, whether
// it runs and whether it can be replayed (both read when asked, no timer), and the catch-up start.
class ProgrammeDetailsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the guide and programme lists")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString description READ description CONSTANT FINAL)
    Q_PROPERTY(QString image READ image CONSTANT FINAL)
    Q_PROPERTY(QString times READ times CONSTANT FINAL)
    Q_PROPERTY(QString channelName READ channelName CONSTANT FINAL)

public:
    using Clock = std::function<qint64()>;
    // Opens the catch-up player of the channel's programme.
    using OpenCatchUp = std::function<void(const Channel&, const EpgProgram&)>;

    ProgrammeDetailsViewModel(Channel channel, EpgProgram programme, Clock now, OpenCatchUp openCatchUp,
                              QObject* parent = nullptr);

    QString title() const { return m_programme.title.value_or(QString()); }
    QString description() const { return m_programme.description.value_or(QString()); }
    QString image() const { return m_programme.visual.value_or(QString()); }
    // "HH:mm - HH:mm" in local time.
    QString times() const;
    QString channelName() const { return m_channel.name; }

    Q_INVOKABLE bool isRunning() const;
    Q_INVOKABLE bool isCatchupAvailable() const;
    // Starts catch-up playback when it is available.
    Q_INVOKABLE void watch();

    const Channel& channel() const { return m_channel; }
    const EpgProgram& programme() const { return m_programme; }

private:
    Channel m_channel;
    EpgProgram m_programme;
    Clock m_now;
    OpenCatchUp m_openCatchUp;
};

} // namespace vireo
