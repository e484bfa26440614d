#pragma once

#include "player/controller/playercontroller.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vireo {

class PlayerPreferences;

// The subtitles that the application draws over the libmpv picture: the state's subtitle text,
// taken only when it differs from the text shown; the text colour and scale of the preferences
// read again with every new text; the background colour read once, when the layer is made.
class PlayerSubtitleLayerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player view")
    Q_PROPERTY(QString text READ text NOTIFY textChanged FINAL)
    Q_PROPERTY(QColor color READ color NOTIFY textChanged FINAL)
    Q_PROPERTY(double scale READ scale NOTIFY textChanged FINAL)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor CONSTANT FINAL)

public:
    // Padding on every side, as a share of the window's height.
    static constexpr double kPaddingShare = 0.05;

    PlayerSubtitleLayerModel(PlayerController* player, PlayerPreferences& preferences, QObject* parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    double scale() const { return m_scale; }
    QColor backgroundColor() const { return m_background; }
    // How often the text changed (a redraw each).
    int redraws() const { return m_redraws; }

signals:
    void textChanged();

private:
    void onState(const PlayerControllerState& state);

    PlayerPreferences& m_preferences;
    QString m_text;
    QColor m_color;
    double m_scale = 1.0;
    QColor m_background;
    int m_redraws = 0;
};

} // namespace vireo
