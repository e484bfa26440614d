#pragma once

#include <QByteArray>
#include <QString>

namespace vireo::test {

// Sizes of a generated Xtream catalogue.
struct XtreamCatalogueSize {
    int channels = 20;
    int movies = 10;
    int series = 6;
    int categories = 4; // per content kind
};

// A deterministic catalogue answering the player_api.php actions with the shapes real
// servers send: ids sometimes as text, sometimes as numbers, empty ratings, "episodes": [] …
// Equal sizes always give byte-equal bodies (apart from the xmltv times, which follow the clock).
class FakeXtreamCatalogue {
public:
    explicit FakeXtreamCatalogue(XtreamCatalogueSize size = {}) : m_size(size) {}
    const XtreamCatalogueSize& size() const { return m_size; }

    // Base address used for icons inside the bodies ("http://127.0.0.1:PORT").
    void setBaseUrl(const QString& base) { m_base = base.toUtf8(); }

    // Ids of the generated items.
    static int liveCategoryId(int i) { return i + 1; }
    static int vodCategoryId(int i) { return 1001 + i; }
    static int seriesCategoryId(int i) { return 2001 + i; }
    static int channelId(int i) { return i + 1; }
    static int movieId(int i) { return 100001 + i; }
    static int seriesId(int i) { return 200001 + i; }
    static QString channelName(int i);
    // Titles in Turkish (every fifth movie from the fourth) and German (every sixth series from
    // the fifth) beside the plain ones.
    static QString movieName(int i);
    static QString seriesName(int i);
    // Series whose details carry "episodes": [] (every fourth one, starting with the fourth).
    static bool seriesHasNoEpisodes(int i) { return i % 4 == 3; }
    // Series whose "episodes" is an array of per-season arrays in place of the object of
    // seasons (every fourth one, starting with the third), as some servers send.
    static bool seriesHasSeasonArrays(int i) { return i % 4 == 2; }
    static int seasonsOf(int i) { return 1 + i % 3; }
    static int episodesPerSeason() { return 3; }
    static int episodeId(int seriesIndex, int season, int episode) {
        return 300000 + seriesIndex * 100 + season * 10 + episode;
    }

    QByteArray categories(const char* kind) const; // "live", "vod", "series"
    QByteArray liveStreams() const;
    QByteArray vodStreams() const;
    QByteArray seriesList() const;
    // Answers for an unknown id have "info": [] as real servers send.
    QByteArray vodInfo(qint64 vodId) const;
    QByteArray seriesInfo(qint64 seriesId) const;
    QByteArray account(const QString& user, const QString& password, int port) const;
    // Programmes of the first channels (at most maxChannels) from six hours ago, hourly.
    QByteArray xmltv(int maxChannels = 200) const;

private:
    XtreamCatalogueSize m_size;
    QByteArray m_base = "http://127.0.0.1";
};

// Appends text as a JSON string literal.
void appendJsonString(QByteArray& out, const QString& text);

} // namespace vireo::test
