/*
 * Reads a guide as a stream: fed bytes pass through the InflatingReader into expat, whose
 * callbacks collect one programme element at a time and turn it into an EpgProgram at its end tag.
 * A full batch suspends expat, and parseBytes hands the batch over before it resumes. Errors
 * raised inside a callback are parked in callbackError and thrown again from parseBytes, because
 * an exception must not unwind through expat's C code. After the last feed(), finish() has to be
 * called, or the last programmes are never handed over.
 */
#include "sources/xmltv/xmltvparser.h"

#include "core/apperror.h"
#include "core/channels/epgchannelkey.h"
#include "core/log.h"
#include "sources/xmltv/inflatingreader.h"
#include "sources/xmltv/xmltvdate.h"

#include <QFile>
#include <QStringDecoder>
#include <expat.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vireo {
namespace {

// Text of one captured child element: present or not, and its text content up to a limit.
struct Captured {
    // Kept apart from the text because an empty element counts as present: a programme with an
    // empty title is kept, one without a title element is skipped.
    bool present = false;
    std::string text;
    void reset() {
        present = false;
        text.clear();
    }
    // Appends what fits under limit bytes; the rest is dropped.
    void append(const char* data, size_t size, size_t limit) {
        // Expat may deliver one text in several calls, so the limit is checked against what has
        // been gathered so far. The early return also keeps the subtraction below from wrapping.
        if (text.size() >= limit) return;
        text.append(data, std::min(size, limit - text.size()));
    }
    // The text as UTF-8, a character cut in two at the limit left out.
    QString value(size_t limit) const {
        size_t size = text.size();
        // Only a text that filled the limit can end inside a character. With limit 4, "abcé" is
        // stored as 61 62 63 C3; the lead byte C3 at index 3 needs two bytes, 3 + 2 exceeds 4, so
        // size becomes 3 and the value is "abc".
        if (size >= limit && size > 0) {
            size_t lead = size - 1;
            while (lead > 0 && size - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
            const auto first = static_cast<unsigned char>(text[lead]);
            const size_t length = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
            if (lead + length > size) size = lead;
        }
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(size));
    }
};

void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

// Single-byte encodings beyond expat's own (windows-1252, ISO-8859-15 …), through Qt's codecs.
int XMLCALL unknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    QStringDecoder decoder(name);
    // The error status makes expat stop the document with an encoding error.
    if (!decoder.isValid()) return XML_STATUS_ERROR;
    for (int byte = 0; byte < 256; ++byte) {
        // Each byte gets a fresh decoder, as an incomplete multi-byte sequence would otherwise
        // carry over into the next byte's result.
        QStringDecoder one(name);
        const char c = static_cast<char>(byte);
        const QString text = one.decode(QByteArrayView(&c, 1));
        // Expat takes -1 as "this byte is not valid here". Bytes that do not form one whole
        // character alone, such as the lead bytes of a multi-byte encoding, end up there, since no
        // convert function is given.
        info->map[byte] = text.size() == 1 && text[0] != QChar::ReplacementCharacter ? text[0].unicode() : -1;
        if (text.size() == 1 && text[0].isSurrogate()) info->map[byte] = -1;
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

inline QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The attributes of the current programme element, copied into one buffer that keeps its
// capacity from programme to programme.
class Attributes {
public:
    void clear() {
        m_bytes.clear();
        m_spans.clear();
    }
    void add(const char* name, const char* value) {
        const size_t nameAt = m_bytes.size();
        m_bytes.append(name);
        const size_t valueAt = m_bytes.size();
        m_bytes.append(value);
        m_spans.push_back({nameAt, valueAt, m_bytes.size()});
    }
    // The view points into m_bytes and holds only until the next add() or clear(). When the name
    // is absent, out stays as it was.
    bool find(const char* name, std::string_view& out) const {
        for (const Span& span : m_spans) {
            if (nameOf(span) == name) {
                out = valueOf(span);
                return true;
            }
        }
        return false;
    }
    template <typename Fn> void forEach(Fn&& fn) const {
        for (const Span& span : m_spans) fn(nameOf(span), valueOf(span));
    }

private:
    struct Span {
        // Offsets rather than pointers, since m_bytes may move while it grows. The first attribute
        // channel="a" is stored as "channela" with the span 0, 7, 8.
        size_t name, value, end;
    };
    std::string_view nameOf(const Span& s) const { return std::string_view(m_bytes).substr(s.name, s.value - s.name); }
    std::string_view valueOf(const Span& s) const { return std::string_view(m_bytes).substr(s.value, s.end - s.value); }
    std::string m_bytes;
    std::vector<Span> m_spans;
};

} // namespace

struct XmltvParser::Impl {
    enum class Capture { None, Title, Desc };

    BatchHandler handler;
    int batchSize;
    size_t textBytes;
    XML_Parser xml = nullptr;
    InflatingReader reader;
    QList<EpgProgram> pending;
    XmltvParseStats stats;

    // Number of open elements; the root element has depth 1.
    int depth = 0;
    // Depth of the open programme element, -1 outside one. Real depths start at 1, so -1 never
    // matches.
    int programmeDepth = -1;
    Capture capture = Capture::None;
    int captureDepth = 0;
    Attributes attributes; // of the programme element
    // Programmes come grouped by channel: the key of the last channel attribute is reused.
    std::string lastChannel;
    std::optional<QString> lastKey;
    // Needed beside lastKey, because an empty lastKey is also a result worth reusing: the channel
    // was looked up and has no key.
    bool haveLastKey = false;
    Captured title, desc, iconSrc;
    bool haveIcon = false;

    bool batchDue = false;
    // Set by a callback just before it stops expat for good; parseBytes takes it out and throws
    // it.
    std::exception_ptr callbackError;

    // A text limit below 1 is raised to 1. The reader's sink passes its bytes on as not final;
    // only XmltvParser::finish() tells expat that the document has ended.
    Impl(BatchHandler h, int size, qint64 textLimit)
        : handler(std::move(h)), batchSize(size), textBytes(size_t(std::max<qint64>(textLimit, 1))),
          reader([this](const char* data, qsizetype n) { parseBytes(data, n, false); }) {
        // Without a given encoding, expat goes by the document's own declaration.
        xml = XML_ParserCreate(nullptr);
        if (!xml) throw AppError(QStringLiteral("Cannot create the XML reader"));
        XML_SetUserData(xml, this);
        XML_SetElementHandler(xml, &Impl::onStart, &Impl::onEnd);
        XML_SetCharacterDataHandler(xml, &Impl::onText);
        XML_SetUnknownEncodingHandler(xml, &unknownEncoding, nullptr);
        pending.reserve(batchSize);
    }
    ~Impl() { XML_ParserFree(xml); }

    [[noreturn]] void throwXmlError() {
        const XML_Error code = XML_GetErrorCode(xml);
        throw AppError(QStringLiteral("XML error: %1 at line %2, column %3")
                           .arg(QString::fromUtf8(XML_ErrorString(code)))
                           .arg(XML_GetCurrentLineNumber(xml))
                           .arg(XML_GetCurrentColumnNumber(xml)));
    }

    // Feeds decoded bytes to expat, handing full batches over between programme elements.
    void parseBytes(const char* data, qsizetype size, bool final) {
        XML_Status status = XML_Parse(xml, data, static_cast<int>(size), final ? XML_TRUE : XML_FALSE);
        for (;;) {
            // Has to come before the status check: a stop from a callback also shows as
            // XML_STATUS_ERROR, and the generic abort message would hide the real cause.
            if (callbackError) std::rethrow_exception(std::exchange(callbackError, nullptr));
            if (status == XML_STATUS_ERROR) throwXmlError();
            if (status != XML_STATUS_SUSPENDED) return;
            // No expat call is on the stack here, so the handler may block or throw freely.
            flush();
            // Goes on with the rest of the same input, which may fill further batches; hence the
            // loop.
            status = XML_ResumeParser(xml);
        }
    }

    void flush() {
        batchDue = false;
        // Emptied before the handler runs, so a batch whose handler throws is not offered again.
        const QList<EpgProgram> batch = std::exchange(pending, {});
        pending.reserve(batchSize);
        handler(batch);
    }

    static void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attrs) {
        auto* self = static_cast<Impl*>(user);
        ++self->depth;
        if (self->depth == 1 && std::strcmp(name, "tv") != 0) {
            // An error page or another document that happens to be well-formed is no guide.
            self->callbackError = std::make_exception_ptr(AppError(
                QStringLiteral("Not a guide file: the root element is <%1>, not <tv>").arg(QString::fromUtf8(name))));
            XML_StopParser(self->xml, XML_FALSE);
            return;
        }
        if (self->programmeDepth < 0) {
            if (std::strcmp(name, "programme") == 0) {
                self->programmeDepth = self->depth;
                self->attributes.clear();
                // Expat passes names and values in turn, ended by a null pointer, and they are
                // valid only during this callback. They are needed at the end tag, so they are
                // copied.
                for (int i = 0; attrs[i]; i += 2) self->attributes.add(attrs[i], attrs[i + 1]);
                self->title.reset();
                self->desc.reset();
                self->iconSrc.reset();
                self->haveIcon = false;
            }
            return;
        }
        // Only direct children of the programme are looked at, and none while a title or
        // description is open.
        if (self->capture != Capture::None || self->depth != self->programmeDepth + 1) return;
        // The first title wins; further ones, for example in other languages, are ignored. The
        // description and the icon follow the same rule.
        if (!self->title.present && std::strcmp(name, "title") == 0) {
            self->title.present = true;
            self->capture = Capture::Title;
            self->captureDepth = self->depth;
        } else if (!self->desc.present && std::strcmp(name, "desc") == 0) {
            self->desc.present = true;
            self->capture = Capture::Desc;
            self->captureDepth = self->depth;
        } else if (!self->haveIcon && std::strcmp(name, "icon") == 0) {
            // Set even if the icon has no src attribute, so a later icon is not used in its place.
            self->haveIcon = true;
            for (int i = 0; attrs[i]; i += 2) {
                if (std::strcmp(attrs[i], "src") == 0) {
                    self->iconSrc.present = true;
                    self->iconSrc.text = attrs[i + 1];
                    break;
                }
            }
        }
    }

    static void XMLCALL onText(void* user, const XML_Char* text, int len) {
        auto* self = static_cast<Impl*>(user);
        // Depth is not checked, so text inside elements nested in a title or description is added
        // to it as well.
        if (self->capture == Capture::Title)
            self->title.append(text, static_cast<size_t>(len), self->textBytes);
        else if (self->capture == Capture::Desc)
            self->desc.append(text, static_cast<size_t>(len), self->textBytes);
    }

    static void XMLCALL onEnd(void* user, const XML_Char*) {
        auto* self = static_cast<Impl*>(user);
        // The depth still includes the element that is closing, so it equals captureDepth just
        // when the captured element itself ends, not one nested in it.
        if (self->capture != Capture::None && self->depth == self->captureDepth) self->capture = Capture::None;
        if (self->depth-- != self->programmeDepth) return;
        self->programmeDepth = -1;
        try {
            self->endProgramme();
        } catch (...) {
            self->callbackError = std::current_exception();
            // XML_FALSE ends the parse for good, while XML_TRUE below only suspends it so that
            // parseBytes can resume.
            XML_StopParser(self->xml, XML_FALSE);
            return;
        }
        if (self->pending.size() >= self->batchSize) {
            self->batchDue = true;
            XML_StopParser(self->xml, XML_TRUE);
        }
    }

    const std::optional<QString>& channelKey(std::string_view channel) {
        // Compares the raw attribute text, so a run of programmes of one channel computes the key
        // once. The returned reference changes with the next different channel.
        if (!haveLastKey || channel != lastChannel) {
            lastChannel.assign(channel);
            lastKey = epgChannelKey(QStringView(fromUtf8(channel)));
            haveLastKey = true;
        }
        return lastKey;
    }

    void endProgramme() {
        std::string_view channel, startText, stopText;
        const bool haveChannel = attributes.find("channel", channel);
        const bool haveStart = attributes.find("start", startText);
        const bool haveStop = attributes.find("stop", stopText);
        qint64 start = 0, end = 0;
        // Dates are checked before channel and title, so a programme with a bad date counts as
        // failed even if it would have been skipped anyway. Errors other than AppError leave this
        // method and end the parse through onEnd.
        try {
            if (!haveStart) throw AppError(QStringLiteral("Missing attribute start"));
            if (!haveStop) throw AppError(QStringLiteral("Missing attribute stop"));
            start = parseXmltvDate(startText);
            end = parseXmltvDate(stopText);
        } catch (const AppError& error) {
            ++stats.failed;
            appLogger().error(QStringLiteral("parse failed ") + elementText() + QStringLiteral(" ") + error.message());
            return;
        }
        const std::optional<QString>* key = haveChannel ? &channelKey(channel) : nullptr;
        if (!key || !*key || !title.present) {
            ++stats.skipped;
            return;
        }
        EpgProgram& program = pending.emplace_back();
        program.epgId = **key; // shared with the other programmes of the channel
        program.title = title.value(textBytes);
        // An empty description element is treated like a missing one.
        program.description = desc.present && !desc.text.empty() ? desc.value(textBytes) : QString();
        if (iconSrc.present) program.visual = fromUtf8(iconSrc.text);
        program.start = start;
        program.end = end;
        ++stats.kept;
    }

    // The programme as XML text, for the log line of a programme that failed.
    QString elementText() const {
        // Built from the collected pieces, not from the source text: other child elements are
        // missing, and title and description are already cut to the limit.
        std::string out = "<programme";
        attributes.forEach([&out](std::string_view key, std::string_view value) {
            out += ' ';
            out += key;
            out += "=\"";
            appendEscaped(out, value);
            out += '"';
        });
        out += '>';
        if (title.present) {
            out += "<title>";
            appendEscaped(out, title.text);
            out += "</title>";
        }
        if (desc.present) {
            out += "<desc>";
            appendEscaped(out, desc.text);
            out += "</desc>";
        }
        if (iconSrc.present) {
            out += "<icon src=\"";
            appendEscaped(out, iconSrc.text);
            out += "\"/>";
        }
        out += "</programme>";
        return fromUtf8(out);
    }
};

XmltvParser::XmltvParser(BatchHandler handler, int batchSize, qint64 textBytes)
    : d(std::make_unique<Impl>(std::move(handler), batchSize, textBytes)) {}
XmltvParser::~XmltvParser() = default;

void XmltvParser::feed(const char* data, qsizetype size) {
    try {
        d->reader.feed(data, size);
    } catch (...) {
        // Drops the unfinished batch, so programmes gathered before the error cannot be handed
        // over later.
        d->pending.clear();
        throw;
    }
}

void XmltvParser::finish() {
    try {
        // The order matters: first the reader checks that the compressed stream is complete, then
        // expat checks that the document is closed, and only then is the last batch handed over. A
        // truncated guide thus never delivers its partial last batch.
        d->reader.finish();
        d->parseBytes(nullptr, 0, true);
        d->flush();
    } catch (...) {
        d->pending.clear();
        throw;
    }
}

const XmltvParseStats& XmltvParser::stats() const { return d->stats; }

XmltvParseStats XmltvParser::parse(const QString& path, const BatchHandler& handler, qint64 textBytes) {
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Cannot open guide file ") + path + QStringLiteral(": ") + file.errorString());
        XmltvParser parser(handler, kBatchSize, textBytes);
        QByteArray chunk(256 * 1024, Qt::Uninitialized);
        for (;;) {
            // Zero means end of file and a negative count a read error; only the first may lead to
            // finish().
            const qint64 n = file.read(chunk.data(), chunk.size());
            if (n < 0) throw AppError(QStringLiteral("Cannot read guide file: ") + file.errorString());
            if (n == 0) break;
            parser.feed(chunk.constData(), n);
        }
        parser.finish();
        return parser.stats();
    } catch (const AppError& error) {
        appLogger().error(error.message());
        throw;
    }
}

} // namespace vireo
