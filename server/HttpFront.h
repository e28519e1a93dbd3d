#pragma once

#include <string>

#include "GameService.h"

namespace server {

// Serves the game's endpoints over HTTP at host:port until SIGTERM or SIGINT, then stops
// cleanly: requests being answered finish, nothing new is taken. Prints
// "cupful-server listening on http://HOST:PORT/" once bound (the real port when 0 was
// asked for) and one log line per request on standard error. Returns the exit code.
int Serve(const std::string& host, int port, GameService& service);

}  // namespace server
