# The one rule for where scripts/setup keeps what it builds outside the
# checkout: $VELMO_CACHE_DIR, else $XDG_CACHE_HOME/velmo-analyzer, else
# ~/.cache/velmo-analyzer. Included by the build; `cmake -P` on this file
# prints the folder for scripts/setup.
if(DEFINED ENV{VELMO_CACHE_DIR} AND NOT "$ENV{VELMO_CACHE_DIR}" STREQUAL "")
    set(velmo_default_cache_dir "$ENV{VELMO_CACHE_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(velmo_default_cache_dir "$ENV{XDG_CACHE_HOME}/velmo-analyzer")
else()
    set(velmo_default_cache_dir "$ENV{HOME}/.cache/velmo-analyzer")
endif()

if(CMAKE_SCRIPT_MODE_FILE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${velmo_default_cache_dir}")
else()
    set(VELMO_CACHE_DIR "${velmo_default_cache_dir}" CACHE PATH "Where scripts/setup keeps the mingw libcurl, cpp-httplib and minizip")
endif()
