/*
 * Hands each opener row's factory to the game manager, skipping rows without one.
 */
#include "scenes/SceneRegistry.h"

#include "app/GameManager.h"
#include "scenes/Openers.h"

void registerScenes() {
    for (const SceneOpener& row : Openers::sceneOpeners()) {
        if (row.scene) GameManager::setSceneFactory(row.id, row.scene);
    }
}
