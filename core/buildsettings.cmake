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

# Answer limits: numbers with sound defaults (MiB, the guide text in KiB).
set(VIREO_MAX_LIST_ANSWER_MB 1024 CACHE STRING "Largest list answer of a provider, in MiB")
set(VIREO_MAX_OBJECT_ANSWER_MB 16 CACHE STRING "Largest single-object answer (account, details), in MiB")
set(VIREO_MAX_GUIDE_DOWNLOAD_MB 8192 CACHE STRING "Largest guide file on disk, in MiB")
set(VIREO_MIN_FREE_DISK_MB 256 CACHE STRING "Disk space left free while a guide file is written, in MiB")
set(VIREO_MAX_GUIDE_TEXT_KB 64 CACHE STRING "Longest guide text (title, description), in KiB of UTF-8")
foreach(name MAX_LIST_ANSWER_MB MAX_OBJECT_ANSWER_MB MAX_GUIDE_DOWNLOAD_MB MIN_FREE_DISK_MB MAX_GUIDE_TEXT_KB)
  if(NOT VIREO_${name} MATCHES "^[0-9]+$" OR VIREO_${name} EQUAL 0)
    message(FATAL_ERROR "VIREO_${name} must be a whole number above 0, not '${VIREO_${name}}'")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/buildsettings_values.h.in
               ${PROJECT_BINARY_DIR}/generated/core/buildsettings_values.h @ONLY)
