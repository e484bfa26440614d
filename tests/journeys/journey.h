#pragma once

#include "tests/app/startedapptest.h"

#include <QQuickItem>

namespace vireo {
class PlayerController;
}

namespace vireo::test {

// A journey: the started application over the local fakes, with the roads that several journeys
// share.
class Journey : public StartedAppTest {
protected:
    // The height of the home frame's top bar: nothing of a section may lie under it.
    static constexpr qreal kTopBar = 84;

    void SetUp() override {
        StartedAppTest::SetUp();
        startFakes(catalogue());
    }
    // The size of the fake provider's catalogue.
    virtual XtreamCatalogueSize catalogue() const { return {60, 12, 8, 4}; }

    // The newcomer's road to a filled home: the welcome block's button, the wizard's Xtream form
    // filled key by key with the fake provider's account, its load page, then the import under
    // the refresh banner until the home rows show. With shots, a screenshot at each step.
    void addXtreamPlaylist(bool shots = false);
    // Fills the wizard's shown account form (Xtream or 1-Stream) key by key for a local server.
    void fillAccountForm(const QString& name, quint16 port, const QString& user, const QString& password);

    // The wizard's load page shows its three content switches on, each knob in a colour of its
    // own (not grey on the grey page).
    void expectLoadSwitchesOn();

    // Opens the live-TV section and waits until its list shows channels.
    void openLiveTv();
    // Opens the filter drawer and picks its entry of that name.
    void pickFilter(const QString& name, bool shots = false);
    // The shown tile of the live-TV list at that row.
    QQuickItem* channelTile(int row) { return waitFor(QStringLiteral("channelTile%1").arg(row)); }
    // The programme card of the playing channel's list that is marked as on air.
    QQuickItem* airingProgramme();
    // The application's one player: what it plays, for the journey to look at.
    PlayerController* player();
    // The current item of the live-TV list is the named channel and the player plays it.
    bool plays(const QString& channelName);
};

} // namespace vireo::test
