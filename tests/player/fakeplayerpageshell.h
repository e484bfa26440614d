#pragma once

#include "core/prefs/preferencesstore.h"
#include "player/pages/playerpageshell.h"
#include "player/prefs/playerpreferences.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace vireo::test {

// The application's side of the player pages, for tests: records the error dialogs and times the
// pages by the test's clock when given one.
class FakePlayerPageShell final : public PlayerPageShell {
public:
    // Without preferences of the caller, the shell's own.
    explicit FakePlayerPageShell(PlayerController* player, PlayerPreferences* preferences = nullptr)
        : m_player(player), m_callerPreferences(preferences) {}

    PlayerController* player() override { return m_player; }
    PlayerPreferences& preferences() override { return m_callerPreferences ? *m_callerPreferences : m_preferences; }
    void showFailure(const AppError& error) override { failures.append(error.message()); }
    Clock& clock() override { return timers ? *timers : Clock::system(); }

    QStringList failures;
    Clock* timers = nullptr;

private:
    PlayerController* m_player;
    PlayerPreferences* m_callerPreferences;
    QTemporaryDir m_dir;
    PreferencesStore m_store{m_dir.filePath(QStringLiteral("prefs.ini"))};
    PlayerPreferences m_preferences{m_store};
};

} // namespace vireo::test
