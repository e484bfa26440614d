#pragma once

#include "core/categories/categoryservice.h"
#include "core/home/homestate.h"
#include "core/reactive/subscription.h"
#include "core/records/tmdb.h"
#include "core/vod/vodservice.h"
#include "screens/details/episodelistmodel.h"
#include "screens/details/relatedmodels.h"

#include <QFuture>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace vireo {

class AppLocalizations;

// The page of one movie or series. It shows the given item at once (without its pictures), then
// the stored one, then the one refreshed from the provider and the movie database, the cast and
// the recommended and similar titles stored here, and the same title elsewhere in the store.
// Playback and favourite changes reread the stored item. Answers arriving after the page closed
// change nothing; an answer overtaken by a later read or change of the item is dropped (a
// provider answer so overtaken is replaced by a fresh read of the stored item).
class VodDetailsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    // What the item itself shows; all of it follows each read of the item.
    Q_PROPERTY(QString title READ title NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool isSeries READ isSeries CONSTANT FINAL)
    Q_PROPERTY(QString backdrop READ backdrop NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString logo READ logo NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString description READ description NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString originalName READ originalName NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString myListLabel READ myListLabel NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool inMyList READ inMyList NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool hasTrailer READ hasTrailer NOTIFY itemChanged FINAL)
    Q_PROPERTY(int startEpisode READ startEpisode NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString categoryLabel READ categoryLabel NOTIFY categoryLabelChanged FINAL)
    Q_PROPERTY(int otherSourcesCount READ otherSourcesCount NOTIFY otherSourcesCountChanged FINAL)
    Q_PROPERTY(vireo::CastListModel* cast READ cast CONSTANT FINAL)
    Q_PROPERTY(vireo::VodTileListModel* recommendations READ recommendations CONSTANT FINAL)
    Q_PROPERTY(vireo::VodTileListModel* similar READ similar CONSTANT FINAL)
    Q_PROPERTY(vireo::EpisodeListModel* episodes READ episodes CONSTANT FINAL)
    Q_PROPERTY(vireo::SeasonListModel* seasons READ seasons CONSTANT FINAL)

public:
    struct Texts {
        QString watch, addToMyList, removeFromMyList, noDescription, originalName, category;
        std::function<QString(qint64 minutes)> minutesRemaining;
        std::function<QString(qint64 season, qint64 episode)> resumeSeasonEpisode, seasonEpisode;
        std::function<QString(qint64 season)> seasonLabel;
        // The texts of a language table, which must outlive the page.
        static Texts of(const AppLocalizations& texts);
    };
    struct Deps {
        std::shared_ptr<MovieService> movies;
        std::shared_ptr<SeriesService> series;
        std::shared_ptr<CategoryService> categories;
        HomeState* home = nullptr;
        // The player page for a movie, or for a series with its episode.
        std::function<void(const VodItem&, std::optional<Episode>)> openPlayer;
        // The page of another item (a related title or another source).
        std::function<void(const VodItem&)> openDetails;
        // The video site's page of a trailer key, in the system browser; none (no trailer
        // action) when the build names no video site.
        std::function<void(const QString& key)> openTrailer;
        // The sheet of an episode of the series, on a card.
        std::function<void(const Series&, const Episode&)> openEpisode;
        // The list of the same title elsewhere, on a card: completes with the index of the entry
        // chosen, none when the card was dismissed.
        std::function<QFuture<std::optional<int>>(const QList<VodItem>&)> chooseOtherSource;
        Texts texts;
    };

    VodDetailsViewModel(Deps deps, const VodItem& item, QObject* parent = nullptr);
    ~VodDetailsViewModel() override;

    const VodItem& item() const { return m_item; }
    const QList<VodItem>& otherSources() const { return m_otherSources; }
    const QList<TmdbCastMember>& castMembers() const { return m_cast.rows(); }
    const QList<VodItem>& recommendationItems() const { return m_recommendations.rows(); }
    const QList<VodItem>& similarItems() const { return m_similar.rows(); }
    // The load has run to its end (the other sources included).
    bool loaded() const { return m_loaded; }

    QString title() const;
    bool isSeries() const { return std::holds_alternative<Series>(m_item); }
    QString backdrop() const;
    QString logo() const;
    QString description() const;
    QString originalName() const;
    QString categoryLabel() const { return m_categoryLabel; }
    QString playLabel() const;
    bool canPlay() const;
    QString myListLabel() const;
    bool inMyList() const;
    bool hasTrailer() const;
    int otherSourcesCount() const { return int(m_otherSources.size()); }
    CastListModel* cast() { return &m_cast; }
    VodTileListModel* recommendations() { return &m_recommendations; }
    VodTileListModel* similar() { return &m_similar; }
    EpisodeListModel* episodes() { return &m_episodes; }
    SeasonListModel* seasons() { return &m_seasons; }
    int startEpisode() const;

    // The page has closed: follows no more changes and is deleted.
    Q_INVOKABLE void dispose();

    // The first button: watch from the start, or resume where the playback stopped.
    Q_INVOKABLE void play();
    // Adds to my list or removes from it; the page shows the stored answer.
    Q_INVOKABLE void toggleMyList();
    Q_INVOKABLE void openTrailer();
    // An episode as it is (resuming when it was played), or from its start.
    Q_INVOKABLE void playEpisode(int index);
    Q_INVOKABLE void restartEpisode(int index);
    // The index of the first episode of a season (the last index when none is).
    Q_INVOKABLE int firstEpisodeOfSeason(int season) const;
    // The index in seasons of the season of an episode; -1 when there is no such episode.
    Q_INVOKABLE int seasonIndexOf(int episode) const;
    // The sheet of an episode; the list of other sources, whose chosen entry's page opens.
    Q_INVOKABLE void showEpisode(int index);
    Q_INVOKABLE void showOtherSources();
    // kind: "recommendations" or "similar".
    Q_INVOKABLE void openItem(const QString& kind, int index);

signals:
    void itemChanged();
    void categoryLabelChanged();
    void otherSourcesCountChanged();
    void loadedChanged();

private:
    // The steps of the load, in order: the stored item, the provider's, the related titles, the
    // other sources. A read of the item that another read or change has overtaken
    // (m_readGeneration moved on) shows nothing.
    template <typename T> void load(VodService<T>& service);
    template <typename T> void takeStored(VodService<T>& service, quint64 generation, const Result<T>& local);
    template <typename T>
    void takeFresh(VodService<T>& service, quint64 generation, const std::optional<T>& stored, const Result<T>& fresh);
    template <typename T> void takeRelated(VodService<T>& service, const Result<TmdbRelated>& answer);
    template <typename T>
    void takeRecommended(VodService<T>& service, const QList<TmdbItem>& similar, const Result<QList<T>>& recommended);
    template <typename T> void takeSimilar(const Result<QList<T>>& similar);
    template <typename T> void findOtherSources(VodService<T>& service);
    // Reads the stored item again (after a playback, a change of my list or an overtaken answer).
    template <typename T> void reload(VodService<T>& service);
    void withService(const std::function<void(MovieService&)>& movie, const std::function<void(SeriesService&)>& series);
    void readCategory();
    void setItem(VodItem item);
    void finishLoad();

    Deps m_deps;
    VodItem m_item;
    QList<VodItem> m_otherSources;
    CastListModel m_cast;
    VodTileListModel m_recommendations, m_similar;
    EpisodeListModel m_episodes;
    SeasonListModel m_seasons;
    QString m_categoryLabel;
    std::optional<ContentId> m_categoryRead;
    quint64 m_readGeneration = 0;
    bool m_loaded = false;
    SubscriptionList m_subscriptions;
};

} // namespace vireo
