# The installer's release settings. Included by installer/CMakeLists.txt and run
# alone by installer/tests/release_settings_test.sh (cmake -P), so that the
# refusals below are tested as a configure meets them.
#
# A build without an embedded release (KR_INSTALLER_ONLINE) asks the
# code-hosting service for the releases of KR_RELEASE_REPO. Without a repository
# of the mod's own it would install whatever the owner of a made-up name
# published, so such a build is refused here, before anything is built.
option(KR_INSTALLER_ONLINE "Build the installer without an embedded release: it downloads one" OFF)
set(KR_RELEASE_REPO "" CACHE STRING "owner/name of the mod's releases on the code-hosting service (the online path)")
# A release missing a file would install a mod that cannot speak; only test
# builds, which have no speech library here, ask for one.
option(KR_RELEASE_PARTIAL "A test build: pack the embedded release without the files that are missing" OFF)

if(NOT KR_RELEASE_REPO STREQUAL "" AND NOT KR_RELEASE_REPO MATCHES "^[A-Za-z0-9][A-Za-z0-9-]*/[A-Za-z0-9._-]+$")
  message(FATAL_ERROR "KR_RELEASE_REPO must be owner/name of the mod's releases, not \"${KR_RELEASE_REPO}\"")
endif()
if(KR_INSTALLER_ONLINE AND KR_RELEASE_REPO STREQUAL "")
  message(FATAL_ERROR "KR_INSTALLER_ONLINE builds the installer that downloads the mod's releases: set KR_RELEASE_REPO "
                      "to their owner/name (-DKR_RELEASE_REPO=owner/name)")
endif()
