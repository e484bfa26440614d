#pragma once

#include "player/mpv/mpvplayercontroller.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <memory>

namespace vireo {

class MpvVideoOutput;

// Shows the pictures of the libmpv player. The render context is made and freed on the
// render thread; the engine's update callback only schedules a repaint. The items of one window
// share the player's one render context, which goes with the last of them, so the picture moves
// between them without the engine losing its video output; an item of another window waits while
// the context stands and takes the picture over when it goes.
class MpvVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    Q_PROPERTY(vireo::MpvPlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
public:
    explicit MpvVideoItem(QQuickItem* parent = nullptr);
    ~MpvVideoItem() override;

    Renderer* createRenderer() const override;

    MpvPlayerController* player() const { return m_player; }
    void setPlayer(MpvPlayerController* player);

    // Shared with the renderer, which may outlive the item.
    struct UpdateTarget;

signals:
    void playerChanged();

private:
    QPointer<MpvPlayerController> m_player;
    std::shared_ptr<MpvVideoOutput> m_output;
    std::shared_ptr<UpdateTarget> m_target;
};

} // namespace vireo
