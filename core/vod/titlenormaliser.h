#pragma once

#include <QString>
#include <optional>

namespace vireo {

// The title of a provider's movie or series without its tags (years, bracketed languages,
// quality words, subtitle marks). When every word is a tag the text is returned as given.
QString normaliseTitle(const std::optional<QString>& text);

// The matching form stored in fts_name: the cleaned title with colons closed up and commas
// turned into points, in lower case (the same for every locale).
QString ftsName(const QString& text);

// Every " :" becomes ":".
QString closeUpColons(QString text);
// Every "," becomes ".".
QString commasToPoints(QString text);

// The matching form of a movie-database title (no tag stripping): lower case of
// commasToPoints(closeUpColons(title)).
QString matchingForm(const QString& title);

} // namespace vireo
