#pragma once

#include "core/channels/channelservice.h"
#include "core/reactive/clock.h"
#include "core/records/channelfilter.h"
#include "core/vod/vodservice.h"
#include "screens/home/homerows.h"
#include "screens/home/homerowsmodel.h"
#include "ui/registrysingleton.h"

#include <QAbstractListModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

namespace vireo {

class HomeState;

// One row of search results: the movies, the series or the channels found.
struct SearchRow {
    enum class Kind { movies, series, channels };
    Kind kind = Kind::movies;
    QString title;
    QList<VodItem> vods;
    QList<Channel> channels;
    // The channels' list: a group with the empty id that only carries the row's title.
    ChannelFilter filter = ChannelGroup{};
};

// The rows of the current results for the view, changed in place after each search: a kind
// found again keeps its row and tiles. Each row is drawn as a home row: its kind ("vod" or
// "channels"), its title and the model of its tiles.
class SearchRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the rows of the search view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role { KindRole = Qt::UserRole + 1, TitleRole, ItemsRole, CategoryKeyRole };
    // The tiles act on the home state (a channel plays in the live-TV section).
    SearchRowsModel(std::shared_ptr<HomeState> home, HomeRowTexts texts, TileDeps tiles,
                    QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }
    void setRows(QList<SearchRow> rows);
    const QList<SearchRow>& rows() const { return m_rows; }

signals:
    void countChanged();

private:
    RowItemsModel* makeItems();

    std::shared_ptr<HomeState> m_home;
    HomeRowTexts m_texts;
    TileDeps m_tiles;
    QList<SearchRow> m_rows;
    QList<RowItemsModel*> m_items;
};

// The search of the home frame, one for the whole application: the query and the distinct-titles
// mode stay while the section is left. A change of either is searched once nothing changed for
// the debounce time; one search runs at a time, and an answer for a query or mode that is no
// longer the latest is dropped.
class SearchViewModel : public QObject, public RegistrySingleton<SearchViewModel> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged FINAL)
    Q_PROPERTY(bool distinctTitles READ distinctTitles NOTIFY distinctTitlesChanged FINAL)
    Q_PROPERTY(vireo::SearchRowsModel* rows READ rows CONSTANT FINAL)

public:
    struct Texts {
        QString movies, tvShows, liveTvChannels;
        static Texts current();
    };
    struct Deps {
        std::shared_ptr<MovieService> movies;
        std::shared_ptr<SeriesService> series;
        std::shared_ptr<ChannelService> channels;
        // The home state the result tiles act on; none leaves channel tiles without action.
        std::shared_ptr<HomeState> home;
        Texts texts;
        HomeRowTexts rowTexts;
        std::chrono::milliseconds debounce{1000};
        Clock* clock = &Clock::system();
        // What a movie or series tile of the results leads to.
        TileDeps tiles;
    };

    explicit SearchViewModel(Deps deps, QObject* parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    bool distinctTitles() const { return m_distinct; }
    Q_INVOKABLE void toggleMode();
    SearchRowsModel* rows() { return &m_rows; }
    // At most 20 of each kind below 4 characters (UTF-16 code units), else 50.
    static qint64 limitFor(const QString& query) { return query.size() < 4 ? 20 : 50; }

signals:
    void queryChanged();
    void distinctTitlesChanged();
    // A search finished and its rows were taken (also when they are the same as before).
    void resultsChanged();

private:
    struct Request {
        QString query;
        bool distinct = false;
        quint64 generation = 0;
    };
    void changed();
    void startNext();
    void finish(const Request& request, QList<SearchRow> rows);

    Deps m_deps;
    QString m_query;
    bool m_distinct = false;
    TimerHandle m_debounce;
    quint64 m_generation = 0;
    bool m_running = false;
    std::optional<Request> m_waiting;
    SearchRowsModel m_rows;
};

} // namespace vireo
