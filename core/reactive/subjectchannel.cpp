/*
 * Registers the payload type once, so queued connections can carry it.
 */
#include "core/reactive/subjectchannel.h"

namespace vireo {

SubjectChannel::SubjectChannel() {
    static const int registered = qRegisterMetaType<SubjectPayload>();
    Q_UNUSED(registered);
}

} // namespace vireo
