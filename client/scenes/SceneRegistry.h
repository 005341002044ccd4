#pragma once
// Tells the game manager how each main scene is made. The start-up calls it
// once, before the first scene runs; an id whose scene the game does not
// have yet stays without a factory, so that GameManager::runScene of it does
// nothing.

void registerScenes();
