#pragma once

#include "core/records/epg.h"
#include "core/records/playlist.h"
#include "core/store/classes.h"
#include "core/store/realm.h"
#include "sources/xmltv/xmltvparser.h"


namespace vireo {

// The stored row of a programme of a source (times cut to whole seconds).
RealmEpg toRealm(const EpgProgram& program, const QString& sourceId);

// Imports a downloaded guide file into the guide store on the calling thread: checks that the file
// holds at least two bytes, deletes the source's rows that started before now minus its history
// (one transaction), then stores the programmes in batches of 10,000, one transaction each.
// Titles and descriptions longer than textBytes (UTF-8) are cut. Throws on any failure; batches
// stored before it stay.
XmltvParseStats importXmltv(Realm& guide, const QString& path, const EpgSource& source, qint64 nowMs,
                            qint64 textBytes = XmltvParser::kTextBytes);

} // namespace vireo
