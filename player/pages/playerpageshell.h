#pragma once

#include "core/apperror.h"

#include <QObject>

namespace vireo {

class PlayerController;
class PlayerPreferences;

// What the player pages need of the application around them: the one player and its
// preferences and the error dialog. The application registers its own in the registry; tests
// hand in theirs.
class PlayerPageShell {
public:
    virtual ~PlayerPageShell() = default;
    virtual PlayerController* player() = 0;
    virtual PlayerPreferences& preferences() = 0;
    // The dialog titled "Error" with "Message: " and the error's message.
    virtual void showFailure(const AppError& error) = 0;
};

} // namespace vireo
