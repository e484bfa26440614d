/*
 * Turns player states into subtitle text and style for display, ignoring states that leave the
 * text unchanged.
 */
#include "player/view/playersubtitlelayermodel.h"

#include "player/prefs/playerpreferences.h"

namespace vireo {

PlayerSubtitleLayerModel::PlayerSubtitleLayerModel(PlayerController* player, PlayerPreferences& preferences, QObject* parent)
    : QObject(parent), m_preferences(preferences), m_color(QColor::fromRgba(preferences.subtitlesColor())),
      m_scale(preferences.subtitlesScaleOrDefault()),
      m_background(QColor::fromRgba(preferences.subtitlesBackgroundColor())) {
    // With no player the layer stays empty but still has its style.
    if (player) player->subscribe(this, [this](const PlayerControllerState& state) { onState(state); });
}

void PlayerSubtitleLayerModel::onState(const PlayerControllerState& state) {
    // States also arrive for other changes, such as position. A changed colour or scale preference
    // therefore shows only with the next different text.
    if (state.subtitleText == m_text) return;
    m_text = state.subtitleText;
    // Style is refreshed before the signal because text, colour and scale share it.
    m_color = QColor::fromRgba(m_preferences.subtitlesColor());
    m_scale = m_preferences.subtitlesScaleOrDefault();
    ++m_redraws;
    emit textChanged();
}

} // namespace vireo
