#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <concepts>
#include <optional>
#include <variant>

namespace vireo {

// Text forms for the log: every value that appears in a record's text form goes through toText.
// Records provide toString(); enumerations provide a toText overload next to their type.

template <typename T>
concept HasToString = requires(const T& value) {
    { value.toString() } -> std::convertible_to<QString>;
};

inline QString toText(const QString& text) { return text; }
inline QString toText(const char* text) { return QString::fromUtf8(text); }
inline QString toText(bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); }
template <std::integral T>
    requires(!std::same_as<T, bool>)
QString toText(T number) { return QString::number(number); }
// Whole reals keep one decimal ("7.0"), as the log has always shown them.
QString toText(double number);
// "h:mm:ss.mmm"
QString toText(std::chrono::milliseconds duration);

template <HasToString T> QString toText(const T& value);
template <typename T> QString toText(const std::optional<T>& value);
template <typename T> QString toText(const QList<T>& items);
template <typename... T> QString toText(const std::variant<T...>& value);

template <HasToString T> QString toText(const T& value) { return value.toString(); }

template <typename T> QString toText(const std::optional<T>& value) {
    return value ? toText(*value) : QStringLiteral("null");
}

template <typename T> QString toText(const QList<T>& items) {
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i) out += QStringLiteral(", ");
        out += toText(items[i]);
    }
    return out + QLatin1Char(']');
}

template <typename... T> QString toText(const std::variant<T...>& value) {
    return std::visit([](const auto& v) { return toText(v); }, value);
}

// A UTC instant given in milliseconds since the epoch: "2024-01-31 12:00:00.000Z".
QString dateText(qint64 epochMs);
QString dateText(const std::optional<qint64>& epochMs);

// Builds "Type{name: value, name: value}".
class TextForm {
public:
    explicit TextForm(QStringView typeName) : m_text(typeName.toString() + QLatin1Char('{')) {}

    template <typename V>
    TextForm& field(QStringView name, const V& value) { return raw(name, toText(value)); }
    TextForm& date(QStringView name, qint64 epochMs) { return raw(name, dateText(epochMs)); }
    TextForm& date(QStringView name, const std::optional<qint64>& epochMs) { return raw(name, dateText(epochMs)); }
    TextForm& raw(QStringView name, const QString& text);
    QString done() const { return m_text + QLatin1Char('}'); }

private:
    QString m_text;
    bool m_first = true;
};

} // namespace vireo
