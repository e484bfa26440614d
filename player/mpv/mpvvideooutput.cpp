/*
 * Keeps, under one mutex, who may render the player's picture and whether a stream's first frame
 * is still due. A renderer claims the output, attaches once its context stands and releases it at
 * the end. Signals go out after the lock is dropped, so a slot called directly can use
 * isAttached() without a deadlock.
 */
#include "player/mpv/mpvvideooutput.h"

namespace vireo {

bool MpvVideoOutput::isAttached() const {
    QMutexLocker lock(&m_mutex);
    return m_attached;
}

void MpvVideoOutput::setAttached(bool attached) {
    {
        QMutexLocker lock(&m_mutex);
        if (m_attached == attached) return;
        m_attached = attached;
        m_claimed = attached;
    }
    emit attachedChanged(attached);
    if (!attached) emit released();
}

bool MpvVideoOutput::claim() {
    QMutexLocker lock(&m_mutex);
    if (m_claimed) return false;
    m_claimed = true;
    return true;
}

// Also gives back a claim that never became attached; then only released() is sent.
void MpvVideoOutput::release() {
    bool wasAttached;
    {
        QMutexLocker lock(&m_mutex);
        wasAttached = m_attached;
        m_attached = false;
        m_claimed = false;
    }
    if (wasAttached) emit attachedChanged(false);
    emit released();
}

void MpvVideoOutput::arm(quint64 generation) {
    QMutexLocker lock(&m_mutex);
    m_armed = true;
    m_generation = generation;
}

void MpvVideoOutput::frameRendered() {
    quint64 generation;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_armed) return;
        // Later frames announce nothing until arm() is called again.
        m_armed = false;
        generation = m_generation;
    }
    emit firstPictureRendered(generation);
}

} // namespace vireo
