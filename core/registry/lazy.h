#pragma once

#include "core/apperror.h"

#include <QString>
#include <functional>
#include <memory>
#include <typeinfo>

namespace vireo {

QString demangledTypeName(const char* name);
template <typename T> QString typeNameOf() { return demangledTypeName(typeid(T).name()); }

// A dependency handed in at construction but made at its first use, then kept (copies share it).
// It breaks the cycles between services that notify one another (the playlists and the sync
// service that uploads them) and keeps the making of costly objects (the open data store) where it
// was. Made from an object (tests, fakes) or by ServiceLocator::lazy(); use it on one thread.
template <typename T>
class Lazy {
public:
    Lazy() = default; // none handed in: a use throws AppError naming the type
    Lazy(std::shared_ptr<T> object) : m_state(std::make_shared<State>(State{{}, std::move(object), {}})) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Lazy(std::shared_ptr<U> object) : Lazy(std::shared_ptr<T>(std::move(object))) {}
    Lazy(std::function<std::shared_ptr<T>()> make, QString typeName)
        : m_state(std::make_shared<State>(State{std::move(make), nullptr, std::move(typeName)})) {}

    // Throws the maker's AppError, or one naming the type when none was handed in.
    const std::shared_ptr<T>& get() const {
        if (!m_state || (!m_state->object && !m_state->make))
            throw AppError(QStringLiteral("No ") + typeNameOf<T>() + QStringLiteral(" was handed in"));
        if (!m_state->object) {
            m_state->object = m_state->make();
            if (!m_state->object) throw AppError(QStringLiteral("The maker of ") + m_state->typeName + QStringLiteral(" made none"));
        }
        return m_state->object;
    }
    T* operator->() const { return get().get(); }
    T& operator*() const { return *get(); }

private:
    struct State {
        std::function<std::shared_ptr<T>()> make;
        std::shared_ptr<T> object;
        QString typeName;
    };
    std::shared_ptr<State> m_state;
};

} // namespace vireo
