/*
 * Sets up the pages for a live channel and for a past programme, each handing its own media object
 * to the base page. The catch-up page also requests an address on start, gives it to the player
 * when it arrives, and stops the player on close.
 */
#include "player/pages/liveplayerpageviewmodel.h"

namespace vireo {

LivePlayerPageViewModel::LivePlayerPageViewModel(Deps deps, Channel channel, QObject* parent)
    : PlayerPageViewModel(deps, new LiveChannelMedia(std::move(channel)), parent) {}

CatchUpPlayerPageViewModel::CatchUpPlayerPageViewModel(Deps deps, std::shared_ptr<CatchupUrlBuilder> addresses,
                                                       Channel channel, EpgProgram program, QObject* parent)
    : PlayerPageViewModel(deps, new CatchUpMedia(std::move(channel), std::move(program)), parent),
      m_addresses(std::move(addresses)) {}

void CatchUpPlayerPageViewModel::onStart() {
    const auto* media = catchUpMedia();
    // Without a builder, a finished failure takes the same error path as a failed request.
    auto address = m_addresses ? m_addresses->build(media->channel(), media->program())
                               : QtFuture::makeReadyFuture(Failure<QUrl>(AppError(QStringLiteral("No catch-up addresses"))));
    fold(address, this,
         [this](const AppError& error) {
             // A page that closed meanwhile has stopped the player already.
             if (isClosed()) return;
             if (player()) player()->stop();
             shell().showFailure(error);
         },
         [this](const QUrl& url) {
             // The address can arrive after the page has closed; playing it then would restart a
             // stopped player.
             if (isClosed() || !player()) return;
             player()->setMediaSource(Micros(0), url);
         });
}

void CatchUpPlayerPageViewModel::onClose() {
    if (player()) player()->stop();
}

} // namespace vireo
