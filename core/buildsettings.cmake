# Settings of the build: cache variables compiled into BuildSettings::fromBuild().
# Defaults are empty; no value is committed.
set(VIREO_BUILD_SETTING_NAMES
  TMDB_API_KEY TMDB_API_HOST TMDB_IMAGE_HOST SYNC_HOST
  CLOUD_API_KEY CLOUD_APP_ID CLOUD_MESSAGING_SENDER_ID CLOUD_PROJECT_ID CLOUD_AUTH_DOMAIN
  CLOUD_DATABASE_URL CLOUD_STORAGE_BUCKET CLOUD_MEASUREMENT_ID CLOUD_AUTH_HOST
  GOOGLE_OAUTH_CLIENT_ID GOOGLE_OAUTH_CLIENT_SECRET COMPANION_SITE
  RELEASE_API_HOST RELEASE_WEB_HOST RELEASE_ORGANISATION DEMO_HOST LEGAL_HOST LEGAL_ACCOUNT VIDEO_SITE_HOST)
foreach(name ${VIREO_BUILD_SETTING_NAMES})
  set(VIREO_${name} "" CACHE STRING "Build setting ${name}")
  # Escape for a C string literal.
  string(REPLACE "\\" "\\\\" escaped "${VIREO_${name}}")
  string(REPLACE "\"" "\\\"" escaped "${escaped}")
  string(REPLACE "\n" "\\n" escaped "${escaped}")
  set(VIREO_${name}_ESCAPED "${escaped}")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/buildsettings_values.h.in
               ${PROJECT_BINARY_DIR}/generated/core/buildsettings_values.h @ONLY)
