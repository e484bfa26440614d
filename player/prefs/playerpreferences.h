#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

namespace vireo {

class PreferencesStore;

// The eight hexadecimal digits of an ARGB colour, alpha first ("8a000000"): after "0x" in the
// settings' text form, after "#" for the video engine.
QString colourText(quint32 argb);

// The user's player settings, kept in the key-value store; one object for the process.
class PlayerPreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(quint32 subtitlesColor READ subtitlesColor WRITE setSubtitlesColor NOTIFY subtitlesColorChanged)
    Q_PROPERTY(quint32 subtitlesBackgroundColor READ subtitlesBackgroundColor WRITE setSubtitlesBackgroundColor NOTIFY subtitlesBackgroundColorChanged)
    Q_PROPERTY(double subtitlesScale READ subtitlesScaleOrDefault WRITE setSubtitlesScale NOTIFY subtitlesScaleChanged)
    Q_PROPERTY(bool deinterlace READ deinterlaceOrDefault WRITE setDeinterlace NOTIFY deinterlaceChanged)
public:
    static constexpr quint32 kDefaultSubtitlesColor = 0xFFFFFFFFu;
    static constexpr std::chrono::milliseconds kDefaultStep{10000};

    // Reads and writes through store, which must outlive the object.
    explicit PlayerPreferences(PreferencesStore& store, QObject* parent = nullptr);

    // Makes the process-wide instance; a second call throws AppError.
    static PlayerPreferences& create(PreferencesStore& store);
    // The process-wide instance, or null before create.
    static PlayerPreferences* instance();

    quint32 subtitlesColor() const;
    quint32 subtitlesBackgroundColor() const;
    std::optional<double> subtitlesScale() const;
    double subtitlesScaleOrDefault() const { return subtitlesScale().value_or(1.0); }
    std::optional<bool> deinterlace() const;
    bool deinterlaceOrDefault() const { return deinterlace().value_or(false); }
    std::chrono::milliseconds fastForwardDuration() const;
    std::chrono::milliseconds fastRewindDuration() const;

    void setSubtitlesColor(quint32 argb);
    void setSubtitlesBackgroundColor(quint32 argb);
    // Kept only between 0.1 and 2.0 (a value within rounding noise of a tenth counts as it).
    void setSubtitlesScale(double scale);
    void setDeinterlace(bool on);
    void setFastForwardDuration(std::chrono::milliseconds step);
    void setFastRewindDuration(std::chrono::milliseconds step);

    QString toString() const;

signals:
    void subtitlesColorChanged();
    void subtitlesBackgroundColorChanged();
    void subtitlesScaleChanged();
    void deinterlaceChanged();
    void fastForwardDurationChanged();
    void fastRewindDurationChanged();

private:
    PreferencesStore& m_store;
};

} // namespace vireo
