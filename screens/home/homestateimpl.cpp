#include "screens/home/homestateimpl.h"

namespace vireo {

HomeStateImpl::HomeStateImpl(Clock& clock, QObject* parent) : HomeState(parent), m_clock(clock) {}

void HomeStateImpl::setSection(HomeScreenEnum section) {
    if (section == m_section) return;
    m_section = section;
    emit sectionChanged();
    emit changed();
}

void HomeStateImpl::setWindowSize(WindowSize size) {
    // Replacing the handle cancels the pending update.
    m_pendingSize = m_clock.callAfter(kWindowSizeDelay, this, [this, size] {
        m_windowSize = size;
        emit windowSizeChanged();
        emit changed();
    });
}

} // namespace vireo
