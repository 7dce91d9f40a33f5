#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The socket operations of the service client (service/socket.h) played by a
// scripted analyzer service instead of the network, so that a fuzz target
// decides every byte and every read's size.
namespace velmo::fuzz {

struct ScriptedService {
    bool accepts = true;
    bool takes_request = true;
    // One read each, in order; none longer than a read's room.
    std::vector<std::string> chunks;
    // What every read after the last chunk gives: 0 (closed, or quiet for the
    // time limit) or negative (an error).
    std::ptrdiff_t end = 0;
};

// What the client did with its connection.
struct ScriptedExchange {
    int opened = 0;
    int closed = 0;
    std::string request;
    std::size_t chunks_read = 0;
    int reads_after_end = 0;
};

// The service that the next connection reaches.
void Script(ScriptedService service);
const ScriptedExchange& LastExchange();

}  // namespace velmo::fuzz
