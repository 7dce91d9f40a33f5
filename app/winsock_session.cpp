/*
 * Ties one WSAStartup and its WSACleanup to the life of an object.
 */
#include "app/winsock_session.h"

#include <winsock2.h>

namespace velmo::app {

WinsockSession::WinsockSession() {
    WSADATA data{};
    WSAStartup(MAKEWORD(1, 1), &data);
}

WinsockSession::~WinsockSession() { WSACleanup(); }

}  // namespace velmo::app
