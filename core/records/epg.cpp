/*
 * Renders a guide programme as text; start and end use date() because they are instants held as
 * plain integers.
 */
#include "core/records/epg.h"

#include "core/textform.h"

namespace vireo {

QString EpgProgram::toString() const {
    return TextForm(u"EpgProgram")
        .field(u"epgId", epgId)
        .field(u"title", title)
        .field(u"description", description)
        .field(u"visual", visual)
        .date(u"start", start)
        .date(u"end", end)
        .done();
}

} // namespace vireo
