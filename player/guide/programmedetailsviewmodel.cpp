/*
 * Presents one programme from its own copies of the channel and programme, and reads the injected
 * clock whenever a time-dependent question is asked.
 */
#include "player/guide/programmedetailsviewmodel.h"

#include "player/guide/catchup.h"
#include "player/guide/guidelayout.h"

namespace vireo {

ProgrammeDetailsViewModel::ProgrammeDetailsViewModel(Channel channel, EpgProgram programme, Clock now,
                                                     OpenCatchUp openCatchUp, QObject* parent)
    : QObject(parent), m_channel(std::move(channel)), m_programme(std::move(programme)), m_now(std::move(now)),
      m_openCatchUp(std::move(openCatchUp)) {}

QString ProgrammeDetailsViewModel::times() const {
    return guide::clockText(m_programme.start) + QStringLiteral(" - ") + guide::clockText(m_programme.end);
}

bool ProgrammeDetailsViewModel::isRunning() const {
    // Read once, so both comparisons use the same instant; the exact start and end do not count as
    // running.
    const qint64 now = m_now();
    return m_programme.start < now && now < m_programme.end;
}

bool ProgrammeDetailsViewModel::isCatchupAvailable() const {
    // The qualifier is needed because the member function hides the free function of the same
    // name.
    return vireo::isCatchupAvailable(m_programme, m_channel, m_now());
}

void ProgrammeDetailsViewModel::watch() {
    // Availability is checked again at the time of the call, and calling an empty std::function
    // would throw.
    if (isCatchupAvailable() && m_openCatchUp) m_openCatchUp(m_channel, m_programme);
}

} // namespace vireo
