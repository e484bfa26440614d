/*
 * Turns the lists held by the home state into the ordered rows of the home, movies and series
 * pages, and makes the small texts shown on their cards. The movies and series pages share one
 * template, while the home page merges both kinds by a date key. Lists already in memory are
 * wrapped as paged results, whereas channel and category rows get theirs from a service and turn a
 * failure into an empty result. The order in which rows are appended is their order on the page.
 */
#include "screens/home/homerows.h"

#include "screens/home/homestateimpl.h"
#include "ui/l10n/applocalizations.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace vireo {

namespace {

template <typename T>
QList<VodRef> refs(const QList<T>& items) {
    QList<VodRef> out;
    out.reserve(items.size());
    for (const T& item : items) out.append(VodRef(item));
    return out;
}

template <typename T>
PagedResultPtr<VodRef> listOf(const QList<T>& items) {
    return std::make_shared<ListPagedResult<VodRef>>(refs(items));
}

// An item that is no favourite counts as date 0, so the sort has a key for each item.
qint64 favouriteDate(const VodRef& item) {
    const auto& favourite = vodOf(item).favoriteData;
    return favourite ? favourite->date : 0;
}
qint64 playbackDate(const VodRef& item) {
    const auto playback = latestPlayback(item);
    return playback ? playback->date : 0;
}
qint64 modificationDate(const VodRef& item) { return vodOf(item).lastModificationDate; }

// The two element types are independent, so movies and series can be passed in either order. The
// key is a plain function pointer and cannot capture state.
template <typename A, typename B>
PagedResultPtr<VodRef> sorted(const QList<A>& first, const QList<B>& second, qint64 (*key)(const VodRef&)) {
    return std::make_shared<SortedPagedResult<VodRef>>(QList<QList<VodRef>>{refs(first), refs(second)}, key);
}

template <typename T>
QList<HomeRow> buildVodPageRows(const VodLists<T>& lists, const QList<Category>& categories, CategoryType type,
                                const QString& trendingTitle, const HomeRowTexts& texts,
                                const CategoryRowCache& categoryRow) {
    QList<HomeRow> rows;
    // Trending titles take the featured place and recent ones only stand in for them. With 5
    // trending and 3 recent titles the page features the 5, shows them again in the trending row
    // below, and has no row for the 3.
    if (!lists.trending.isEmpty())
        rows << std::make_shared<FeaturedRow>(FeaturedRow{listOf(lists.trending), trendingTitle});
    else if (!lists.recent.isEmpty())
        rows << std::make_shared<FeaturedRow>(FeaturedRow{listOf(lists.recent), texts.recentlyAdded});
    if (!lists.favourites.isEmpty())
        rows << std::make_shared<VodRow>(VodRow{texts.myList, listOf(lists.favourites), SimpleVodViewType::regularVod});
    if (!lists.history.isEmpty())
        rows << std::make_shared<VodRow>(VodRow{texts.recentlyWatched, listOf(lists.history), SimpleVodViewType::pendingVod});
    if (!lists.trending.isEmpty()) rows << std::make_shared<TrendingRow>(TrendingRow{trendingTitle, listOf(lists.trending)});
    QList<Category> ofType;
    for (const Category& category : categories)
        if (category.type == type) ofType << category;
    // Added whenever there are categories at all, also when none is of this kind.
    if (!categories.isEmpty()) rows << std::make_shared<CategoriesRow>(CategoriesRow{ofType});
    // One row per category of this type, in the order given. If the categories are all live ones,
    // the row above holds an empty list and this loop adds nothing.
    for (const Category& category : ofType) rows << categoryRow(category);
    return rows;
}
} // namespace

bool isSeries(const VodRef& item) { return std::holds_alternative<Series>(item); }

// A movie has its own playback; a series takes the one with the latest date among its episodes, or
// none when it has no episodes.
std::optional<Playback> latestPlayback(const VodRef& item) {
    if (const auto* movie = std::get_if<Movie>(&item)) return movie->playback;
    const auto& episodes = std::get<Series>(item).episodes;
    if (episodes.isEmpty()) return std::nullopt;
    // An episode never played compares as date 0, so dates 100, none and 300 select the third.
    // When no episode was played all compare equal, max_element returns the first, and its missing
    // playback becomes the answer.
    const auto latest = std::max_element(episodes.begin(), episodes.end(), [](const Episode& a, const Episode& b) {
        return (a.playback ? a.playback->date : 0) < (b.playback ? b.playback->date : 0);
    });
    return latest->playback;
}

// The plain strings are taken from the language table now, while the two functions look the table
// up again at each call and so keep no reference to it.
HomeRowTexts HomeRowTexts::current() {
    const AppLocalizations& l = AppLocalizations::of();
    HomeRowTexts texts;
    texts.recentlyAdded = l.recentlyAdded();
    texts.recentlyWatched = l.recentlyWatched();
    texts.myList = l.myList();
    texts.trendingMovies = l.trendingMovies();
    texts.trendingTvShows = l.trendingTvShows();
    texts.resumeWatching = l.resumeWatching();
    texts.minutesRemaining = [](qint64 minutes) { return AppLocalizations::of().minutesRemaining(int(minutes)); };
    texts.resumeSeasonEpisode = [](qint64 season, qint64 episode) {
        // The localised text takes the episode before the season, the reverse of this function's
        // own parameters: season 2, episode 5 is passed as (5, 2).
        return AppLocalizations::of().resumeSeasonEpisode(int(episode), int(season));
    };
    return texts;
}

QString resumeSubtitle(const VodRef& item, const HomeRowTexts& texts) {
    if (const auto* movie = std::get_if<Movie>(&item)) {
        // The inner call computes the number from the playback and the outer one puts it into
        // words.
        if (movie->playback) return texts.minutesRemaining(minutesRemaining(*movie->playback));
        return texts.resumeWatching;
    }
    const auto episode = resumeEpisode(std::get<Series>(item));
    // A negative season or episode number cannot be shown, so such an episode gets the general
    // resume text, as does a series without one to resume.
    if (episode && episode->season >= 0 && episode->num >= 0) return texts.resumeSeasonEpisode(episode->season, episode->num);
    return texts.resumeWatching;
}

QString filterDisplayName(const ChannelFilter& filter, const HomeRowTexts& texts) {
    if (const auto* category = std::get_if<Category>(&filter)) return category->name;
    if (const auto* group = std::get_if<ChannelGroup>(&filter)) return group->name;
    // Without a default case, a compiler that warns about switches points out a Kind added later;
    // the empty return below covers values outside the enumeration.
    switch (std::get<SpecialChannelList>(filter).kind) {
    case Kind::recentlyAdded: return texts.recentlyAdded;
    case Kind::recentlyWatched: return texts.recentlyWatched;
    case Kind::favorites: return texts.myList;
    }
    return {};
}

ProgrammeTimes ProgrammeTimes::of(const std::optional<EpgProgram>& program, qint64 nowMs) {
    if (!program) return {};
    ProgrammeTimes times;
    const QString format = QStringLiteral("HH:mm");
    times.start = QDateTime::fromMSecsSinceEpoch(program->start).toLocalTime().toString(format);
    times.end = QDateTime::fromMSecsSinceEpoch(program->end).toLocalTime().toString(format);
    // The share of the programme already past, from times in milliseconds. For one of 60 minutes,
    // 15 minutes in, 45 remain: 1 - 45/60 = 0.25.
    const double elapsed = 1.0 - double(program->end - nowMs) / double(program->end - program->start);
    // A programme whose start equals its end divides by zero, which gives an infinity or NaN; this
    // is tested first because clamp would turn an infinity into 0 or 1 and cannot order a NaN.
    // Otherwise a time before the start gives 0 and one after the end gives 1.
    times.elapsed = std::isfinite(elapsed) ? std::clamp(elapsed, 0.0, 1.0) : 0.0;
    return times;
}

QString ratingText(double rating) {
    // The shortest digits that read back as the same number: 7.25 stays "7.25", while 7.0 comes
    // out as "7" and gets its ".0" below. A number written with an exponent is left as it is.
    QString text = QString::number(rating, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

std::shared_ptr<ChannelsRow> ChannelsRow::of(ChannelService& service, const ChannelFilter& filter) {
    auto row = std::make_shared<ChannelsRow>();
    row->filter = filter;
    // The request starts as soon as the row is made, unlike that of a category row. The return
    // type is spelled out because the two branches create different classes.
    row->request = service.channels(filter).then([](const Result<QList<Channel>>& result) -> PagedResultPtr<Channel> {
        if (result.isFailure()) return std::make_shared<EmptyPagedResult<Channel>>();
        return std::make_shared<ListPagedResult<Channel>>(result.value());
    });
    return row;
}

std::shared_ptr<VodCategoryRow> VodCategoryRow::of(const Category& category, MovieService* movies,
                                                   SeriesService* series) {
    // Live categories hold channels, not movies or series, so they are refused before a loader is
    // chosen.
    if (category.type == CategoryType::live) throw AppError(QStringLiteral("Illegal argument [CategoryType.live]"));
    Loader loader;
    if (category.type == CategoryType::movies) {
        // Nothing is read until items() runs the loader. It copies the id but holds the service as
        // a plain pointer, so the service must still be alive then; a null one gives a finished,
        // empty result.
        loader = [movies, id = category.id]() -> QFuture<PagedResultPtr<VodRef>> {
            if (!movies) return QtFuture::makeReadyFuture(PagedResultPtr<VodRef>(std::make_shared<EmptyPagedResult<VodRef>>()));
            return movies->byCategory(id).then([](const Result<PagedResultPtr<Movie>>& r) -> PagedResultPtr<VodRef> {
                if (r.isFailure()) return std::make_shared<EmptyPagedResult<VodRef>>();
                return std::make_shared<MappedPagedResult<Movie, VodRef>>(r.value(), [](Movie m) { return VodRef(std::move(m)); });
            });
        };
    } else {
        loader = [series, id = category.id]() -> QFuture<PagedResultPtr<VodRef>> {
            if (!series) return QtFuture::makeReadyFuture(PagedResultPtr<VodRef>(std::make_shared<EmptyPagedResult<VodRef>>()));
            return series->byCategory(id).then([](const Result<PagedResultPtr<Series>>& r) -> PagedResultPtr<VodRef> {
                if (r.isFailure()) return std::make_shared<EmptyPagedResult<VodRef>>();
                return std::make_shared<MappedPagedResult<Series, VodRef>>(r.value(), [](Series s) { return VodRef(std::move(s)); });
            });
        };
    }
    return std::make_shared<VodCategoryRow>(category, std::move(loader));
}

QFuture<PagedResultPtr<VodRef>> VodCategoryRow::items() {
    // The future is kept, so later calls share one request and this method does not load again,
    // even if the first load failed and ended empty.
    if (!m_request) m_request = m_loader();
    return *m_request;
}

QList<HomeRow> buildMoviesPageRows(const HomeStateImpl& state, const HomeRowTexts& texts,
                                   const CategoryRowCache& categoryRow) {
    return buildVodPageRows(state.movies(), state.categories(), CategoryType::movies, texts.trendingMovies, texts,
                            categoryRow);
}

QList<HomeRow> buildSeriesPageRows(const HomeStateImpl& state, const HomeRowTexts& texts,
                                   const CategoryRowCache& categoryRow) {
    return buildVodPageRows(state.series(), state.categories(), CategoryType::series, texts.trendingTvShows, texts,
                            categoryRow);
}

// Recent titles appear twice, featured at the top and as an ordinary row further down, each with
// its own paged result. Unlike the other two pages, this one has no category rows and ends with
// the channel rows that the state already holds.
QList<HomeRow> buildHomePageRows(const HomeStateImpl& state, const HomeRowTexts& texts) {
    const auto& movies = state.movies();
    const auto& series = state.series();
    QList<HomeRow> rows;
    const bool anyRecent = !movies.recent.isEmpty() || !series.recent.isEmpty();
    if (anyRecent)
        rows << std::make_shared<FeaturedRow>(FeaturedRow{sorted(movies.recent, series.recent, modificationDate), texts.recentlyAdded});
    if (!movies.history.isEmpty() || !series.history.isEmpty())
        rows << std::make_shared<VodRow>(VodRow{texts.recentlyWatched, sorted(movies.history, series.history, playbackDate),
                                                SimpleVodViewType::pendingVod});
    if (!movies.favourites.isEmpty() || !series.favourites.isEmpty())
        rows << std::make_shared<VodRow>(VodRow{texts.myList, sorted(series.favourites, movies.favourites, favouriteDate),
                                                SimpleVodViewType::regularVod});
    if (anyRecent)
        rows << std::make_shared<VodRow>(VodRow{texts.recentlyAdded, sorted(movies.recent, series.recent, modificationDate),
                                                SimpleVodViewType::regularVod});
    if (!movies.trending.isEmpty())
        rows << std::make_shared<TrendingRow>(TrendingRow{texts.trendingMovies, listOf(movies.trending)});
    if (!series.trending.isEmpty())
        rows << std::make_shared<TrendingRow>(TrendingRow{texts.trendingTvShows, listOf(series.trending)});
    for (const auto& row : state.channelRows()) rows << row;
    return rows;
}

} // namespace vireo
