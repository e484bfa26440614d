#pragma once

#include "core/reactive/clock.h"
#include "player/overlay/playercontrolsoverlayviewmodel.h"
#include "player/overlay/playermedia.h"
#include "player/pages/playerpageshell.h"
#include "player/view/playerviewmodel.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vireo {

// What every player page has: its media, the player view and the controls overlay over it, and
// the box of the picture (the aspect of the picture, 16:9 before the first one). The page starts
// after its first frame and closes when it leaves the navigator.
class PlayerPageViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(vireo::PlayerViewModel* view READ view CONSTANT FINAL)
    Q_PROPERTY(vireo::PlayerControlsOverlayViewModel* overlay READ overlay CONSTANT FINAL)
    Q_PROPERTY(vireo::PlayerMedia* media READ media CONSTANT FINAL)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY aspectRatioChanged FINAL)

public:
    static constexpr double kDefaultAspect = 16.0 / 9.0;

    struct Deps {
        PlayerPageShell* shell = nullptr; // must outlive the page
        Clock* clock = &Clock::system();
        DisplayKeepAwake* keepAwake = &DisplayKeepAwake::instance();
    };

    ~PlayerPageViewModel() override;

    PlayerViewModel* view() const { return m_view; }
    PlayerControlsOverlayViewModel* overlay() const { return m_overlay; }
    PlayerMedia* media() const { return m_media; }
    double aspectRatio() const { return m_aspect; }
    bool isShown() const { return m_started && !m_closed; }
    bool isClosed() const { return m_closed; }

    // The page item takes the view model and starts it after its first frame.
    Q_INVOKABLE void attach(QQuickItem* page);
    // After the first frame, once.
    Q_INVOKABLE void start();
    // When the page leaves (once): the page's own close steps, then the overlay's.
    Q_INVOKABLE void close();

signals:
    void aspectRatioChanged();
    // The overlay's close button.
    void closeRequested();

protected:
    // media becomes a child of the page.
    PlayerPageViewModel(Deps deps, PlayerMedia* media, QObject* parent);
    virtual void onStart() {}
    virtual void onClose() {}
    PlayerController* player() const { return m_player; }
    PlayerPageShell& shell() const { return *m_deps.shell; }

private:
    Deps m_deps;
    QPointer<PlayerController> m_player;
    PlayerMedia* m_media;
    PlayerViewModel* m_view;
    PlayerControlsOverlayViewModel* m_overlay;
    double m_aspect = kDefaultAspect;
    bool m_started = false;
    bool m_closed = false;
    QMetaObject::Connection m_firstFrame;
};

// The aspect of the picture box: width / height, 16:9 while the size is not known.
double pictureAspect(QSizeF videoSize);

} // namespace vireo
