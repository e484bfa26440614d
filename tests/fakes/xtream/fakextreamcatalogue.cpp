/*
 * Builds the JSON and XMLTV bodies of a made-up IPTV catalogue by appending bytes to a QByteArray,
 * so one field can come out as text in one entry and as a number in the next. List entries follow
 * from their index i, m_size and m_base: remainders of i pick names, categories and odd values,
 * and nothing is stored per item. The detail methods turn an id back into i by subtracting the
 * first id, then use the same name, picture and date formulas as the lists. Picture addresses
 * start with m_base, so it has to be set before a body is built.
 */
#include "tests/fakes/xtream/fakextreamcatalogue.h"

#include <QDateTime>

namespace vireo::test {

namespace {

// Start for the "added" and "last_modified" values, fixed so that they don't follow the clock.
// Movies add 1000, series 2000 and episodes 3000 before their own number: the movie with i = 2
// gets 1700001002 in both its list entry and its details.
constexpr qint64 kBaseAdded = 1700000000;

void appendNum(QByteArray& out, qint64 n) { out += QByteArray::number(n); }

// A number written as text ("12") or as a number (12), as servers mix both.
void appendMixed(QByteArray& out, qint64 n, bool asText) {
    if (asText) out += '"';
    out += QByteArray::number(n);
    if (asText) out += '"';
}

// Writes the name and the colon, so the value must be appended next; commas are left to the
// caller. The name is not escaped and has to be free of quotes and backslashes.
void key(QByteArray& out, const char* name) {
    out += '"';
    out += name;
    out += "\":";
}

const char* const kLiveNames[] = {"News", "Türkçe", "Sport", "Café Culture", "Music", "Kids"};
const char* const kVodNames[] = {"Action", "Comédie", "Drama", "Documentary", "Horror"};
const char* const kSeriesNames[] = {"Crime", "Animation", "Reality", "Science Fiction"};

// Reuses a short name table for longer lists by numbering the later rounds. With the six live
// names, i = 1 gives "Türkçe", while i = 7 gives 7 % 6 = 1 and 7 / 6 + 1 = 2, so "Türkçe 2". The
// names stay distinct for different i; i must not be negative.
template <std::size_t N>
QString pick(const char* const (&names)[N], int i) {
    const QString base = QString::fromUtf8(names[i % N]);
    return i < int(N) ? base : base + QLatin1Char(' ') + QString::number(i / int(N) + 1);
}

} // namespace

// Escapes byte by byte on the UTF-8 form. That works because the bytes of a multi-byte character
// are 0x80 or higher and can't be mistaken for a quote, a backslash or a slash; they are copied as
// they are.
void appendJsonString(QByteArray& out, const QString& text) {
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '/': out += "\\/"; break; // servers escape slashes
        default:
            // Where char is signed, the bytes of "é" are negative and would count as below 0x20
            // without the cast.
            if (static_cast<unsigned char>(c) < 0x20) {
                out += QByteArray("\\u00") + QByteArray::number(c, 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Remainders of 11 place the accented names: i = 1 gives "TR: Kanalı 2 HD", i = 2 "FR: Télé 3", i
// = 12 "TR: Kanalı 13 HD". Both liveStreams() and xmltv() take the name from here, so the guide
// matches the list.
QString FakeXtreamCatalogue::channelName(int i) {
    if (i % 11 == 1) return QStringLiteral("TR: Kanalı %1 HD").arg(i + 1);
    if (i % 11 == 2) return QStringLiteral("FR: Télé %1").arg(i + 1);
    return QStringLiteral("Channel %1").arg(i + 1);
}

QString FakeXtreamCatalogue::movieName(int i) {
    if (i % 5 == 1) return QStringLiteral("Amélie %1 (2001)").arg(i + 1);
    if (i % 5 == 3) return QStringLiteral("İstanbul Hatırası %1 (2015)").arg(i + 1);
    // The year runs from 1990 to 2019 and starts over: i = 0 gives "Movie 1 (1990)", i = 30 "Movie
    // 31 (1990)".
    return QStringLiteral("Movie %1 (%2)").arg(i + 1).arg(1990 + i % 30);
}

QString FakeXtreamCatalogue::seriesName(int i) {
    if (i % 6 == 4) return QStringLiteral("Die Straße der Träume %1").arg(i + 1);
    return QStringLiteral("Series %1").arg(i + 1);
}

// Compares kind with "live" and "vod"; another value falls through to the series categories. With
// no categories the body is "[]".
QByteArray FakeXtreamCatalogue::categories(const char* kind) const {
    const QByteArray k(kind);
    QByteArray out;
    out.reserve(m_size.categories * 80);
    out += '[';
    for (int i = 0; i < m_size.categories; ++i) {
        // The comma goes before an entry, not after it, so the first has none and the array
        // doesn't end in a stray comma, which JSON forbids.
        if (i) out += ',';
        int id;
        QString name;
        if (k == "live") {
            id = liveCategoryId(i);
            name = pick(kLiveNames, i);
        } else if (k == "vod") {
            id = vodCategoryId(i);
            name = pick(kVodNames, i);
        } else {
            id = seriesCategoryId(i);
            name = pick(kSeriesNames, i);
        }
        out += '{';
        key(out, "category_id");
        // Even indexes give the id as text, odd ones as a number: the live list starts with "1"
        // and then 2.
        appendMixed(out, id, i % 2 == 0);
        out += ',';
        key(out, "category_name");
        appendJsonString(out, name);
        out += ',';
        key(out, "parent_id");
        out += '0';
        out += '}';
    }
    out += ']';
    return out;
}

QByteArray FakeXtreamCatalogue::liveStreams() const {
    QByteArray out;
    out.reserve(qsizetype(m_size.channels) * 420);
    out += '[';
    for (int i = 0; i < m_size.channels; ++i) {
        if (i) out += ',';
        // Deals the channels out over the categories in turn: with 4 categories, i = 5 lands in
        // index 1, id 2. The test for zero avoids a division by zero and falls back to the first
        // id, even though categories() then lists none.
        const int cat = m_size.categories > 0 ? liveCategoryId(i % m_size.categories) : 1;
        out += '{';
        key(out, "num");
        appendNum(out, i + 1);
        out += ',';
        key(out, "name");
        appendJsonString(out, channelName(i));
        out += ",\"stream_type\":\"live\",";
        key(out, "stream_id");
        appendMixed(out, channelId(i), i % 3 == 1);
        out += ',';
        key(out, "stream_icon");
        // Every sixth channel, from the sixth on, has an empty icon address, so clients have to
        // cope with a missing logo.
        if (i % 6 == 5) {
            out += "\"\"";
        } else {
            // The .arg() binds to the path literal before the strings are joined, so it doesn't
            // touch the base address. FakeXtreamServer cuts the part before the dot, "channel-1",
            // out of the path again to name the picture.
            appendJsonString(out, QString::fromUtf8(m_base) + QStringLiteral("/images/channel-%1.png").arg(i + 1));
        }
        out += ',';
        key(out, "epg_channel_id");
        // Every tenth channel has no guide id. xmltv() skips the same indexes and writes the same
        // "ch1.fake" form, so a change here has to be made there too, or channels and programmes
        // no longer match.
        if (i % 10 == 9) {
            out += "null";
        } else {
            out += "\"ch" + QByteArray::number(i + 1) + ".fake\"";
        }
        out += ',';
        key(out, "added");
        appendMixed(out, kBaseAdded + i, true);
        out += ",\"is_adult\":\"0\",";
        key(out, "category_id");
        appendMixed(out, cat, true);
        out += ",\"category_ids\":[";
        appendNum(out, cat);
        out += "],\"custom_sid\":\"\",";
        // Every fifth channel, from the first on, offers an archive. Its duration is then the text
        // "3", while the others carry the number 0, so the type of the field changes along with
        // the value.
        const bool archive = i % 5 == 0;
        key(out, "tv_archive");
        appendNum(out, archive ? 1 : 0);
        out += ",\"direct_source\":\"\",";
        key(out, "tv_archive_duration");
        if (archive) {
            appendMixed(out, 3, true);
        } else {
            out += '0';
        }
        out += '}';
    }
    out += ']';
    return out;
}

QByteArray FakeXtreamCatalogue::vodStreams() const {
    QByteArray out;
    out.reserve(qsizetype(m_size.movies) * 420);
    out += '[';
    for (int i = 0; i < m_size.movies; ++i) {
        if (i) out += ',';
        // 1001 is vodCategoryId(0), the same fallback vodInfo() uses when there are no categories.
        const int cat = m_size.categories > 0 ? vodCategoryId(i % m_size.categories) : 1001;
        out += '{';
        key(out, "num");
        appendNum(out, i + 1);
        out += ',';
        key(out, "name");
        appendJsonString(out, movieName(i));
        out += ",\"stream_type\":\"movie\",";
        key(out, "stream_id");
        appendMixed(out, movieId(i), i % 4 == 2);
        out += ',';
        key(out, "stream_icon");
        appendJsonString(out, QString::fromUtf8(m_base) + QStringLiteral("/images/movie-%1.jpg").arg(i + 1));
        out += ',';
        key(out, "rating");
        // Four forms in turn: a decimal number as text, a whole number, an empty text and null. A
        // reader has to take all of them for the one field.
        switch (i % 4) {
        case 0: out += "\"7.5\""; break;
        case 1: out += "6"; break;
        case 2: out += "\"\""; break;
        default: out += "null"; break;
        }
        out += ',';
        key(out, "rating_5based");
        out += i % 4 == 3 ? "4.2" : "3.75";
        out += ',';
        key(out, "tmdb");
        // Every third movie names its tmdb id here, the others leave it empty. vodInfo() gives 500
        // + i for each known movie, so for i = 1 the id 501 appears in the details but not in the
        // list.
        if (i % 3 == 0) {
            appendMixed(out, 500 + i, true);
        } else {
            out += "\"\"";
        }
        out += ',';
        key(out, "added");
        appendMixed(out, kBaseAdded + 1000 + i, true);
        out += ",\"is_adult\":0,";
        key(out, "category_id");
        appendMixed(out, cat, true);
        out += ",\"category_ids\":[";
        appendNum(out, cat);
        out += "],";
        key(out, "container_extension");
        // Depends on i being even or odd, exactly as in vodInfo(), so list and details name the
        // same container.
        out += i % 2 == 0 ? "\"mp4\"" : "\"mkv\"";
        out += ",\"custom_sid\":null,\"direct_source\":\"\"}";
    }
    out += ']';
    return out;
}

QByteArray FakeXtreamCatalogue::seriesList() const {
    QByteArray out;
    out.reserve(qsizetype(m_size.series) * 700);
    out += '[';
    for (int i = 0; i < m_size.series; ++i) {
        if (i) out += ',';
        const int cat = m_size.categories > 0 ? seriesCategoryId(i % m_size.categories) : 2001;
        out += '{';
        key(out, "num");
        appendNum(out, i + 1);
        out += ',';
        key(out, "name");
        appendJsonString(out, seriesName(i));
        out += ',';
        key(out, "series_id");
        // Odd indexes give the id as text: 200001 comes first as a number, then "200002".
        appendMixed(out, seriesId(i), i % 2 == 1);
        out += ',';
        key(out, "cover");
        appendJsonString(out, QString::fromUtf8(m_base) + QStringLiteral("/images/series-%1.jpg").arg(i + 1));
        out += ",\"plot\":";
        appendJsonString(out, QStringLiteral("The story of series %1.").arg(i + 1));
        out += ",\"cast\":\"A. Actor, B. Actress\",\"director\":\"C. Director\",\"genre\":\"Drama\",";
        key(out, "releaseDate");
        out += "\"" + QByteArray::number(2000 + i % 24) + "-05-01\",";
        key(out, "last_modified");
        appendMixed(out, kBaseAdded + 2000 + i, true);
        out += ',';
        key(out, "rating");
        out += i % 3 == 0 ? "\"8\"" : "\"0\"";
        out += ',';
        key(out, "rating_5based");
        out += i % 3 == 0 ? "4" : "3";
        out += ',';
        key(out, "backdrop_path");
        // The list leaves the backdrop out for odd indexes, but as an empty array, so the field
        // keeps its type. seriesInfo() gives one for each known series.
        if (i % 2 == 0) {
            out += '[';
            appendJsonString(out, QString::fromUtf8(m_base) + QStringLiteral("/images/backdrop-%1.jpg").arg(i + 1));
            out += ']';
        } else {
            out += "[]";
        }
        out += ',';
        key(out, "youtube_trailer");
        out += i % 2 == 0 ? "\"dQw4w9WgXcQ\"" : "\"\"";
        out += ',';
        key(out, "episode_run_time");
        out += i % 2 == 0 ? "\"45\"" : "\"0\"";
        out += ',';
        key(out, "category_id");
        appendMixed(out, cat, true);
        out += ",\"category_ids\":[";
        appendNum(out, cat);
        out += "],\"tmdb\":\"\"}";
    }
    out += ']';
    return out;
}

// Undoes movieId(): id 100003 gives i = 2, the third movie. The subtraction and the range check
// run on qint64, so a huge id is turned away before i is narrowed to int below.
QByteArray FakeXtreamCatalogue::vodInfo(qint64 vodId) const {
    const qint64 i = vodId - movieId(0);
    // For an unknown id both members are arrays, whereas a known one has objects in their place; a
    // reader has to check the type before looking up fields.
    if (i < 0 || i >= m_size.movies) return R"({"info":[],"movie_data":[]})";
    QByteArray out = "{\"info\":{";
    key(out, "movie_image");
    appendJsonString(out, QString::fromUtf8(m_base) + QStringLiteral("/images/movie-%1.jpg").arg(i + 1));
    out += ',';
    key(out, "backdrop_path");
    out += '[';
    appendJsonString(out, QString::fromUtf8(m_base) + QStringLiteral("/images/movie-backdrop-%1.jpg").arg(i + 1));
    out += "],";
    key(out, "tmdb_id");
    appendMixed(out, 500 + i, true);
    out += ",\"youtube_trailer\":\"trailer" + QByteArray::number(i + 1) + "\",";
    key(out, "plot");
    appendJsonString(out, QStringLiteral("Plot of %1.").arg(movieName(int(i))));
    out += ",\"duration_secs\":";
    appendNum(out, 5400 + i);
    out += ",\"duration\":\"01:30:00\",";
    key(out, "rating");
    out += "\"7.1\"},\"movie_data\":{";
    key(out, "stream_id");
    // A plain number here, while vodStreams() writes the same id as text for every fourth movie.
    appendNum(out, vodId);
    out += ',';
    key(out, "name");
    appendJsonString(out, movieName(int(i)));
    out += ',';
    key(out, "added");
    appendMixed(out, kBaseAdded + 1000 + i, true);
    out += ",\"release_date\":\"2001-04-25\",";
    key(out, "category_id");
    appendMixed(out, vodCategoryId(m_size.categories > 0 ? int(i % m_size.categories) : 0), true);
    out += ',';
    key(out, "container_extension");
    out += i % 2 == 0 ? "\"mp4\"" : "\"mkv\"";
    out += "}}";
    return out;
}

// Finds the series as vodInfo() finds a movie, then writes "episodes" in one of three shapes
// picked by n % 4: an empty array for 3, an array of seasons for 2, otherwise an object with the
// season numbers as keys. "seasons" stays empty, so the seasons have to be read from the episodes.
QByteArray FakeXtreamCatalogue::seriesInfo(qint64 id) const {
    const qint64 i = id - seriesId(0);
    if (i < 0 || i >= m_size.series) return R"({"seasons":[],"info":[],"episodes":[]})";
    const int n = int(i);
    QByteArray out = "{\"seasons\":[],\"info\":{";
    key(out, "name");
    appendJsonString(out, seriesName(n));
    out += ',';
    key(out, "cover");
    appendJsonString(out, QString::fromUtf8(m_base) + QStringLiteral("/images/series-%1.jpg").arg(n + 1));
    out += ",\"plot\":";
    appendJsonString(out, QStringLiteral("The story of series %1.").arg(n + 1));
    out += ",\"releaseDate\":\"" + QByteArray::number(2000 + n % 24) + "-05-01\",";
    key(out, "last_modified");
    appendMixed(out, kBaseAdded + 2000 + n, true);
    out += ",\"rating\":\"0.5\",\"rating_5based\":3,";
    key(out, "backdrop_path");
    out += '[';
    appendJsonString(out, QString::fromUtf8(m_base) + QStringLiteral("/images/backdrop-%1.jpg").arg(n + 1));
    out += "],\"youtube_trailer\":\"\",\"episode_run_time\":\"45\",\"tmdb\":\"" +
           QByteArray::number(1400 + n) + "\"},";
    key(out, "episodes");
    // Closes the outer object itself and leaves early, because the closing at the end belongs to
    // the other two shapes.
    if (seriesHasNoEpisodes(n)) {
        out += "[]}";
        return out;
    }
    const bool arrays = seriesHasSeasonArrays(n);
    out += arrays ? '[' : '{';
    // Seasons count from 1, as they become keys and part of the ids. For n = 2 there are 1 + 2 % 3
    // = 3 seasons, written as an array; for n = 1 there are two, under the keys "1" and "2".
    for (int s = 1; s <= seasonsOf(n); ++s) {
        if (s > 1) out += ',';
        if (!arrays) out += "\"" + QByteArray::number(s) + "\":";
        out += '[';
        for (int e = 1; e <= episodesPerSeason(); ++e) {
            if (e > 1) out += ',';
            out += '{';
            key(out, "id");
            // The id packs series, season and episode: n = 2, s = 1, e = 3 gives 300000 + 200 + 10
            // + 3 = 300213. With at most three seasons of three episodes, the last two digits stay
            // below 100 and don't run into the next series.
            appendMixed(out, episodeId(n, s, e), true);
            out += ',';
            key(out, "episode_num");
            appendNum(out, e);
            out += ',';
            key(out, "title");
            // Season and episode are padded to two digits, as in "Series 1 - S01E02". The chained
            // .arg() calls fill the lowest marker left, so their order must follow the numbering.
            appendJsonString(out, QStringLiteral("%1 - S%2E%3").arg(seriesName(n)).arg(s, 2, 10, QLatin1Char('0')).arg(e, 2, 10, QLatin1Char('0')));
            out += ",\"container_extension\":\"mp4\",\"info\":{";
            key(out, "movie_image");
            appendJsonString(out, QString::fromUtf8(m_base) + QStringLiteral("/images/episode-%1.jpg").arg(episodeId(n, s, e)));
            out += ",\"plot\":\"Episode plot.\",\"duration_secs\":";
            appendNum(out, 2700);
            out += ",\"duration\":\"00:45:00\"},";
            // In the array shape this field is what names the season, since there is no key.
            key(out, "season");
            appendNum(out, s);
            out += ',';
            key(out, "added");
            appendMixed(out, kBaseAdded + 3000 + e, true);
            out += '}';
        }
        out += ']';
    }
    // Has to close the bracket opened for "episodes" and then the outer object.
    out += arrays ? "]}" : "}}";
    return out;
}

// Echoes the given login without checking it; playerApi() does that before calling. The two time
// fields at the end follow the clock, so repeated calls can differ.
QByteArray FakeXtreamCatalogue::account(const QString& user, const QString& password, int port) const {
    QByteArray out = "{\"user_info\":{";
    key(out, "username");
    appendJsonString(out, user);
    out += ',';
    key(out, "password");
    appendJsonString(out, password);
    out += ",\"message\":\"Welcome\",\"auth\":1,\"status\":\"Active\",\"exp_date\":\"1767225600\","
           "\"is_trial\":\"0\",\"active_cons\":\"0\",\"created_at\":\"1600000000\",\"max_connections\":\"1\","
           "\"allowed_output_formats\":[\"m3u8\",\"ts\",\"rtmp\"]},\"server_info\":{\"url\":\"127.0.0.1\",";
    key(out, "port");
    appendMixed(out, port, true);
    out += ",\"https_port\":\"443\",\"server_protocol\":\"http\",\"rtmp_port\":\"1935\","
           "\"timezone\":\"Europe\\/Berlin\",\"timestamp_now\":";
    appendNum(out, QDateTime::currentSecsSinceEpoch());
    out += ",\"time_now\":\"" + QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd HH:mm:ss").toLatin1() + "\"}}";
    return out;
}

// Writes the channels first and the programmes after them, the order the XMLTV format asks for. A
// maxChannels of zero or less gives a guide with an empty <tv> element.
QByteArray FakeXtreamCatalogue::xmltv(int maxChannels) const {
    const int count = std::min(maxChannels, m_size.channels);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Rounds down to the full hour and goes back six. With now = 1700000000 the hour began 800
    // seconds earlier, at 1699999200, and first is 1699977600. The 24 shows then reach 18 hours
    // past the start of the current hour, and h = 6, "Show 7", is the one running now.
    const qint64 first = now - now % 3600 - 6 * 3600;
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"fake\">\n";
    for (int i = 0; i < count; ++i) {
        if (i % 10 == 9) continue; // no epg id
        out += "<channel id=\"ch" + QByteArray::number(i + 1) + ".fake\"><display-name>" +
               channelName(i).toHtmlEscaped().toUtf8() + "</display-name></channel>\n";
    }
    // Formats in UTC, which is what makes the fixed "+0000" true on a machine in another time
    // zone.
    auto stamp = [](qint64 secs) {
        return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString("yyyyMMddHHmmss").toLatin1() + " +0000";
    };
    for (int i = 0; i < count; ++i) {
        if (i % 10 == 9) continue;
        for (int h = 0; h < 24; ++h) {
            const qint64 start = first + h * 3600;
            // Stop equals the start of the next show, so the guide of a channel has no gaps or
            // overlaps.
            out += "<programme start=\"" + stamp(start) + "\" stop=\"" + stamp(start + 3600) + "\" channel=\"ch" +
                   QByteArray::number(i + 1) + ".fake\"><title>Show " + QByteArray::number(h + 1) +
                   "</title><desc>Programme " + QByteArray::number(h + 1) + " of channel " +
                   QByteArray::number(i + 1) + ".</desc></programme>\n";
        }
    }
    out += "</tv>\n";
    return out;
}

} // namespace vireo::test
