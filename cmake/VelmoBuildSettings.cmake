# The program's fixed values: no command line, environment or file changes
# them at run time, so a packager sets them here.
set(VELMO_GAME_SITE "https://game.velmo.example" CACHE STRING "Game site address, with its scheme")
set(VELMO_SERVICE_HOST "analyzer.velmo.example" CACHE STRING "Analyzer service host name")
set(VELMO_SERVICE_PORT "80" CACHE STRING "Analyzer service port")
set(VELMO_SERVICE_HTTPS_PORT "443" CACHE STRING "Analyzer service HTTPS port, tried first (0: plain HTTP only)")
set(VELMO_CHROME_DOWNLOAD_URL "https://www.google.com/chrome/" CACHE STRING "Google Chrome download page")
set(VELMO_DRIVER_DOWNLOAD_URL "https://googlechromelabs.github.io/chrome-for-testing/" CACHE STRING
    "Page that offers the driver for each Chrome version")
set(VELMO_DRIVER_INDEX_URL
    "https://googlechromelabs.github.io/chrome-for-testing/latest-versions-per-milestone-with-downloads.json"
    CACHE STRING "Index of the newest driver download for each Chrome milestone")
set(VELMO_DRIVER_SOURCES
    "https://googlechromelabs.github.io/chrome-for-testing/;https://storage.googleapis.com/chrome-for-testing-public/"
    CACHE STRING "URL prefixes, separated by ;, that every driver download (index, archive, redirect) starts with")
set(VELMO_DRIVER_PUBLISHER "Google LLC" CACHE STRING "Organisation that must have signed a downloaded driver")

# Not a setting: the name both programs hold a mutex under while they run,
# which the installer looks for, in the session's namespace and, with the
# user's SID, in the global one.
set(VELMO_RUNNING_MUTEX "VelmoAnalyzerRunning")
# Not settings either: the Task Scheduler folder of the task that updates the
# gadget data on its own and the start of its name, which ends in the user's
# SID; the uninstaller deletes it by them.
set(VELMO_TASK_FOLDER "VelmoAnalyzer")
set(VELMO_TASK_NAME_PREFIX "Gadgets update ")

if(NOT VELMO_DRIVER_SOURCES)
    message(FATAL_ERROR "VELMO_DRIVER_SOURCES names no place to download a driver from")
endif()
list(TRANSFORM VELMO_DRIVER_SOURCES PREPEND "\"" OUTPUT_VARIABLE velmo_driver_sources)
list(TRANSFORM velmo_driver_sources APPEND "\"")
list(JOIN velmo_driver_sources ", " VELMO_DRIVER_SOURCES_INITIALIZER)

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
add_library(velmo_build_settings INTERFACE)
target_include_directories(velmo_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
add_library(velmo::build_settings ALIAS velmo_build_settings)
