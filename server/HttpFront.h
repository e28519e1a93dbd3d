#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "GameService.h"
#include "ServerOptions.h"

namespace server {

// Serves the game's endpoints over HTTP until SIGTERM or SIGINT. Event-driven: a connection
// costs a socket and a little memory, never a thread, so slow clients cannot starve the
// others; the service's work (which waits for its durable commit) runs on a pool of workers.
//
// Each request must arrive whole within `requestTimeoutMs` and a kept-alive connection
// may be silent for `idleTimeoutMs`; a body is counted as it arrives and refused (413) past
// 1 MiB, at once when its declared length is larger; one Content-Length that is a number,
// else 400. Connections beyond `maxConnectionsPerAddress` from one address are closed at
// once. On a stop signal the idle connections close at once and requests in flight are
// answered within a second.
//
// Prints "cupful-server listening on http://HOST:PORT/" once bound (the real port when 0
// was asked for) and one log line per request on standard error. Returns the exit code: 1
// when the address cannot be had, named in the message.
int Serve(const ServerOptions& options, GameService& service);

// The client's address: the peer's own, unless the peer is a trusted proxy; then the
// nearest address in X-Forwarded-For that is not one (the peer's when there is none).
std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies);

}  // namespace server
