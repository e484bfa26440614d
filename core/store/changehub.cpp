#include "core/store/changehub.h"

#include <QCoreApplication>

namespace vireo {

ChangeHub& ChangeHub::instance() {
    static ChangeHub* hub = [] {
        auto* h = new ChangeHub;
        if (auto* app = QCoreApplication::instance()) h->moveToThread(app->thread());
        return h;
    }();
    return *hub;
}

} // namespace vireo
