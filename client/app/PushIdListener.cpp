/*
 * Forwards the push client's user id to the game manager through one process-wide object.
 */
#include "app/PushIdListener.h"

#include "app/GameManager.h"
#include "engine/PushClient.h"

PushIdListener& PushIdListener::install() {
    // Static storage lets the lambda use it without a capture and after any scene ends.
    static PushIdListener listener;
    engine::PushClient::instance().setListener([](const std::string& userId, const std::string& pushToken) {
        listener.onIdsAvailable(userId, pushToken);
    });
    return listener;
}

void PushIdListener::onIdsAvailable(const std::string& userId, const std::string& pushToken) {
    (void)pushToken;
    GameManager::getInstance()->setPlayerCode(userId);
}
