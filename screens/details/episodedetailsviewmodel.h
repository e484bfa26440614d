#pragma once

#include "core/records/changes.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace vireo {

class AppLocalizations;

// The sheet of one episode: its picture, name, code and length, its description and the ways to
// play it (watch, or resume and restart once it was played). It shows the episode as it was
// given and does not follow later changes.
class EpisodeDetailsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by VodDetailsViewModel")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString name READ name CONSTANT FINAL)
    Q_PROPERTY(QString info READ info CONSTANT FINAL)
    Q_PROPERTY(QString picture READ picture CONSTANT FINAL)
    Q_PROPERTY(QString description READ description CONSTANT FINAL)
    Q_PROPERTY(QString watchHeading READ watchHeading CONSTANT FINAL)
    // Each {label, icon}: "Watch"; or "Resume watching" and "Resume from beginning".
    Q_PROPERTY(QVariantList actions READ actions CONSTANT FINAL)

public:
    struct Texts {
        QString watch, resumeWatching, resumeFromBeginning, noDescription;
        std::function<QString(qint64 season, qint64 episode)> seasonEpisode, seasonEpisodeShort;
        std::function<QString(qint64 minutes)> durationMinutes;
        // The texts of a language table, which must outlive the sheet.
        static Texts of(const AppLocalizations& texts);
    };
    struct Services {
        // The player page for the series with this episode.
        std::function<void(const VodItem&, std::optional<Episode>)> openPlayer;
        // The movie database's image host: its pictures are asked for at full size.
        QString imageHost;
        Texts texts;
    };

    EpisodeDetailsViewModel(Services services, Episode episode, Series series, QObject* parent = nullptr);

    QString title() const;
    QString name() const;
    QString info() const;
    QString picture() const;
    QString description() const;
    QString watchHeading() const { return m_services.texts.watch; }
    QVariantList actions() const;

    // The action at an index of actions: play as it is (resuming), or from the beginning.
    Q_INVOKABLE void run(int action);

private:
    Services m_services;
    Episode m_episode;
    Series m_series;
};

} // namespace vireo
