#pragma once

#include <QMutex>
#include <QObject>

namespace vireo {

// The engine's picture output as the player sees it: whether a render target is attached,
// and the first picture rendered after each stream start. Thread-safe: the render thread
// reports into it, the engine thread arms it.
class MpvVideoOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isAttached() const;
    // Attached without a render target of the application (the engine draws nowhere); also held.
    void setAttached(bool attached);

    // One render target at a time: a target claims the output before it makes its context, and
    // waits while another holds it (false); it attaches once its context stands.
    bool claim();
    // The target's context was freed or could not be made: the output is free again.
    void release();

    // The next rendered picture is the first of the stream opened as generation.
    void arm(quint64 generation);
    // Called after a new picture was drawn.
    void frameRendered();

signals:
    void attachedChanged(bool attached);
    // Another target may claim the output now.
    void released();
    void firstPictureRendered(quint64 generation);

private:
    mutable QMutex m_mutex;
    bool m_attached = false;
    bool m_claimed = false;
    bool m_armed = false;
    quint64 m_generation = 0;
};

} // namespace vireo
