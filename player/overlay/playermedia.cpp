/*
 * Supplies the title, second line and drag state that the controls overlay shows. The base class
 * keeps the seeking flag and drag value apart from the player's position, while the subclasses
 * build their texts from records they own at each read. A change of text therefore needs only
 * contentChanged to make the bindings read again.
 */
#include "player/overlay/playermedia.h"

#include "core/apperror.h"
#include "core/records/displayname.h"
#include "core/util.h"
#include "ui/l10n/apptexts.h"

namespace vireo {

namespace {
// Notifies again when the interface language changes (the texts are made at every read).
void followLanguage(PlayerMedia* media) {
    // With media as the receiver, Qt drops the connection when the media object is destroyed.
    if (AppTexts* texts = AppTexts::current())
        QObject::connect(texts, &AppTexts::languageChanged, media, &PlayerMedia::contentChanged);
}
} // namespace

QString PlayerMedia::secondLineText() const {
    const auto line = secondLine();
    return isNullOrBlank(line) ? QString() : *line;
}

void PlayerMedia::startSeeking() {
    if (m_isSeeking) return;
    m_isSeeking = true;
    emit isSeekingChanged();
}

void PlayerMedia::setDragValue(double value) {
    if (value == m_dragValue) return;
    m_dragValue = value;
    emit dragValueChanged();
}

bool PlayerMedia::endSeeking() {
    if (!m_isSeeking) return false;
    // Cleared before the signal, so a listener that reads sliderValue() already gets the player's
    // position again.
    m_isSeeking = false;
    emit isSeekingChanged();
    return true;
}

LiveChannelMedia::LiveChannelMedia(Channel channel, QObject* parent) : PlayerMedia(parent), m_channel(std::move(channel)) {}

std::optional<QString> LiveChannelMedia::secondLine() const {
    if (!m_channel.currentProgram) return std::nullopt;
    return m_channel.currentProgram->title;
}

CatchUpMedia::CatchUpMedia(Channel channel, EpgProgram program, QObject* parent)
    : PlayerMedia(parent), m_channel(std::move(channel)), m_program(std::move(program)) {}

QString CatchUpMedia::title() const {
    // A programme without a title still leaves the channel name and the separator.
    return m_channel.name + QStringLiteral(" -  ") + m_program.title.value_or(QString());
}

VodMedia::VodMedia(VodItem content, std::optional<Episode> episode, QObject* parent)
    : PlayerMedia(parent), m_content(std::move(content)), m_episode(std::move(episode)) {
    followLanguage(this);
}

QString VodMedia::title() const {
    // One generic visitor serves each kind of content, as it needs nothing but a name member.
    return std::visit([](const auto& vod) { return displayName(vod.name); }, m_content);
}

std::optional<QString> VodMedia::secondLine() const {
    if (!m_episode) return std::nullopt;
    try {
        return AppLocalizations::of().seasonEpisode(int(m_episode->season), int(m_episode->num));
    } catch (const AppError&) {
        return std::nullopt; // no texts loaded (a view without the application's scope)
    }
}

void VodMedia::setEpisode(Episode episode) {
    m_episode = std::move(episode);
    // This signal also notifies hasEpisode, so the overlay checks again whether to offer the next
    // episode.
    emit contentChanged();
}

} // namespace vireo
