/*
 * Translates between the player preferences and the units the settings page shows: whole seconds,
 * percent and QColor. It keeps no values of its own; getters read the preferences and setters
 * write to them. A change comes back as a signal of the preferences, which the constructor
 * forwards, so the page also follows changes made elsewhere.
 */
#include "screens/settings/playersettingsviewmodel.h"

#include "player/prefs/playerpreferences.h"

#include <chrono>
#include <cmath>

namespace vireo {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Rounding at each step stops binary errors from adding up: 0.7 + 0.1 gives 0.7999…, times 10 is
// rounded to 8, and the result is 0.8. The direction is +1 or -1; no limits are applied here.
double PlayerSettingsViewModel::scaleStep(double current, int direction) {
    return std::round((current + 0.1 * direction) * 10.0) / 10.0;
}

PlayerSettingsViewModel::PlayerSettingsViewModel(PlayerPreferences* preferences, QObject* parent)
    : QObject(parent), m_preferences(preferences) {
    using P = PlayerPreferences;
    using V = PlayerSettingsViewModel;
    // Signals are joined directly to signals, without a value; the page reads the getter again for
    // the converted one.
    connect(preferences, &P::fastForwardDurationChanged, this, &V::fastForwardSecondsChanged);
    connect(preferences, &P::fastRewindDurationChanged, this, &V::fastRewindSecondsChanged);
    connect(preferences, &P::deinterlaceChanged, this, &V::deinterlaceChanged);
    connect(preferences, &P::subtitlesScaleChanged, this, &V::subtitlesPercentChanged);
    connect(preferences, &P::subtitlesBackgroundColorChanged, this, &V::subtitlesBackgroundColorChanged);
    connect(preferences, &P::subtitlesColorChanged, this, &V::subtitlesColorChanged);
}

int PlayerSettingsViewModel::fastForwardSeconds() const {
    // The cast cuts off part seconds, so 1500 ms reads as 1.
    return int(std::chrono::duration_cast<seconds>(m_preferences->fastForwardDuration()).count());
}

int PlayerSettingsViewModel::fastRewindSeconds() const {
    return int(std::chrono::duration_cast<seconds>(m_preferences->fastRewindDuration()).count());
}

bool PlayerSettingsViewModel::deinterlace() const { return m_preferences->deinterlaceOrDefault(); }

int PlayerSettingsViewModel::subtitlesPercent() const {
    // The factor is a tenth; rounding keeps a stored 0.7 (0.69999…) from showing 69 %.
    return int(std::lround(m_preferences->subtitlesScaleOrDefault() * 100.0));
}

QColor PlayerSettingsViewModel::subtitlesBackgroundColor() const {
    // fromRgba keeps the alpha; constructing a QColor from the bare number would make it opaque.
    return QColor::fromRgba(m_preferences->subtitlesBackgroundColor());
}

QColor PlayerSettingsViewModel::subtitlesColor() const { return QColor::fromRgba(m_preferences->subtitlesColor()); }

void PlayerSettingsViewModel::setFastForwardSeconds(int value) {
    m_preferences->setFastForwardDuration(milliseconds(seconds(value)));
}

void PlayerSettingsViewModel::setFastRewindSeconds(int value) {
    m_preferences->setFastRewindDuration(milliseconds(seconds(value)));
}

void PlayerSettingsViewModel::setDeinterlace(bool on) { m_preferences->setDeinterlace(on); }

void PlayerSettingsViewModel::increaseSubtitles() {
    // Steps from the same value that subtitlesPercent shows, so 100 % goes to 110 %.
    m_preferences->setSubtitlesScale(scaleStep(m_preferences->subtitlesScaleOrDefault(), +1));
}

void PlayerSettingsViewModel::decreaseSubtitles() {
    m_preferences->setSubtitlesScale(scaleStep(m_preferences->subtitlesScaleOrDefault(), -1));
}

void PlayerSettingsViewModel::setSubtitlesBackgroundColor(const QColor& color) {
    m_preferences->setSubtitlesBackgroundColor(color.rgba());
}

void PlayerSettingsViewModel::setSubtitlesColor(const QColor& color) { m_preferences->setSubtitlesColor(color.rgba()); }

} // namespace vireo
