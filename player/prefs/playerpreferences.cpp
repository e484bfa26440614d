/*
 * Gives typed access to player settings in a key-value store. Nothing is cached here: getters read
 * the store at each call and replace a missing value with a default or return an empty optional,
 * and setters write through and then signal, even if the value is unchanged. One instance can be
 * made process-wide through create, which must run before instance gives anything but null.
 */
#include "player/prefs/playerpreferences.h"

#include "core/apperror.h"
#include "core/prefs/preferencesstore.h"

#include <cmath>

namespace vireo {

namespace {
// The keys the values are stored under; renaming one makes its saved value read as missing.
const QString kSubtitlesColor = QStringLiteral("subtitlesColor");
const QString kSubtitlesBackgroundColor = QStringLiteral("subtitlesBackgroundColor");
const QString kSubtitlesScale = QStringLiteral("subtitlesScale");
const QString kDeinterlace = QStringLiteral("deinterlace");
const QString kFastForwardDuration = QStringLiteral("fastForwardDuration");
const QString kFastRewindDuration = QStringLiteral("fastRewindDuration");

PlayerPreferences*& processInstance() {
    static PlayerPreferences* instance = nullptr;
    return instance;
}
} // namespace

// Padded with zeros to eight digits so that a low alpha keeps its place: 0x0000ff00 gives
// "0000ff00".
QString colourText(quint32 argb) { return QStringLiteral("%1").arg(argb, 8, 16, QLatin1Char('0')); }

PlayerPreferences::PlayerPreferences(PreferencesStore& store, QObject* parent) : QObject(parent), m_store(store) {}

PlayerPreferences& PlayerPreferences::create(PreferencesStore& store) {
    if (processInstance()) throw AppError(QStringLiteral("PlayerPreferences was already created"));
    processInstance() = new PlayerPreferences(store);
    return *processInstance();
}

PlayerPreferences* PlayerPreferences::instance() { return processInstance(); }

quint32 PlayerPreferences::subtitlesColor() const {
    return quint32(m_store.getInt(kSubtitlesColor).value_or(kDefaultSubtitlesColor));
}

quint32 PlayerPreferences::subtitlesBackgroundColor() const {
    // Zero has an alpha of 0, which is a fully transparent background.
    return quint32(m_store.getInt(kSubtitlesBackgroundColor).value_or(0));
}

std::optional<double> PlayerPreferences::subtitlesScale() const { return m_store.getDouble(kSubtitlesScale); }
std::optional<bool> PlayerPreferences::deinterlace() const { return m_store.getBool(kDeinterlace); }

std::chrono::milliseconds PlayerPreferences::fastForwardDuration() const {
    // Stored as a count of milliseconds; without one the step is 10000 ms, or 10 s.
    return std::chrono::milliseconds(m_store.getInt(kFastForwardDuration).value_or(kDefaultStep.count()));
}

std::chrono::milliseconds PlayerPreferences::fastRewindDuration() const {
    return std::chrono::milliseconds(m_store.getInt(kFastRewindDuration).value_or(kDefaultStep.count()));
}

void PlayerPreferences::setSubtitlesColor(quint32 argb) {
    // Widened from unsigned, so opaque white is stored as 4294967295 rather than -1, and the
    // getter's cast restores it.
    m_store.setInt(kSubtitlesColor, qint64(argb));
    emit subtitlesColorChanged();
}

void PlayerPreferences::setSubtitlesBackgroundColor(quint32 argb) {
    m_store.setInt(kSubtitlesBackgroundColor, qint64(argb));
    emit subtitlesBackgroundColorChanged();
}

void PlayerPreferences::setSubtitlesScale(double scale) {
    // Steps of 0.1 add up to 2.0000000000000004: a value within rounding noise of a tenth
    // counts as that tenth, so 200 % stays reachable while 0.09 or 2.05 stay out.
    constexpr double kNoise = 1e-9;
    const double tenth = std::round(scale * 10.0) / 10.0;
    // 2.0000000000000004 differs from 2.0 by less than the noise and becomes 2.0; 0.09 is 0.01
    // away from 0.1, so it stays 0.09 and is refused below.
    const double value = std::abs(scale - tenth) < kNoise ? tenth : scale;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too; a
    // refused value is neither stored nor signalled.
    if (!(value >= 0.1 && value <= 2.0)) return;
    m_store.setDouble(kSubtitlesScale, value);
    emit subtitlesScaleChanged();
}

void PlayerPreferences::setDeinterlace(bool on) {
    m_store.setBool(kDeinterlace, on);
    emit deinterlaceChanged();
}

void PlayerPreferences::setFastForwardDuration(std::chrono::milliseconds step) {
    m_store.setInt(kFastForwardDuration, step.count());
    emit fastForwardDurationChanged();
}

void PlayerPreferences::setFastRewindDuration(std::chrono::milliseconds step) {
    m_store.setInt(kFastRewindDuration, step.count());
    emit fastRewindDurationChanged();
}

QString PlayerPreferences::toString() const {
    // The multi-argument arg fills the places in one pass, so inserted text isn't searched for
    // markers.
    return QStringLiteral("Player preferences [subtitlesScale = %1] [deinterlace = %2] [subtitlesBackgroundColor = %3] "
                          "[subtitlesColor = %4] [fastForwardDuration = %5] [fastRewindDuration = %6]")
        .arg(QString::number(subtitlesScaleOrDefault(), 'f', 1), deinterlaceOrDefault() ? QStringLiteral("true") : QStringLiteral("false"),
             QStringLiteral("0x") + colourText(subtitlesBackgroundColor()), QStringLiteral("0x") + colourText(subtitlesColor()),
             QString::number(fastForwardDuration().count()) + QStringLiteral("ms"),
             QString::number(fastRewindDuration().count()) + QStringLiteral("ms"));
}

} // namespace vireo
