#pragma once

#include "core/records/content.h"
#include "core/registry/servicelocator.h"
#include "screens/details/voddetailsviewmodel.h"
#include "screens/details/vodheaderviewmodel.h"

#include <QUrl>

namespace vireo {

QUrl vodDetailsPageUrl();

// The page of a movie or series with its services from the registry (the movie and series
// services, the categories, the home state, the player pages, the system browser and the build's
// hosts), as openVodDetails makes it.
VodDetailsViewModel* makeVodDetails(const VodItem& item, ServiceLocator& registry = serviceLocator());

// Pushes the page of a movie or series onto the application's navigator. Every tile that shows
// an item opens its page this way.
void openVodDetails(const VodItem& item, ServiceLocator& registry = serviceLocator());

// The featured carousel's header of an item, over the registry's movie and series services;
// pressing it opens the item's page.
VodHeaderViewModel* makeVodHeader(const VodItem& item, ServiceLocator& registry = serviceLocator());

} // namespace vireo
