# Header-only libraries are staged into the build tree so that the cross build
# never puts the host's /usr/include on its include path.
set(VELMO_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
find_file(VELMO_picojson.h_PATH picojson.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
configure_file(${VELMO_picojson.h_PATH} ${VELMO_THIRD_PARTY_INCLUDE}/picojson.h COPYONLY)
# Debian's httplib.h only declares; scripts/setup stages the header-only form.
include(${CMAKE_CURRENT_LIST_DIR}/VelmoCacheDir.cmake)
find_file(VELMO_HTTPLIB_HEADER httplib.h PATHS ${VELMO_CACHE_DIR}/cpp-httplib NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
configure_file(${VELMO_HTTPLIB_HEADER} ${VELMO_THIRD_PARTY_INCLUDE}/httplib.h COPYONLY)

add_library(velmo_picojson INTERFACE)
target_include_directories(velmo_picojson SYSTEM INTERFACE ${VELMO_THIRD_PARTY_INCLUDE})
add_library(velmo::picojson ALIAS velmo_picojson)

add_library(velmo_httplib INTERFACE)
target_include_directories(velmo_httplib SYSTEM INTERFACE ${VELMO_THIRD_PARTY_INCLUDE})
find_package(Threads REQUIRED)
target_link_libraries(velmo_httplib INTERFACE Threads::Threads)
if(WIN32)
    target_link_libraries(velmo_httplib INTERFACE ws2_32)
endif()
add_library(velmo::httplib ALIAS velmo_httplib)

if(WIN32)
    find_package(CURL REQUIRED CONFIG)
    set(VELMO_CURL CURL::libcurl)

    # minizip's reading side, kept from Debian's zlib sources by
    # scripts/fetch-minizip, on the mingw static zlib. Its warnings are its own.
    find_library(VELMO_ZLIB_STATIC NAMES libz.a REQUIRED)
    set(VELMO_MINIZIP_DIR ${VELMO_CACHE_DIR}/minizip)
    add_library(velmo_minizip STATIC ${VELMO_MINIZIP_DIR}/unzip.c ${VELMO_MINIZIP_DIR}/ioapi.c ${VELMO_MINIZIP_DIR}/iowin32.c)
    target_include_directories(velmo_minizip SYSTEM PUBLIC ${VELMO_MINIZIP_DIR})
    target_link_libraries(velmo_minizip PUBLIC ${VELMO_ZLIB_STATIC})
    target_compile_options(velmo_minizip PRIVATE -w)
    add_library(velmo::minizip ALIAS velmo_minizip)

    # GoogleTest has no mingw package: build it from Debian's sources.
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
    find_package(CURL REQUIRED)
    set(VELMO_CURL CURL::libcurl)
    # TLS to the analyzer service; Windows has Schannel.
    find_package(OpenSSL REQUIRED)
    find_package(GTest REQUIRED)
    find_package(benchmark REQUIRED)
endif()
