/*
 * Constructs the navigator under the label its log lines carry.
 */
#include "ui/sidepanelnavigator.h"

namespace vireo {

SidePanelNavigator::SidePanelNavigator(QObject* parent) : RouteNavigator(QStringLiteral("side panel"), parent) {}

} // namespace vireo
