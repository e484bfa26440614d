#pragma once

#include "core/records/epg.h"
#include "core/store/playlistclasses.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace vireo {

// EpgProgram::fromRealm: start and end moved by the source's offset (earlier when negative).
EpgProgram epgProgramFromRealm(const RealmEpg& row, std::chrono::milliseconds offset);

// The localised "No program found" text; the shell hands in the one of the interface language.
class GuideTexts {
public:
    virtual ~GuideTexts() = default;
    virtual QString noProgramFound() const = 0;
};

// GuideTexts over a function (the shell passes the localisations' text).
class CallbackGuideTexts : public GuideTexts {
public:
    explicit CallbackGuideTexts(std::function<QString()> text) : m_text(std::move(text)) {}
    QString noProgramFound() const override { return m_text(); }

private:
    std::function<QString()> m_text;
};

// EpgProgram::placeholder: a stretch without guide data, titled and described with the text given
// (GuideTexts::noProgramFound()).
EpgProgram epgPlaceholder(qint64 start, qint64 end, const QString& epgId, const QString& text);

inline QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

} // namespace vireo
