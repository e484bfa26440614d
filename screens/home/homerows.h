#pragma once

#include "core/channels/channelservice.h"
#include "core/records/changes.h"
#include "core/records/paged.h"
#include "core/vod/vodservice.h"
#include "screens/details/voddetails.h"

#include <QFuture>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace vireo {

class HomeStateImpl;

// A movie or a series as the home rows show it.
using VodRef = VodItem;
bool isSeries(const VodRef& item);

// The playback that stands for the item: a movie's own; for a series the playback of its most
// recently played episode (none when no episode was played).
std::optional<Playback> latestPlayback(const VodRef& item);

// The texts the home rows show; filled from the localisation.
struct HomeRowTexts {
    QString recentlyAdded, recentlyWatched, myList, trendingMovies, trendingTvShows;
    QString resumeWatching;
    std::function<QString(qint64 minutes)> minutesRemaining;
    std::function<QString(qint64 season, qint64 episode)> resumeSeasonEpisode;
    static HomeRowTexts current();
};

// The subtitle of a resume tile: minutes remaining of a played movie, "Resume: S…E…" of a series
// with a resume episode, else "Resume watching".
QString resumeSubtitle(const VodRef& item, const HomeRowTexts& texts);

// A channel row's title: the group's or category's name, or the special list's label.
QString filterDisplayName(const ChannelFilter& filter, const HomeRowTexts& texts);

// Start and end of a programme ("HH:mm", local time) and the elapsed fraction at now.
struct ProgrammeTimes {
    QString start = QStringLiteral("00:00");
    QString end = QStringLiteral("00:00");
    double elapsed = 0;
    static ProgrammeTimes of(const std::optional<EpgProgram>& program, qint64 nowMs);
};

// "7.5", "8.0", "6.25": the shortest decimal form with at least one digit after the point.
QString ratingText(double rating);

enum class SimpleVodViewType { regularVod, pendingVod };

struct CategoriesRow {
    QList<Category> categories;
};

// The channels of one live list, requested once when the row is made.
struct ChannelsRow {
    ChannelFilter filter;
    QFuture<PagedResultPtr<Channel>> request;
    static std::shared_ptr<ChannelsRow> of(ChannelService& service, const ChannelFilter& filter);
};

// The items of one movie or series category, requested at the first use of the row.
class VodCategoryRow {
public:
    using Loader = std::function<QFuture<PagedResultPtr<VodRef>>()>;
    // Throws AppError "Illegal argument [CategoryType.live]" for a live category.
    static std::shared_ptr<VodCategoryRow> of(const Category& category, MovieService* movies, SeriesService* series);
    VodCategoryRow(Category category, Loader loader) : m_category(std::move(category)), m_loader(std::move(loader)) {}
    const Category& category() const { return m_category; }
    // Starts the request at the first call; later calls answer the same request.
    QFuture<PagedResultPtr<VodRef>> items();
    bool started() const { return m_request.has_value(); }

private:
    Category m_category;
    Loader m_loader;
    std::optional<QFuture<PagedResultPtr<VodRef>>> m_request;
};

struct TrendingRow {
    QString title;
    PagedResultPtr<VodRef> items;
};

struct VodRow {
    QString title;
    PagedResultPtr<VodRef> items;
    SimpleVodViewType type = SimpleVodViewType::regularVod;
};

struct FeaturedRow {
    PagedResultPtr<VodRef> items;
    QString title;
};

using HomeRow = std::variant<std::shared_ptr<CategoriesRow>, std::shared_ptr<ChannelsRow>,
                             std::shared_ptr<VodCategoryRow>, std::shared_ptr<TrendingRow>, std::shared_ptr<VodRow>,
                             std::shared_ptr<FeaturedRow>>;

// Makes the category row of a category; the builders keep the rows they made before when their
// category is unchanged, so a redraw does not load a category again.
using CategoryRowCache = std::function<std::shared_ptr<VodCategoryRow>(const Category&)>;

QList<HomeRow> buildHomePageRows(const HomeStateImpl& state, const HomeRowTexts& texts);
QList<HomeRow> buildMoviesPageRows(const HomeStateImpl& state, const HomeRowTexts& texts,
                                   const CategoryRowCache& categoryRow);
QList<HomeRow> buildSeriesPageRows(const HomeStateImpl& state, const HomeRowTexts& texts,
                                   const CategoryRowCache& categoryRow);

// A paged result over another, each element converted when read.
template <typename From, typename To>
class MappedPagedResult final : public PagedResult<To> {
public:
    MappedPagedResult(PagedResultPtr<From> source, std::function<To(From)> map)
        : m_source(std::move(source)), m_map(std::move(map)) {}
    qsizetype length() const override { return m_source->length(); }
    To at(qsizetype index) const override { return m_map(m_source->at(index)); }

private:
    PagedResultPtr<From> m_source;
    std::function<To(From)> m_map;
};

} // namespace vireo
