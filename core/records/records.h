#pragma once

// Every catalogue record in one include.
#include "core/records/changes.h"
#include "core/records/channelfilter.h"
#include "core/records/content.h"
#include "core/records/enums.h"
#include "core/records/epg.h"
#include "core/records/ids.h"
#include "core/records/paged.h"
#include "core/records/playlist.h"
#include "core/records/tmdb.h"
#include "core/records/userdata.h"
