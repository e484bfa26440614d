#pragma once

#include "core/records/changes.h"
#include "core/records/content.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace vireo {

// What a player page plays, as its controls overlay shows it: a title, an optional second line
// and the slider's seeking state. Made by the page.
class PlayerMedia : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its player page")
    // What plays, in the interface language.
    Q_PROPERTY(QString title READ title NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString secondLine READ secondLineText NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool hasEpisode READ hasEpisode NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool isSeeking READ isSeeking NOTIFY isSeekingChanged FINAL)
    Q_PROPERTY(double dragValue READ dragValue NOTIFY dragValueChanged FINAL)

public:
    using QObject::QObject;

    virtual QString title() const = 0;
    // None when the kind has no second line.
    virtual std::optional<QString> secondLine() const = 0;
    // Only a movie or series page with an episode offers the next episode.
    virtual bool hasEpisode() const { return false; }
    // The second line, empty when it is none or blank.
    QString secondLineText() const;

    bool isSeeking() const { return m_isSeeking; }
    double dragValue() const { return m_dragValue; }
    // The slider's drag: start (when not seeking), change (when the value differs), end (when
    // seeking); each notifies only when it changed something. end answers whether it did.
    void startSeeking();
    void setDragValue(double value);
    bool endSeeking();

signals:
    // Another episode, or another interface language.
    void contentChanged();
    void isSeekingChanged();
    void dragValueChanged();

private:
    bool m_isSeeking = false;
    double m_dragValue = 0.0;
};

// The live channel: its name, and the title of its current programme.
class LiveChannelMedia : public vireo::PlayerMedia {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its player page")
public:
    explicit LiveChannelMedia(Channel channel, QObject* parent = nullptr);
    QString title() const override { return m_channel.name; }
    std::optional<QString> secondLine() const override;
    const Channel& channel() const { return m_channel; }

private:
    Channel m_channel;
};

// A past programme of a channel: "channel -  programme".
class CatchUpMedia : public vireo::PlayerMedia {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its player page")
public:
    CatchUpMedia(Channel channel, EpgProgram program, QObject* parent = nullptr);
    QString title() const override;
    std::optional<QString> secondLine() const override { return std::nullopt; }
    const Channel& channel() const { return m_channel; }
    const EpgProgram& program() const { return m_program; }

private:
    Channel m_channel;
    EpgProgram m_program;
};

// A movie, or a series with the episode playing now (its season and number as second line).
class VodMedia : public vireo::PlayerMedia {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its player page")
public:
    VodMedia(VodItem content, std::optional<Episode> episode, QObject* parent = nullptr);
    QString title() const override;
    std::optional<QString> secondLine() const override;
    bool hasEpisode() const override { return m_episode.has_value(); }

    const VodItem& content() const { return m_content; }
    const std::optional<Episode>& episode() const { return m_episode; }
    // The next episode starts: the second line follows it.
    void setEpisode(Episode episode);

private:
    VodItem m_content;
    std::optional<Episode> m_episode;
};

} // namespace vireo
