/*
 * Runs the details page of a movie or series: m_item holds the item shown, and a chain of
 * asynchronous reads refreshes it. load reads the stored record, takeStored asks the provider,
 * takeFresh asks for related titles, takeRelated and takeRecommended match them through the
 * service, and finishLoad looks for other sources and ends the loading state. load, reload and
 * toggleMyList share m_readGeneration: each takes a new number, and an answer replaces the item
 * only while its number is current. Playing and navigation go out through the callbacks in m_deps.
 */
#include "screens/details/voddetailsviewmodel.h"

#include "core/log.h"
#include "core/records/displayname.h"
#include "screens/details/voddetails.h"
#include "ui/l10n/applocalizations.h"

#include <QDateTime>

namespace vireo {

namespace {

template <typename T>
QList<VodItem> asItems(const QList<T>& list) {
    QList<VodItem> out;
    for (const T& item : list) out.append(VodItem(item));
    return out;
}

// The stored item as the page shows it before the provider answered: its pictures only once the
// movie database's details are there.
template <typename T>
T shownBeforeDetails(const T& stored) {
    return stored.hasDetails ? stored : withoutVisual(stored);
}

Source providerSource(const ContentId& id) { return id.externalId.isString() ? Source::oneStream : Source::xtream; }

} // namespace

VodDetailsViewModel::Texts VodDetailsViewModel::Texts::of(const AppLocalizations& l) {
    Texts t;
    t.watch = l.watch();
    t.addToMyList = l.addToMyList();
    t.removeFromMyList = l.removeFromMyList();
    t.noDescription = l.noDescription();
    t.originalName = l.originalName();
    t.category = l.category();
    // These functions keep a reference to l, so the localizations must outlive the Texts and its
    // copies.
    t.minutesRemaining = [&l](qint64 m) { return l.minutesRemaining(m); };
    t.resumeSeasonEpisode = [&l](qint64 s, qint64 e) { return l.resumeSeasonEpisode(e, s); };
    t.seasonEpisode = [&l](qint64 s, qint64 e) { return l.seasonEpisode(s, e); };
    t.seasonLabel = [&l](qint64 s) { return l.seasonLabel(s); };
    return t;
}

// m_episodes is built from m_deps, not from the moved-from deps, so m_deps has to be declared
// before it in the class.
VodDetailsViewModel::VodDetailsViewModel(Deps deps, const VodItem& item, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_cast(this), m_recommendations(this), m_similar(this),
      m_episodes(m_deps.texts.seasonEpisode, this), m_seasons(this) {
    setItem(withoutVisual(item));
    withService([this](MovieService& s) { load(s); }, [this](SeriesService& s) { load(s); });
    if (m_deps.home) {
        auto reread = [this](CategoryType) {
            withService([this](MovieService& s) { reload(s); }, [this](SeriesService& s) { reload(s); });
        };
        m_subscriptions += m_deps.home->playbackChanged().subscribe(this, reread);
        m_subscriptions += m_deps.home->favouritesChanged().subscribe(this, reread);
    }
}

VodDetailsViewModel::~VodDetailsViewModel() {
    m_subscriptions.cancelAll();
    appLogger().debug(QStringLiteral("_VodDetailsScreenState.dispose"));
}

void VodDetailsViewModel::dispose() {
    // deleteLater destroys the object only when control is back in the event loop; cancelling now
    // keeps a change in between from starting another read.
    m_subscriptions.cancelAll();
    deleteLater();
}

// Calls one of the two functions, chosen by isSeries(), so that a template such as load gets the
// service of the matching record type. That service must be set, as it is dereferenced here.
void VodDetailsViewModel::withService(const std::function<void(MovieService&)>& movie,
                                      const std::function<void(SeriesService&)>& series) {
    if (isSeries()) series(*m_deps.series);
    else movie(*m_deps.movies);
}

template <typename T>
void VodDetailsViewModel::load(VodService<T>& service) {
    // From here on, answers to earlier reads are out of date. If this load holds 1 and
    // toggleMyList then takes 2, the load's answers no longer replace the item, but its chain
    // still runs to the end.
    const quint64 generation = ++m_readGeneration;
    thenOn(service.details(vodOf(m_item).identifier, Source::local), this,
           [this, &service, generation](const Result<T>& local) { takeStored(service, generation, local); });
}

// A failed local read does not stop the load: stored stays empty and the provider is asked all the
// same. The category is read after setItem, since readCategory looks at m_item.
template <typename T>
void VodDetailsViewModel::takeStored(VodService<T>& service, quint64 generation, const Result<T>& local) {
    std::optional<T> stored;
    if (local.isSuccess()) {
        stored = local.value();
        if (generation == m_readGeneration) setItem(shownBeforeDetails(*stored));
    }
    readCategory();
    const ContentId id = vodOf(m_item).identifier;
    thenOn(service.details(id, providerSource(id)), this, [this, &service, generation, stored](const Result<T>& fresh) {
        takeFresh(service, generation, stored, fresh);
    });
}

template <typename T>
void VodDetailsViewModel::takeFresh(VodService<T>& service, quint64 generation, const std::optional<T>& stored,
                                    const Result<T>& fresh) {
    if (fresh.isFailure()) {
        // This load brings no newer pictures, so the stored item is now shown whole, with its own
        // pictures even when it has no details.
        if (stored && generation == m_readGeneration) setItem(*stored);
        finishLoad();
        return;
    }
    // A change of the item since this load began (my list, a playback) is newer than this
    // answer: read the stored item again, which holds both.
    if (generation == m_readGeneration) setItem(fresh.value());
    else reload(service);
    readCategory();
    thenOn(service.findRelated(fresh.value().identifier), this,
           [this, &service](const Result<TmdbRelated>& answer) { takeRelated(service, answer); });
}

template <typename T>
void VodDetailsViewModel::takeRelated(VodService<T>& service, const Result<TmdbRelated>& answer) {
    if (answer.isFailure()) {
        finishLoad();
        return;
    }
    const TmdbRelated& related = answer.value();
    m_cast.setMembers(related.cast);
    thenOn(service.matchExternal(related.recommendations), this,
           [this, &service, similar = related.similar](const Result<QList<T>>& recommended) {
               takeRecommended(service, similar, recommended);
           });
}

template <typename T>
void VodDetailsViewModel::takeRecommended(VodService<T>& service, const QList<TmdbItem>& similar,
                                          const Result<QList<T>>& recommended) {
    // A failed match empties the row and the chain goes on, so the loading state ends in this case
    // too.
    m_recommendations.setItems(recommended.isSuccess() ? asItems(recommended.value()) : QList<VodItem>());
    thenOn(service.matchExternal(similar), this, [this](const Result<QList<T>>& found) { takeSimilar(found); });
}

template <typename T>
void VodDetailsViewModel::takeSimilar(const Result<QList<T>>& similar) {
    m_similar.setItems(similar.isSuccess() ? asItems(similar.value()) : QList<VodItem>());
    finishLoad();
}

// Every path of a load ends here, after takeSimilar or after a failed answer in takeFresh or
// takeRelated, so the page also comes to count as loaded when the provider fails.
void VodDetailsViewModel::finishLoad() {
    withService([this](MovieService& s) { findOtherSources(s); }, [this](SeriesService& s) { findOtherSources(s); });
}

template <typename T>
void VodDetailsViewModel::findOtherSources(VodService<T>& service) {
    thenOn(service.findSimilar(vodOf(m_item).identifier), this, [this](const Result<QList<T>>& found) {
        m_otherSources = found.isSuccess() ? asItems(found.value()) : QList<VodItem>();
        // Both fields are set before the first signal, so a handler of either signal reads the
        // final state.
        m_loaded = true;
        emit otherSourcesCountChanged();
        emit loadedChanged();
    });
}

// Rereads just the stored record, without provider, category or related titles; a failed read
// leaves the shown item as it is. The new number also outdates a load in progress, which calls
// reload itself once the provider has answered with success.
template <typename T>
void VodDetailsViewModel::reload(VodService<T>& service) {
    const quint64 generation = ++m_readGeneration;
    thenOn(service.details(vodOf(m_item).identifier, Source::local), this, [this, generation](const Result<T>& local) {
        if (generation != m_readGeneration || local.isFailure()) return; // a later read answers
        setItem(shownBeforeDetails(local.value()));
    });
}

void VodDetailsViewModel::readCategory() {
    const Vod& vod = vodOf(m_item);
    if (vod.categories.isEmpty() || !m_deps.categories) return;
    const ContentId category = vod.categories.first();
    // A load calls this for the stored and again for the fresh item; the second call asks only
    // when the category differs. The id is noted before the answer, so a failed lookup is not
    // repeated for the same category.
    if (m_categoryRead == category) return;
    m_categoryRead = category;
    thenOn(m_deps.categories->findById(category), this, [this](const Result<Category>& found) {
        if (found.isFailure()) return;
        m_categoryLabel = m_deps.texts.category + QStringLiteral(": ") + found.value().name;
        emit categoryLabelChanged();
    });
}

QString VodDetailsViewModel::title() const { return displayName(vodOf(m_item).name); }
QString VodDetailsViewModel::backdrop() const { return headerBackdrop(vodOf(m_item)); }
QString VodDetailsViewModel::logo() const { return vodOf(m_item).visual.logo.value_or(QString()); }

QString VodDetailsViewModel::description() const {
    const Description& d = vodOf(m_item).description;
    const QString text = firstNonEmpty({d.longText, d.shortText});
    return text.isEmpty() ? m_deps.texts.noDescription : text;
}

QString VodDetailsViewModel::originalName() const { return m_deps.texts.originalName + vodOf(m_item).name.raw; }

// Follows the same rules as playChoice, so the label names the episode that play() opens. A movie
// of 120 minutes stopped at 45 passes 75 to the minutesRemaining text; a series with nothing
// played gets the watch label.
QString VodDetailsViewModel::playLabel() const {
    if (const auto* movie = std::get_if<Movie>(&m_item))
        return movie->playback ? m_deps.texts.minutesRemaining(minutesRemaining(*movie->playback)) : m_deps.texts.watch;
    const Series& series = std::get<Series>(m_item);
    if (lastPlayedEpisode(series))
        if (const auto episode = resumeEpisode(series)) return m_deps.texts.resumeSeasonEpisode(episode->season, episode->num);
    return m_deps.texts.watch;
}

// False only for a series without episodes, as playChoice has an answer for each movie.
bool VodDetailsViewModel::canPlay() const { return playChoice(m_item).has_value(); }

bool VodDetailsViewModel::inMyList() const {
    const auto& favourite = vodOf(m_item).favoriteData;
    return favourite && favourite->isFavorite;
}

QString VodDetailsViewModel::myListLabel() const {
    return inMyList() ? m_deps.texts.removeFromMyList : m_deps.texts.addToMyList;
}

bool VodDetailsViewModel::hasTrailer() const {
    const auto& key = vodOf(m_item).youtubeTrailer;
    // A key of blanks counts as no trailer. registration.cpp leaves openTrailer empty when the
    // build names no video site, and this is then false for each item.
    return key && !key->trimmed().isEmpty() && m_deps.openTrailer;
}

void VodDetailsViewModel::setItem(VodItem item) {
    m_item = std::move(item);
    emit itemChanged();
    const auto* series = std::get_if<Series>(&m_item);
    if (!series) return;
    m_episodes.setSeries(*series);
    m_seasons.setEpisodes(series->episodes, m_deps.texts.seasonLabel);
}

// Gives the row of the episode with the latest playback date, which can differ from the one play()
// opens when that episode is nearly over. lastPlayedEpisode returns a copy, so the row is found
// again by identifier.
int VodDetailsViewModel::startEpisode() const {
    const auto* series = std::get_if<Series>(&m_item);
    if (!series) return 0;
    const auto last = lastPlayedEpisode(*series);
    if (!last) return 0;
    for (qsizetype i = 0; i < series->episodes.size(); ++i)
        if (series->episodes[i].identifier == last->identifier) return int(i);
    return 0;
}

// With episodes of seasons 1, 1, 2, season 2 gives row 2; season 5, which has none, also gives row
// 2, the last.
int VodDetailsViewModel::firstEpisodeOfSeason(int season) const {
    const auto* series = std::get_if<Series>(&m_item);
    if (!series || series->episodes.isEmpty()) return 0;
    for (qsizetype i = 0; i < series->episodes.size(); ++i)
        if (series->episodes[i].season == season) return int(i);
    return int(series->episodes.size() - 1);
}

int VodDetailsViewModel::seasonIndexOf(int episode) const {
    const auto* series = std::get_if<Series>(&m_item);
    if (!series || episode < 0 || episode >= series->episodes.size()) return -1;
    return m_seasons.indexOf(series->episodes[episode].season);
}

void VodDetailsViewModel::showEpisode(int index) {
    const auto* series = std::get_if<Series>(&m_item);
    if (!series || index < 0 || index >= series->episodes.size() || !m_deps.openEpisode) return;
    m_deps.openEpisode(*series, series->episodes[index]);
}

void VodDetailsViewModel::showOtherSources() {
    if (m_otherSources.isEmpty() || !m_deps.chooseOtherSource) return;
    // The chosen index counts in the list the card was given, so the callback keeps that very
    // list.
    const QList<VodItem> shown = m_otherSources;
    thenOn(m_deps.chooseOtherSource(shown), this, [this, shown](const std::optional<int>& chosen) {
        if (chosen && *chosen >= 0 && *chosen < shown.size() && m_deps.openDetails) m_deps.openDetails(shown[*chosen]);
    });
}

void VodDetailsViewModel::play() {
    if (const auto choice = playChoice(m_item)) m_deps.openPlayer(choice->content, choice->episode);
}

void VodDetailsViewModel::toggleMyList() {
    const auto& favourite = vodOf(m_item).favoriteData;
    const FavoriteData change{!(favourite && favourite->isFavorite), QDateTime::currentMSecsSinceEpoch()};
    const ContentId id = vodOf(m_item).identifier;
    // Outdates reads already under way, which may still hold the old state, and an earlier toggle:
    // of two quick presses, the answer to the first is dropped.
    const quint64 generation = ++m_readGeneration;
    auto show = [this, generation](const auto& answer) {
        if (answer.isFailure() || generation != m_readGeneration) return;
        setItem(VodItem(answer.value()));
    };
    if (isSeries())
        thenOn(m_deps.series->updateUserData(id, FavoriteChange{change}), this,
               [show](const Result<Series>& a) { show(a); });
    else
        thenOn(m_deps.movies->updateUserData(id, FavoriteChange{change}), this,
               [show](const Result<Movie>& a) { show(a); });
}

void VodDetailsViewModel::openTrailer() {
    if (hasTrailer() && m_deps.openTrailer) m_deps.openTrailer(*vodOf(m_item).youtubeTrailer);
}

void VodDetailsViewModel::playEpisode(int index) {
    const auto* series = std::get_if<Series>(&m_item);
    if (!series || index < 0 || index >= series->episodes.size()) return;
    // The episode keeps its playback here; restartEpisode removes it, so that it plays from the
    // start.
    m_deps.openPlayer(m_item, series->episodes[index]);
}

void VodDetailsViewModel::restartEpisode(int index) {
    const auto* series = std::get_if<Series>(&m_item);
    if (!series || index < 0 || index >= series->episodes.size()) return;
    m_deps.openPlayer(m_item, withoutPlayback(series->episodes[index]));
}

void VodDetailsViewModel::openItem(const QString& kind, int index) {
    const bool similar = kind == QLatin1String("similar");
    if (!similar && kind != QLatin1String("recommendations")) return;
    const QList<VodItem>& list = similar ? m_similar.rows() : m_recommendations.rows();
    if (index >= 0 && index < list.size() && m_deps.openDetails) m_deps.openDetails(list[index]);
}

} // namespace vireo
