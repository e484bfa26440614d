#pragma once

#include "player/pages/playerpageviewmodel.h"
#include "sources/addresses/catchupurlbuilder.h"

namespace vireo {

// The live channel that the live-TV screen already plays, large. Starts and stops nothing: the
// channel plays on when the page closes.
class LivePlayerPageViewModel : public vireo::PlayerPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
public:
    LivePlayerPageViewModel(Deps deps, Channel channel, QObject* parent = nullptr);
    LiveChannelMedia* liveMedia() const { return static_cast<LiveChannelMedia*>(media()); }
};

// A past programme of a channel: plays the catch-up address from the start after the first frame
// (or stops and shows the error) and stops when it closes.
class CatchUpPlayerPageViewModel : public vireo::PlayerPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
public:
    CatchUpPlayerPageViewModel(Deps deps, std::shared_ptr<CatchupUrlBuilder> addresses, Channel channel,
                               EpgProgram program, QObject* parent = nullptr);
    CatchUpMedia* catchUpMedia() const { return static_cast<CatchUpMedia*>(media()); }

protected:
    void onStart() override;
    void onClose() override;

private:
    std::shared_ptr<CatchupUrlBuilder> m_addresses;
};

} // namespace vireo
