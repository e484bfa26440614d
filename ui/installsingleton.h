#pragma once

#include "core/registry/servicelocator.h"

namespace vireo {

// Hands the views the registry's entry as the singleton T (ui/registrysingleton.h): the entry
// registered as T's RegisteredAs (T itself, or the interface T implements), looked up at a view's
// first read, so a lazy entry is made only then. For the composition code, with the interface
// thread's registry, which outlives the views.
template <typename T>
void installSingletonFrom(ServiceLocator& registry) {
    T::installSingleton([&registry]() -> T* {
        T* object = dynamic_cast<T*>(registry.get<typename T::RegisteredAs>().get());
        if (!object) throw AppError(QStringLiteral("the registry's object is of another kind"));
        return object;
    });
}

} // namespace vireo
