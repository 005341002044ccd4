/*
 * Forwards both questions to Session and keeps no copy itself.
 */
#include "store/StoreContext.h"

#include "util/Session.h"

int StoreContext::playerId() { return Session::playerId(); }

int64_t StoreContext::serverNow() { return Session::serverNow(); }
