// The shared fixtures of the suites live in headers; this keeps the folder a library.
#include "support/game_fixture.h"
#include "support/test_services.h"
