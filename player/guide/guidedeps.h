#pragma once

#include "core/epg/epgservice.h"
#include "core/records/content.h"
#include "core/records/epg.h"
#include "player/guide/filterdisplayname.h"

#include <QDateTime>
#include <QFuture>
#include <functional>
#include <memory>

namespace vireo {

// What the guide pages are handed at construction: where they read, the texts of the interface
// language, the clock, where catch-up playback and a programme's details open and the error
// dialog.
struct GuideDeps {
    // The guide grid.
    std::shared_ptr<EpgService> guide;
    // The programmes of one channel (EpgGuideService::findChannelProgrammes).
    std::function<FutureResult<QList<EpgProgram>>(const ContentId&)> channelProgrammes;
    FilterNames names;
    QString languageCode = QStringLiteral("en");
    std::function<qint64()> now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    std::function<void(const Channel&, const EpgProgram&)> openCatchUp;
    // The details of a programme, on a card (openProgrammeDetails).
    std::function<void(const Channel&, const EpgProgram&)> openProgramme;
    // The error dialog; completes once it has closed.
    std::function<QFuture<void>(const AppError&)> showFailure;
};

} // namespace vireo
