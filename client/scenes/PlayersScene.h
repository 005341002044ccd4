#pragma once
// The player rankings (main scene 10, GameManager::kPlayerRankings): every
// player of the world but the world's own (the owner of the unclaimed
// villages) ranked by population, attack, defence or raids, each row
// opening the player's card over the list. The list itself is
// RankingScene's.

#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "scenes/RankingScene.h"

class PlayersScene : public RankingScene {
  public:
    PlayersScene();

    // The engine scene holding the layer; sets the current scene first.
    // Null when the layer fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<PlayersScene> create();

    // Opens the card of the player whose id is the sender's tag, over the
    // list.
    void viewPlayer(engine::Node* sender);

  protected:
    std::vector<RankingRecord> recordsBy(const std::string& column) const override;
    void openRecord(engine::Node* sender) override { viewPlayer(sender); }
};
