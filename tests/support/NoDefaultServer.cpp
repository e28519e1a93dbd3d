#include <cstdlib>

// Tests reach no game server unless they start one and name it: a development server that
// someone runs on the default address would otherwise answer every test that starts the
// real scene, and every game binary a test starts inherits this setting too.
namespace {
const bool kNoDefaultServer = [] { return setenv("CUPFUL_SERVER", "", 1) == 0; }();
}  // namespace
