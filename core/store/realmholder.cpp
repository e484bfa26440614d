/*
 * Opens the store at first use and keeps one connection, which realm() opens anew if it was closed
 * meanwhile.
 */
#include "core/store/realmholder.h"

namespace vireo {

RealmHolder::RealmHolder(StoreConfig config) : m_config(std::move(config)) {}

void RealmHolder::open() {
    if (isOpen()) return;
    m_realm = Realm::open(m_config ? *m_config : dataStoreConfig());
}

Realm& RealmHolder::realm() {
    if (!isOpen()) open();
    return *m_realm;
}

void RealmHolder::close() {
    if (m_realm) m_realm->close();
}

} // namespace vireo
