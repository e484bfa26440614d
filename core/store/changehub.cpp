#include "core/store/changehub.h"

namespace vireo {

ChangeHub& ChangeHub::instance() {
    // The hub only emits: it receives no events, so it belongs to no thread. Made on whichever
    // thread asks first, it is then not tied to a thread that may end before the process does.
    static ChangeHub* hub = [] {
        auto* h = new ChangeHub;
        h->moveToThread(nullptr);
        return h;
    }();
    return *hub;
}

} // namespace vireo
