#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// A text cut to a number of lines with a label ("See more") at the end of the last one.
struct ExpandableCut {
    // The text shown before the delimiter and the label; the whole text when it fits.
    QString head;
    // False: the whole text fits and is shown without delimiter and label.
    bool cut = false;
};

// Lays the text out within width and at most `lines` lines. When it fits it is shown whole;
// otherwise it is cut where the tail (the delimiter and the label) still fits at the end of the
// last line. When the tail alone is wider than a line, the cut is at the end of the laid-out
// lines and a line separator (U+2028) ends the head.
ExpandableCut cutExpandable(const QString& text, const QString& tail, const QFont& font, qreal width, int lines);

// What the views' ExpandableText shows: "text", the cut text, the delimiter ("… " when there is a
// label) and the label in its colour, as styled text; "cut", whether the text was cut.
class ExpandableTextLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QVariantMap layout(const QString& text, const QString& label, const QColor& labelColor, const QFont& font,
                                   qreal width, int lines) const;
};

} // namespace vireo
