/*
 * Generates XMLTV guides of any size with the same text for the same settings. The text is
 * gathered in a buffer of about 1 MiB and written out in large pieces, plain or through zlib, so a
 * big guide never sits in memory whole. Channels are written first, then the programmes channel by
 * channel.
 */
#include "tests/fakes/xmltv/xmltvgenerator.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <zlib.h>

namespace vireo::test {
namespace {

// Output to a plain FILE* or a gzFile.
class Out {
public:
    // The "1" in the gzip mode picks the fastest compression level. Just one of the two handles is
    // set, and the other methods tell the kinds apart by which one is not null.
    Out(const QString& path, bool gzip) : m_gzip(gzip) {
        const QByteArray p = path.toLocal8Bit();
        if (gzip)
            m_gz = gzopen(p.constData(), "wb1");
        else
            m_file = std::fopen(p.constData(), "wb");
        if (!m_gz && !m_file) throw std::runtime_error("cannot create " + p.toStdString());
        m_buffer.reserve(1 << 20);
    }
    ~Out() { close(); }
    void put(const std::string& s) {
        m_buffer += s;
        if (m_buffer.size() >= (1 << 20)) drain();
    }
    // Lets the caller append directly, without a temporary string. Nothing is written out by that
    // alone, so maybeDrain() has to follow each entry.
    std::string& buffer() { return m_buffer; }
    void maybeDrain() {
        if (m_buffer.size() >= (1 << 20)) drain();
    }
    // May be called twice, as happens when writeXmltv() closes and the destructor follows: by then
    // the buffer is empty and both handles are null.
    void close() {
        drain();
        if (m_gz) gzclose(m_gz);
        if (m_file) std::fclose(m_file);
        m_gz = nullptr;
        m_file = nullptr;
    }
    // Counts the bytes before compression, and only those already drained.
    qint64 written() const { return m_written; }

private:
    void drain() {
        // Needed for gzip too, since gzwrite() answers 0 for no bytes and that would be taken for
        // a failure.
        if (m_buffer.empty()) return;
        const bool ok = m_gz ? gzwrite(m_gz, m_buffer.data(), static_cast<unsigned>(m_buffer.size())) > 0
                             : std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) == m_buffer.size();
        if (!ok) throw std::runtime_error("write failed");
        m_written += static_cast<qint64>(m_buffer.size());
        m_buffer.clear();
    }
    bool m_gzip;
    gzFile m_gz = nullptr;
    std::FILE* m_file = nullptr;
    std::string m_buffer;
    qint64 m_written = 0;
};

// "YYYYMMDDhhmmss +0100" of an epoch second, written in local time of +01:00.
void appendTime(std::string& out, qint64 seconds) {
    // Shifting by an hour and then reading the result as UTC gives +01:00 whatever the machine's
    // time zone. 1704067200 becomes "20240101010000 +0100", which is still midnight UTC.
    const std::time_t local = static_cast<std::time_t>(seconds + 3600);
    std::tm tm{};
    gmtime_r(&local, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d +0100", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    out += buf;
}

} // namespace

// Takes out spaces and dots and lowers the case, so channel 7 with the default prefix gives
// "channel7".
QString xmltvChannelKey(const XmltvSpec& spec, int channel) {
    QString raw = spec.channelPrefix + QString::number(channel);
    return raw.remove(u' ').remove(u'.').toLower();
}

qint64 writeXmltv(const QString& path, const XmltvSpec& spec) {
    Out out(path, spec.gzip);
    out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
            "<tv generator-info-name=\"vireo-test\">\n");
    // Goes into the XML as it stands, so the prefix must hold no characters that XML would need
    // escaped.
    const std::string prefix = spec.channelPrefix.toStdString();
    for (int c = 0; c < spec.channels; ++c) {
        std::string& b = out.buffer();
        b += "  <channel id=\"" + prefix + std::to_string(c) + "\"><display-name>Channel " + std::to_string(c)
             + "</display-name><icon src=\"http://img.example/ch" + std::to_string(c) + ".png\"/></channel>\n";
        out.maybeDrain();
    }
    for (int c = 0; c < spec.channels; ++c) {
        const std::string channel = prefix + std::to_string(c);
        for (int p = 0; p < spec.programmesPerChannel; ++p) {
            // Widened to 64 bits before multiplying. With 30 minutes, programme 3 starts 5400
            // seconds after the first, exactly where programme 2 stops.
            const qint64 start = spec.startSeconds + static_cast<qint64>(p) * spec.minutes * 60;
            std::string& b = out.buffer();
            b += "  <programme start=\"";
            appendTime(b, start);
            b += "\" stop=\"";
            appendTime(b, start + spec.minutes * 60);
            b += "\" channel=\"";
            b += channel;
            b += "\">\n    <title lang=\"en\">Show ";
            b += std::to_string(p);
            b += " on ";
            b += channel;
            b += "</title>\n    <desc lang=\"en\">Episode ";
            b += std::to_string(p);
            b += ": a story of friendship &amp; courage, told over thirty minutes with news, weather and sport.</desc>\n"
                 "    <category lang=\"en\">Series</category>\n    <icon src=\"http://img.example/p";
            // Picture addresses repeat after 97 programmes: programme 97 uses "p0.jpg" again.
            b += std::to_string(p % 97);
            b += ".jpg\"/>\n  </programme>\n";
            out.maybeDrain();
        }
    }
    out.put("</tv>\n");
    // Must come before written(), which would otherwise miss what is still in the buffer.
    out.close();
    return out.written();
}

// Copies in pieces of 64 KiB, so the size of the input does not matter for memory.
void gzipFile(const QString& from, const QString& to) {
    std::FILE* in = std::fopen(from.toLocal8Bit().constData(), "rb");
    if (!in) throw std::runtime_error("cannot open " + from.toStdString());
    gzFile gz = gzopen(to.toLocal8Bit().constData(), "wb1");
    if (!gz) {
        std::fclose(in);
        throw std::runtime_error("cannot create " + to.toStdString());
    }
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) gzwrite(gz, buf, static_cast<unsigned>(n));
    std::fclose(in);
    gzclose(gz);
}

} // namespace vireo::test
