#pragma once
// The alliance rankings (main scene 9, GameManager::kAllianceRankings):
// every alliance of the world ranked by population, attack, defence or
// raids, each row opening the alliance's member list over the list. The
// list itself is RankingScene's.

#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "scenes/RankingScene.h"

class AlliancesScene : public RankingScene {
  public:
    AlliancesScene();

    // The engine scene holding the layer; sets the current scene first.
    // Null when the layer fails to build.
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<AlliancesScene> create();

    // Opens the member list of the alliance whose id is the sender's tag,
    // over the list.
    void viewAlliance(engine::Node* sender);

  protected:
    std::vector<RankingRecord> recordsBy(const std::string& column) const override;
    void openRecord(engine::Node* sender) override { viewAlliance(sender); }
};
