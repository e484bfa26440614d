/*
 * Converts between STOMP frames and bytes. encode() writes one frame; StompFrameReader collects
 * input in m_buffer and cuts off a frame only when its last byte is there. An incomplete frame
 * stays in the buffer from its first byte and is parsed again from the start at the next feed(),
 * so no parsing state is kept between calls. Both directions ask escapesHeaders() whether header
 * text is escaped.
 */
#include "cloud/stomp/stompframe.h"

#include "core/apperror.h"

namespace vireo {

namespace {

// STOMP 1.2 leaves these two frames unescaped to stay compatible with 1.0, so a backslash in them
// is an ordinary character.
bool escapesHeaders(const QByteArray& command) { return command != "CONNECT" && command != "CONNECTED"; }

// Keeps line ends and colons in a header from being read as its structure: a:b becomes a\cb.
QByteArray escape(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case ':': out += "\\c"; break;
        default: out += c;
        }
    }
    return out;
}

QByteArray unescape(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps to the character after the backslash; a lone backslash at the end has none.
        if (++i >= text.size()) throw AppError(QStringLiteral("STOMP header ends in an escape"));
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 'c': out += ':'; break;
        default: throw AppError(QStringLiteral("Undefined escape in a STOMP header: \\") + QChar::fromLatin1(text[i]));
        }
    }
    return out;
}

// The line from pos up to LF (a CR before it dropped); none when the LF has not arrived.
std::optional<QByteArray> line(const QByteArray& buffer, qsizetype& pos) {
    const qsizetype lf = buffer.indexOf('\n', pos);
    if (lf < 0) return std::nullopt;
    QByteArray text = buffer.mid(pos, lf - pos);
    if (text.endsWith('\r')) text.chop(1);
    pos = lf + 1;
    return text;
}

} // namespace

std::optional<QByteArray> StompFrame::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return std::nullopt;
}

// A SEND to /a with the body hi gives the lines SEND, destination:/a, content-length:2 and an
// empty one, then hi and the NUL. A content-length already among the headers is kept and not
// written a second time.
QByteArray StompFrame::encode() const {
    const bool esc = escapesHeaders(command);
    QByteArray out = command + '\n';
    bool hasLength = false;
    for (const auto& [key, value] : headers) {
        hasLength = hasLength || key == "content-length";
        out += (esc ? escape(key) : key) + ':' + (esc ? escape(value) : value) + '\n';
    }
    if (!body.isEmpty() && !hasLength) out += "content-length:" + QByteArray::number(body.size()) + '\n';
    out += '\n';
    out += body;
    out += '\0';
    return out;
}

QList<StompFrame> StompFrameReader::feed(const QByteArray& bytes) {
    m_buffer += bytes;
    QList<StompFrame> frames;
    for (;;) {
        qsizetype pos = 0;
        // Heart-beats (end-of-lines) before a frame.
        while (pos < m_buffer.size() && (m_buffer[pos] == '\n' || (m_buffer[pos] == '\r' && pos + 1 < m_buffer.size() && m_buffer[pos + 1] == '\n')))
            pos += m_buffer[pos] == '\r' ? 2 : 1;
        m_buffer.remove(0, pos);
        pos = 0;
        // A lone CR may be the first half of a CR LF split between two reads, so it waits for the
        // next byte.
        if (m_buffer.isEmpty() || (m_buffer.size() == 1 && m_buffer[0] == '\r')) return frames;

        StompFrame frame;
        auto command = line(m_buffer, pos);
        // Returning here, or at the other incomplete places below, leaves m_buffer at the start of
        // this frame; the frames finished before it are still answered.
        if (!command) return frames;
        if (command->isEmpty()) throw AppError(QStringLiteral("STOMP frame without a command"));
        frame.command = *command;
        const bool esc = escapesHeaders(frame.command);
        std::optional<qsizetype> length;
        for (;;) {
            auto header = line(m_buffer, pos);
            if (!header) return frames;
            if (header->isEmpty()) break;
            const qsizetype colon = header->indexOf(':');
            // 0 is a header with an empty name, -1 a line without a colon. Further colons belong
            // to the value.
            if (colon <= 0) throw AppError(QStringLiteral("Malformed STOMP header: ") + QString::fromUtf8(*header));
            QByteArray key = header->left(colon), value = header->mid(colon + 1);
            if (esc) {
                key = unescape(key);
                value = unescape(value);
            }
            // Only the first content-length sets the length, as header() also answers the first
            // value.
            if (key == "content-length" && !frame.header(key)) {
                bool ok = false;
                const qint64 n = value.toLongLong(&ok);
                if (!ok || n < 0) throw AppError(QStringLiteral("Malformed STOMP content-length"));
                length = n;
            }
            frame.headers.append({key, value});
        }
        if (length) {
            // The body needs its length plus one byte for the NUL: for a length of 5, five
            // remaining bytes are too few and six are enough.
            if (m_buffer.size() - pos <= *length) return frames; // the body or its NUL is still to come
            if (m_buffer[pos + *length] != '\0') throw AppError(QStringLiteral("STOMP body longer than its content-length"));
            frame.body = m_buffer.mid(pos, *length);
            pos += *length + 1;
        } else {
            // Without a length the first NUL ends the body, so a body containing a NUL needs a
            // content-length.
            const qsizetype nul = m_buffer.indexOf('\0', pos);
            if (nul < 0) return frames;
            frame.body = m_buffer.mid(pos, nul - pos);
            pos = nul + 1;
        }
        m_buffer.remove(0, pos);
        frames.append(std::move(frame));
    }
}

} // namespace vireo
