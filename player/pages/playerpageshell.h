#pragma once

#include "core/apperror.h"
#include "core/reactive/clock.h"

#include <QObject>

namespace vireo {

class PlayerController;
class PlayerPreferences;

// What the player pages need of the application around them: the one player and its
// preferences, the error dialog and the clock of the pages' timers. The application registers its
// own in the registry; tests hand in theirs.
class PlayerPageShell {
public:
    virtual ~PlayerPageShell() = default;
    virtual PlayerController* player() = 0;
    virtual PlayerPreferences& preferences() = 0;
    // The dialog titled "Error" with "Message: " and the error's message.
    virtual void showFailure(const AppError& error) = 0;
    // Times the pages (the controls hide after a quiet while); must outlive them.
    virtual Clock& clock() { return Clock::system(); }
};

} // namespace vireo
