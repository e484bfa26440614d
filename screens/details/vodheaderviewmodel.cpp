/*
 * Each getter reads m_shown, while m_item keeps the item as given, for open() and as the fallback
 * when a read fails. start() picks the service that matches the item's kind and hands over to
 * follow(), which chains the stored read and, if needed, the movie database read. Every result
 * goes through show(), which replaces the value and the finished flag together before signalling
 * once.
 */
#include "screens/details/vodheaderviewmodel.h"

#include "core/records/displayname.h"
#include "screens/details/voddetails.h"

namespace vireo {

VodHeaderViewModel::VodHeaderViewModel(Deps deps, const VodItem& item, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_item(item), m_shown(withoutVisual(item)) {}

QString VodHeaderViewModel::title() const { return displayName(vodOf(m_shown).name); }

QString VodHeaderViewModel::backdrop() const {
    const Visual& v = vodOf(m_shown).visual;
    return largeImage(firstNonEmpty({v.backdrop, v.cover}), QStringLiteral("w1280"));
}

QString VodHeaderViewModel::logo() const { return vodOf(m_shown).visual.logo.value_or(QString()); }

QString VodHeaderViewModel::text() const {
    const Description& d = vodOf(m_shown).description;
    return firstNonEmpty({d.shortText, d.longText});
}

void VodHeaderViewModel::start() {
    if (m_started) return;
    m_started = true;
    if (const auto* movie = std::get_if<Movie>(&m_item)) {
        if (m_deps.movies) return follow(*m_deps.movies, *movie);
    } else if (m_deps.series) {
        return follow(*m_deps.series, std::get<Series>(m_item));
    }
    // Reached when the service for this kind is absent: with nothing to read, the given item is
    // shown, pictures included, as the last value.
    show(m_item, true);
}

template <typename T>
void VodHeaderViewModel::follow(VodService<T>& service, const T& given) {
    const ContentId id = given.identifier;
    // The reference to the service stays valid in the callbacks because m_deps shares its
    // ownership for as long as this object lives.
    thenOn(service.details(id, Source::local), this, [this, &service, given, id](const Result<T>& local) {
        const T stored = local.isSuccess() ? local.value() : given;
        if (stored.hasDetails) return show(stored, true);
        show(withoutVisual(stored), false);
        thenOn(service.details(id, Source::tmdb), this,
               [this, given](const Result<T>& fresh) { show(fresh.isSuccess() ? fresh.value() : given, true); });
    });
}

void VodHeaderViewModel::show(VodItem item, bool last) {
    m_shown = std::move(item);
    m_finished = last;
    emit shownChanged();
}

void VodHeaderViewModel::open() {
    if (m_deps.openDetails) m_deps.openDetails(m_item);
}

} // namespace vireo
