#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vireo {

class PlayerPreferences;

// The player settings page: shows the player preferences and changes them; every change reaches
// the player, which reads the same preferences.
class PlayerSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(int fastForwardSeconds READ fastForwardSeconds NOTIFY fastForwardSecondsChanged FINAL)
    Q_PROPERTY(int fastRewindSeconds READ fastRewindSeconds NOTIFY fastRewindSecondsChanged FINAL)
    Q_PROPERTY(bool deinterlace READ deinterlace NOTIFY deinterlaceChanged FINAL)
    Q_PROPERTY(int subtitlesPercent READ subtitlesPercent NOTIFY subtitlesPercentChanged FINAL)
    Q_PROPERTY(QColor subtitlesBackgroundColor READ subtitlesBackgroundColor NOTIFY subtitlesBackgroundColorChanged FINAL)
    Q_PROPERTY(QColor subtitlesColor READ subtitlesColor NOTIFY subtitlesColorChanged FINAL)
    Q_PROPERTY(QList<int> seekChoices READ seekChoices CONSTANT FINAL)

public:
    // The seek steps offered, in seconds.
    static QList<int> seekChoices() { return {5, 10, 15, 30, 60, 90}; }
    // The next subtitle scale one step up or down from current, rounded to one decimal so
    // that ten steps from 1.0 land on 2.0 exactly.
    static double scaleStep(double current, int direction);

    explicit PlayerSettingsViewModel(PlayerPreferences* preferences, QObject* parent = nullptr);

    int fastForwardSeconds() const;
    int fastRewindSeconds() const;
    bool deinterlace() const;
    int subtitlesPercent() const;
    QColor subtitlesBackgroundColor() const;
    QColor subtitlesColor() const;

    Q_INVOKABLE void setFastForwardSeconds(int seconds);
    Q_INVOKABLE void setFastRewindSeconds(int seconds);
    Q_INVOKABLE void setDeinterlace(bool on);
    Q_INVOKABLE void increaseSubtitles();
    Q_INVOKABLE void decreaseSubtitles();
    // Stored with its alpha.
    Q_INVOKABLE void setSubtitlesBackgroundColor(const QColor& color);
    Q_INVOKABLE void setSubtitlesColor(const QColor& color);

signals:
    void fastForwardSecondsChanged();
    void fastRewindSecondsChanged();
    void deinterlaceChanged();
    void subtitlesPercentChanged();
    void subtitlesBackgroundColorChanged();
    void subtitlesColorChanged();

private:
    QPointer<PlayerPreferences> m_preferences;
};

} // namespace vireo
