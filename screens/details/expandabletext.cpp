/*
 * Shortens a text to a number of laid-out lines so that a tail, an ellipsis and a label, still
 * fits at the end. cutExpandable() lays the text out, takes the last allowed line and searches for
 * the longest part of it that leaves room; layout() turns the result into markup with a coloured
 * label. The cut fits the view only if font and width are the ones the view draws with.
 */
#include "screens/details/expandabletext.h"

#include <QTextLayout>

namespace vireo {

namespace {

// The text as the views lay it out: hard line breaks as line separators.
QString laidOutText(QString text) { return text.replace(QLatin1Char('\n'), QChar::LineSeparator); }

// A laid-out line as a range of characters in the whole text.
struct Line {
    int start = 0;
    int length = 0;
};

// Laid out as Qt Quick lays out its texts (design metrics), wrapped as Text.Wrap does (at word
// boundaries, else anywhere).
QTextOption layoutOption() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    return option;
}

QList<Line> layOut(const QString& text, const QFont& font, qreal width) {
    QTextLayout layout(text, font);
    layout.setTextOption(layoutOption());
    QList<Line> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how many characters the line takes, so it must be set before the
        // length is read and before the next line is created.
        line.setLineWidth(width);
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return lines;
}

// Measures with the options of layOut() except for the wrapping, so the whole text counts as one
// line and its width compares with that of a laid-out one.
qreal advance(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option = layoutOption();
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.naturalTextWidth() : 0;
}

} // namespace

ExpandableCut cutExpandable(const QString& original, const QString& tail, const QFont& font, qreal width, int lines) {
    // One character replaces one character, so positions in text and original are the same.
    const QString text = laidOutText(original);
    if (lines <= 0 || width <= 0) return {original, false};
    const QList<Line> laid = layOut(text, font, width);
    // A text that fits is returned as it came, with its own newlines; a cut one carries line
    // separators instead.
    if (laid.size() <= lines) return {original, false};
    const Line last = laid[lines - 1];
    const qreal tailWidth = advance(tail, font);
    // A tail wider than a full line can't share one: the head keeps all its allowed lines and ends
    // with a break, which puts the tail below them.
    if (tailWidth > width) return {text.left(last.start + last.length).trimmed() + QChar(QChar::LineSeparator), true};
    // The longest start of the last line that leaves room for the tail (and a pixel to spare
    // for rounding).
    int low = 0;
    int high = last.length;
    while (low < high) {
        // Rounded up so that the search ends: with low 4 and high 5, rounding down would try 4
        // again and again, while 5 either raises low or lowers high.
        const int mid = (low + high + 1) / 2;
        if (advance(text.mid(last.start, mid), font) + tailWidth <= width - 1) low = mid;
        else high = mid - 1;
    }
    // The lines before the last are kept whole; trailing whitespace then goes, so the tail closes
    // up to the text.
    QString head = text.left(last.start + low);
    while (!head.isEmpty() && head.back().isSpace()) head.chop(1);
    return {head, true};
}

QVariantMap ExpandableTextLayout::layout(const QString& text, const QString& label, const QColor& labelColor,
                                         const QFont& font, qreal width, int lines) const {
    // Without a label there is no ellipsis either, and the text is cut with an empty tail.
    const QString delimiter = label.isEmpty() ? QString() : QStringLiteral("\u2026 ");
    const ExpandableCut cut = cutExpandable(text, delimiter + label, font, width, lines);
    auto styled = [](const QString& plain) {
        // Escaping comes first, or the inserted breaks would be escaped too and show as text. Both
        // kinds of break are replaced because an uncut head still has newlines.
        return plain.toHtmlEscaped().replace(QChar::LineSeparator, QLatin1String("<br>")).replace(QLatin1Char('\n'), QLatin1String("<br>"));
    };
    QString shown = styled(cut.head);
    // The measured tail is added here in two parts, so that only the label takes the colour.
    if (cut.cut)
        shown += styled(delimiter) + QStringLiteral("<font color=\"%1\">").arg(labelColor.name(QColor::HexArgb)) + styled(label) +
                 QStringLiteral("</font>");
    return {{QStringLiteral("text"), shown}, {QStringLiteral("cut"), cut.cut}};
}

} // namespace vireo
