#pragma once

#include "core/apperror.h"

#include <QObject>
#include <QUrl>

namespace vireo {

class PlayerController;
class PlayerPreferences;

// What the player pages need of the application around them: the one player and its
// preferences, the error dialog and the root navigator. The application registers its own in the
// registry; tests hand in theirs.
class PlayerPageShell {
public:
    virtual ~PlayerPageShell() = default;
    virtual PlayerController* player() = 0;
    virtual PlayerPreferences& preferences() = 0;
    // The dialog titled "Error" with "Message: " and the error's message.
    virtual void showFailure(const AppError& error) = 0;
    // Pushes the page (a QML file) on the root navigator, as a full-screen route, with the view
    // model as its "viewModel"; the page owns the view model from then on.
    virtual void pushRootPage(const QUrl& page, QObject* viewModel) = 0;
};

} // namespace vireo
