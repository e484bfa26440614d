#pragma once

#include "core/records/changes.h"
#include "ui/rowchanges.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace vireo {

class AppLocalizations;

// A way to play an episode as the sheet offers it: its text and the name of its icon.
struct EpisodeAction {
    QString label;
    QString icon;
    bool operator==(const EpisodeAction&) const = default;
};

// The actions of an episode's sheet.
class EpisodeActionListModel : public RecordListModel<EpisodeAction> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by EpisodeDetailsViewModel")
public:
    enum Role { LabelRole = Qt::UserRole + 1, IconNameRole };
    EpisodeActionListModel(const QList<EpisodeAction>& actions, QObject* parent = nullptr);
};

// The sheet of one episode: its picture, name, code and length, its description and the ways to
// play it (watch, or resume and restart once it was played). It shows the episode as it was
// given and does not follow later changes.
class EpisodeDetailsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString name READ name CONSTANT FINAL)
    Q_PROPERTY(QString info READ info CONSTANT FINAL)
    Q_PROPERTY(QString picture READ picture CONSTANT FINAL)
    Q_PROPERTY(QString description READ description CONSTANT FINAL)
    Q_PROPERTY(QString watchHeading READ watchHeading CONSTANT FINAL)
    // "Watch"; or "Resume watching" and "Resume from beginning".
    Q_PROPERTY(vireo::EpisodeActionListModel* actions READ actions CONSTANT FINAL)

public:
    struct Texts {
        QString watch, resumeWatching, resumeFromBeginning, noDescription;
        std::function<QString(qint64 season, qint64 episode)> seasonEpisode, seasonEpisodeShort;
        std::function<QString(qint64 minutes)> durationMinutes;
        // The texts of a language table, which must outlive the sheet.
        static Texts of(const AppLocalizations& texts);
    };
    struct Deps {
        // The player page for the series with this episode.
        std::function<void(const VodItem&, std::optional<Episode>)> openPlayer;
        // The movie database's image host: its pictures are asked for at full size.
        QString imageHost;
        Texts texts;
    };

    EpisodeDetailsViewModel(Deps deps, Episode episode, Series series, QObject* parent = nullptr);

    QString title() const;
    QString name() const;
    QString info() const;
    QString picture() const;
    QString description() const;
    QString watchHeading() const { return m_deps.texts.watch; }
    EpisodeActionListModel* actions() { return &m_actions; }

    // The action at an index of actions: play as it is (resuming), or from the beginning.
    Q_INVOKABLE void run(int action);

private:
    Deps m_deps;
    Episode m_episode;
    Series m_series;
    EpisodeActionListModel m_actions;
};

} // namespace vireo
